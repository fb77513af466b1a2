#include "platform/ui/IApplication.h"

#include "platform/base/IException.h"
#include "platform/base/IWindow.h"
#include "platform/base/MessageQueue.h"
#include "platform/ui/WindowLayer.h"

#include <QApplication>
#include <QEvent>
#include <QMetaObject>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Drains the window thread's message queue from inside Qt's event loop, one
// message per wake, so that nested loops (modal boxes) deliver too.
class QueuePump : public QObject, public msgqueue::Waker {
 public:
  QueuePump() : wakeType_(static_cast<QEvent::Type>(QEvent::registerEventType())) {}

  // Posted from any thread. The handshake on wakeLock_ lets the thread
  // sanitizer see what Qt's own (uninstrumented) queue lock already ensures:
  // the event a worker made is complete before the window thread reads it.
  void wake() override {
    std::lock_guard<std::mutex> guard(wakeLock_);
    QCoreApplication::postEvent(this, new QEvent(wakeType_));
  }

  bool event(QEvent* event) override {
    { std::lock_guard<std::mutex> guard(wakeLock_); }
    if (event->type() != wakeType_) return QObject::event(event);
    // An exception must not cross Qt's event loop; the class library's own
    // are reported and the loop goes on.
    try {
      msgqueue::dispatchNext();
    } catch (const IException& exception) {
      std::fprintf(stderr, "Unhandled exception in a window handler: %s\n", exception.text());
    }
    return true;
  }

 private:
  QEvent::Type wakeType_;
  std::mutex wakeLock_;
};

// Made once and kept to the end of the process: Qt's application must not be
// destroyed among the static objects, after Qt's own have gone.
struct State {
  std::vector<std::string> arguments;
  int qtArgc = 1;
  char* qtArgv[2] = {nullptr, nullptr};
  QApplication* application = nullptr;
  QueuePump* pump = nullptr;
  bool running = false;        // inside run; window thread
  bool exitRequested = false;  // an exit came before run; window thread
};

State& state() {
  static State* instance = new State;
  return *instance;
}

}  // namespace

IApplication& IApplication::current() {
  static IApplication* application = new IApplication;
  return *application;
}

IApplication& IApplication::setArgs(int argc, char** argv) {
  State& s = state();
  if (s.application) return *this;
  for (int i = 0; i < argc && argv && argv[i]; ++i) s.arguments.emplace_back(argv[i]);
  if (s.arguments.empty()) s.arguments.emplace_back("orvmain");
  // Only the program name reaches Qt, so that no argument is taken as a Qt option.
  s.qtArgv[0] = s.arguments[0].data();
  s.application = new QApplication(s.qtArgc, s.qtArgv);
  // A box closed while no frame is shown must not end the program.
  QApplication::setQuitOnLastWindowClosed(false);
  // One look on every platform (X11, Wayland, offscreen), in the system's font.
  QApplication::setStyle(QStringLiteral("Fusion"));
  QApplication::setFont(ui::qtFont(IFont("WarpSans", 9)));
  // The desktop window belongs to the window thread, whoever asks for it first later.
  IWindow::desktopWindow();
  s.pump = new QueuePump;
  msgqueue::setWaker(s.pump);
  // From now on boxes and dialogs show on the window system.
  IMessageBox::setImplementation(&ui::showMessageBox);
  IFileDialog::setImplementation(&ui::showFileDialog);
  return *this;
}

bool IApplication::isReady() const { return state().application != nullptr; }

void IApplication::run() {
  State& s = state();
  if (!s.application) throw IException("The application object has no arguments yet.");
  s.running = true;
  // An exit that came first (a main frame closed before it was shown) ends
  // this run once what is already pending has been handled.
  if (s.exitRequested) QMetaObject::invokeMethod(s.application, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
  QApplication::exec();
  s.running = false;
  s.exitRequested = false;
}

// Not QCoreApplication::quit: that first asks every window to close, and a
// frame turns the request into its own close handling, which refuses or
// waits, so quit would be refused while another frame is up. Ending the loops
// directly also ends the modal runs and boxes showing at that moment. Before
// run no loop is ended (that would only close a box showing then); the next
// run ends instead.
void IApplication::exit() {
  if (QApplication* application = state().application)
    QMetaObject::invokeMethod(
        application,
        [] {
          State& s = state();
          s.exitRequested = true;
          if (s.running) QCoreApplication::exit(0);
        },
        Qt::QueuedConnection);
}
