#pragma once

#include <functional>

// The application object: it makes the window system ready on the window
// thread and runs that thread's message loop. Used by main on the window
// thread; lives until the process ends.
class IApplication {
 public:
  static IApplication& current();

  // Makes the window system ready on the calling thread, which becomes the
  // window thread. The arguments are kept; none is interpreted (also not by
  // the window system, which takes its settings from the environment, such
  // as QT_QPA_PLATFORM). A second call changes nothing.
  IApplication& setArgs(int argc, char** argv);
  bool isReady() const;

  // Runs the message loop (posted messages and window events) until exit;
  // closing windows alone does not end it, so the main frame calls exit when
  // it has closed. Raises IException before setArgs.
  void run();
  // Ends run once the messages before it are handled, whatever frames are
  // open; the modal runs and message boxes showing then end as well. An
  // exit before run ends the next run, once what is pending when it starts
  // is handled. Any thread.
  void exit();

  // From now on SIGTERM, SIGINT and SIGHUP call `end` on the window thread,
  // from its message loop (also a modal one: a box or dialog showing); the
  // signals that came since the last call count as one. An empty function
  // gives the signals back their default actions. After setArgs; window
  // thread.
  void handleEndSignals(std::function<void()> end);

 private:
  IApplication() = default;
};
