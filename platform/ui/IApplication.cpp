#include "platform/ui/IApplication.h"

#include "platform/base/IException.h"
#include "platform/base/IWindow.h"
#include "platform/base/MessageQueue.h"
#include "platform/os/EndSignals.h"
#include "platform/ui/WindowLayer.h"

#include <QApplication>
#include <QEvent>
#include <QMetaObject>
#include <QSocketNotifier>

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Wakes the window thread without calling Qt from another thread: a poster
// elsewhere writes an eventfd after it has put its request into the layer's
// own locked queues, and a socket notifier made on the window thread drains
// them. Qt's post list is never touched from another thread, so the thread
// sanitizer sees every hand-over (the queues' locks) and no race inside Qt.
// The notifier fires in every Qt loop of the window thread, nested modal
// loops included; one wake may stand for many posts. A wake on the window
// thread itself is a posted Qt event that dispatches the messages up to the
// one it was made for, so that they keep their place among the Qt events
// that thread posts (a step, a box's own close), even behind messages of
// other threads whose wake has not come yet.
class QueuePump : public QObject, public msgqueue::Waker {
 public:
  QueuePump()
      : windowThread_(std::this_thread::get_id()),
        wakeType_(static_cast<QEvent::Type>(QEvent::registerEventType())),
        fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    if (fd_ < 0)
      throw IException("The window thread's wake cannot be made: " + std::string(std::strerror(errno)));
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { drain(); });
  }

  // Any thread, also under a queue's lock: one write that never blocks (the
  // counter stays far below the eventfd's limit).
  void wake(std::uint64_t through) override {
    if (isWindowThread()) {
      QCoreApplication::postEvent(this, new WakeEvent(wakeType_, through));
      return;
    }
    const std::uint64_t one = 1;
    while (::write(fd_, &one, sizeof one) < 0 && errno == EINTR) {
    }
  }

  bool isWindowThread() const { return std::this_thread::get_id() == windowThread_; }

  bool event(QEvent* event) override {
    if (event->type() != wakeType_) return QObject::event(event);
    drain(static_cast<WakeEvent*>(event)->through);
    return true;
  }

 private:
  struct WakeEvent : QEvent {
    WakeEvent(QEvent::Type type, std::uint64_t last) : QEvent(type), through(last) {}
    std::uint64_t through;
  };

  // One message per wake, and on to message `through` (0: just the one):
  // while more wait, taking one wakes again, so that a loop nested in its
  // handler (a modal box) goes on with the rest. Either kind of wake does
  // all that a wake of the other asks for.
  void drain(std::uint64_t through = 0) {
    std::uint64_t count = 0;
    while (::read(fd_, &count, sizeof count) < 0 && errno == EINTR) {
    }
    do {
      // Whether a message waits is decided before the layer's requests run:
      // then every request made before that message is applied before it.
      const bool message = msgqueue::waitForMessage(0);
      ui::runQueuedRequests();
      if (!message) return;
      // An exception must not cross Qt's event loop; the class library's
      // own are reported and the loop goes on.
      try {
        msgqueue::dispatchNext();
      } catch (const IException& exception) {
        std::fprintf(stderr, "Unhandled exception in a window handler: %s\n", exception.text());
      }
    } while (msgqueue::dispatchedCount() < through);
  }

  const std::thread::id windowThread_;
  const QEvent::Type wakeType_;
  const int fd_;
  QSocketNotifier* notifier_ = nullptr;
};

// Published once made; read by any thread that wakes the window thread.
std::atomic<QueuePump*> windowPump{nullptr};

// Made once and kept to the end of the process: Qt's application must not be
// destroyed among the static objects, after Qt's own have gone.
struct State {
  std::vector<std::string> arguments;
  int qtArgc = 1;
  char* qtArgv[2] = {nullptr, nullptr};
  QApplication* application = nullptr;
  QueuePump* pump = nullptr;
  QSocketNotifier* endSignals = nullptr;
  std::function<void()> end;   // what a signal to end does; window thread
  bool running = false;        // inside run; window thread
  bool exitRequested = false;  // an exit came before run; window thread
};

State& state() {
  static State* instance = new State;
  return *instance;
}

}  // namespace

namespace ui {

bool onWindowThread() {
  const QueuePump* pump = windowPump.load(std::memory_order_acquire);
  return pump && pump->isWindowThread();
}

bool hasWindowThread() { return windowPump.load(std::memory_order_acquire) != nullptr; }

void wakeWindowThread() {
  if (QueuePump* pump = windowPump.load(std::memory_order_acquire)) pump->wake(0);
}

}  // namespace ui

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
  // First, so that the layer knows its window thread from here on.
  s.pump = new QueuePump;
  windowPump.store(s.pump, std::memory_order_release);
  // A box closed while no frame is shown must not end the program.
  QApplication::setQuitOnLastWindowClosed(false);
  // One look on every platform (X11, Wayland, offscreen), in the system's font.
  QApplication::setStyle(QStringLiteral("Fusion"));
  QApplication::setFont(ui::qtFont(IFont("WarpSans", 9)));
  // The desktop window belongs to the window thread, whoever asks for it first later.
  IWindow::desktopWindow();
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

void IApplication::handleEndSignals(std::function<void()> end) {
  State& s = state();
  if (!s.application) throw IException("The application object has no arguments yet.");
  s.end = std::move(end);
  if (!s.end) {
    os::releaseEndSignals();
    return;
  }
  const int fd = os::catchEndSignals();
  if (fd < 0) {
    std::fprintf(stderr, "Signals to end the program cannot be caught: %s\n", std::strerror(errno));
    return;
  }
  if (s.endSignals) return;
  s.endSignals = new QSocketNotifier(fd, QSocketNotifier::Read, s.application);
  QObject::connect(s.endSignals, &QSocketNotifier::activated, s.application, [] {
    bool signalled = false;
    while (os::takeEndSignal() != 0) signalled = true;
    State& state = ::state();
    if (!signalled || !state.end) return;
    // Its own copy: the action may hand the application another.
    const std::function<void()> end = state.end;
    try {
      end();
    } catch (const IException& exception) {
      std::fprintf(stderr, "Unhandled exception in a window handler: %s\n", exception.text());
    }
  });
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
