/*
 * Puts a frame's title, tool bars, client and extensions on one top-level Qt widget, and turns Qt
 * input into the platform's events. The close button travels as a posted SC_CLOSE, then a posted
 * WM_CLOSE, then close(); an accelerator key is caught by an application-wide filter and posted as
 * a command, which defaultProcedure hands to the observers. A modal run is a nested event loop on
 * the stack of showModally, reached by dismiss, close and the destructor through modalLoop_.
 * Deletion is put off until no modal run is active, and token_ tells delayed code whether the
 * frame still exists.
 */
#include "platform/ui/IFrameWindow.h"

#include "platform/ui/IApplication.h"
#include "platform/base/IException.h"
#include "platform/base/IHandlers.h"
#include "platform/ui/IMenu.h"
#include "platform/ui/IResource.h"
#include "platform/ui/IToolBar.h"
#include "platform/ui/PresSpace.h"
#include "platform/ui/WindowLayer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPixmap>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Read whenever a frame is constructed without a style argument, so a change affects later frames
// only. Window thread, like the frames.
IStyle currentDefaultStyle = IFrameWindow::classDefaultStyle;

unsigned short virtualKey(const QKeyEvent& event);
unsigned short keyFlags(const QKeyEvent& event);

// The frame's widget: the window system's close button becomes SC_CLOSE; a
// key its controls left reaches the frame as WM_CHAR.
class FrameWidget : public QWidget {
 public:
  explicit FrameWidget(Qt::WindowFlags flags) : QWidget(nullptr, flags) {}
  IFrameWindow* frame = nullptr;

  // A closed frame never comes back, whoever shows it.
  void setVisible(bool visible) override {
    // Hiding is let through even for a closed frame: close() sets closed_ before it calls hide().
    if (visible && frame && frame->isClosed()) return;
    QWidget::setVisible(visible);
  }

 protected:
  void closeEvent(QCloseEvent* event) override {
    // Ignoring the event keeps Qt from hiding the widget by itself. The frame's handlers see
    // SC_CLOSE first and may keep the frame open.
    event->ignore();
    if (frame && !frame->isClosed()) WinPostMsg(frame->handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
  }
  void keyPressEvent(QKeyEvent* event) override {
    const unsigned short vk = virtualKey(*event);
    if (frame && vk && isEnabled()) {
      // Dispatched at once, not posted, because the answer decides whether Qt still gets the key.
      // Keys that virtualKey cannot name skip this and go straight to QWidget.
      IEvent key(frame, WM_CHAR, keyFlags(*event), vk);
      if (frame->dispatchEvent(key)) {
        event->accept();
        return;
      }
    }
    QWidget::keyPressEvent(event);
  }
};

Qt::WindowFlags frameFlags(IStyle style) {
  // A frame with neither a minimize nor a maximize button becomes a Qt dialog. CustomizeWindowHint
  // switches off Qt's default decorations, so only the hints added here are asked for; the close
  // button is requested whatever the style. With dialogBorder alone the result is a dialog with a
  // title and a close button.
  const bool dialog = !style.contains(IFrameWindow::minimizeButton) && !style.contains(IFrameWindow::maximizeButton);
  Qt::WindowFlags flags = (dialog ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint;
  if (style.contains(IFrameWindow::titleBar) || style.contains(IFrameWindow::dialogBorder)) flags |= Qt::WindowTitleHint;
  if (style.contains(IFrameWindow::systemMenu)) flags |= Qt::WindowSystemMenuHint;
  if (style.contains(IFrameWindow::minimizeButton)) flags |= Qt::WindowMinimizeButtonHint;
  if (style.contains(IFrameWindow::maximizeButton)) flags |= Qt::WindowMaximizeButtonHint;
  return flags;
}

// A key as the accelerator tables name it; 0 for keys they cannot name.
unsigned short virtualKey(const QKeyEvent& event) {
  // Qt calls the keypad key Key_Enter and the main one Key_Return, hence VK_ENTER and VK_NEWLINE.
  // Letters and function keys end in the default case.
  switch (event.key()) {
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Enter: return VK_ENTER;
    case Qt::Key_Return: return VK_NEWLINE;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Escape: return VK_ESC;
    default: return 0;
  }
}

unsigned short keyFlags(const QKeyEvent& event) {
  // Callers have already got a VK_ key from virtualKey, so AF_VIRTUALKEY is set unconditionally.
  // Ctrl+Home gives AF_VIRTUALKEY | AF_CONTROL; other modifiers, such as Qt's keypad mark, are
  // dropped so they cannot spoil the exact comparison in commandFor.
  unsigned short flags = AF_VIRTUALKEY;
  if (event.modifiers() & Qt::ControlModifier) flags |= AF_CONTROL;
  if (event.modifiers() & Qt::ShiftModifier) flags |= AF_SHIFT;
  if (event.modifiers() & Qt::AltModifier) flags |= AF_ALT;
  return flags;
}

// Sees every key press of the program before the widget that has the focus:
// the active frame's accelerator table goes first, as on the platform. The
// table belongs to its frame alone: a box or dialog parented to the frame is
// a window of its own and keeps its keys (Space, Enter, typed text).
class AcceleratorFilter : public QObject {
 public:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    // An application filter also sees the key on its way to the QWindow, which is not a widget.
    // That delivery passes untouched; the key is matched when it reaches a widget.
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return false;
    QWidget* topLevel = widget->window();
    auto* frame = dynamic_cast<IFrameWindow*>(ui::windowOfWidget(topLevel));
    // The frame found must own this very top-level widget.
    if (!frame || ui::widgetOf(*frame) != topLevel) return false;
    if (!frame->acceleratorTable() || !frame->isEnabled()) return false;
    const auto& key = *static_cast<QKeyEvent*>(event);
    const unsigned short vk = virtualKey(key);
    if (!vk) return false;
    const unsigned short command = frame->acceleratorTable()->commandFor(vk, keyFlags(key));
    // 0 means no entry matched, so the focused control gets the key as usual.
    if (!command) return false;
    WinPostCommand(frame->handle(), command);
    // Consumes the key: neither the focused control nor FrameWidget::keyPressEvent sees it, so no
    // WM_CHAR follows the command.
    return true;
  }
};

void installAcceleratorFilter() {
  static AcceleratorFilter* filter = nullptr;
  // One filter serves all frames, since it finds the frame from the widget. Without an application
  // object nothing is installed, and the next IAccelerator tries again.
  if (filter || !QCoreApplication::instance()) return;
  filter = new AcceleratorFilter;
  QCoreApplication::instance()->installEventFilter(filter);
}

}  // namespace

// The Qt side of the frame. From top to bottom, box holds the toolBars layout, then the client or
// a stretch in its place, then the extensions, each below its separator if it has one. Insert
// positions are counted from toolBars, so this order must be kept.
struct IFrameWindow::Layout {
  FrameWidget* widget = nullptr;
  QVBoxLayout* box = nullptr;
  QVBoxLayout* toolBars = nullptr;
  struct Extension {
    IWindow* window;
    // Null when the extension was added without a thin line.
    QFrame* separator;
  };
  std::vector<Extension> extensions;  // nearest to the client first
};

IStyle IFrameWindow::defaultStyle() { return currentDefaultStyle; }
void IFrameWindow::setDefaultStyle(IStyle style) { currentDefaultStyle = style; }

IFrameWindow::IFrameWindow(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rectangle,
                           IStyle style, const std::string& title)
    : IWindow(id), layout_(std::make_unique<Layout>()) {
  // Checked before the widget is made, because Qt aborts the program when a QWidget is created
  // without an application.
  if (!QCoreApplication::instance()) throw IException("A frame window needs the application object.");
  layout_->widget = new FrameWidget(frameFlags(style));
  layout_->widget->frame = this;
  layout_->box = new QVBoxLayout(layout_->widget);
  layout_->box->setContentsMargins(0, 0, 0, 0);
  layout_->box->setSpacing(0);
  layout_->toolBars = new QVBoxLayout;
  layout_->toolBars->setSpacing(0);
  layout_->box->addLayout(layout_->toolBars);
  // Holds the client's place until setClient fills it.
  layout_->box->addStretch(1);
  if (style.contains(dialogBackground)) ui::setBackground(layout_->widget, ui::qtColor(IColor::paleGray()));
  if (style.contains(icon)) {
    const QImage picture = ui::loadIconImage(id);
    if (!picture.isNull()) layout_->widget->setWindowIcon(QIcon(QPixmap::fromImage(picture)));
  }
  // The visible style is held back here, so that the frame is first shown below, with its font and
  // title already set.
  ui::initialize(*this, layout_->widget, parent, owner, rectangle, style - visible);
  layout_->widget->setFont(ui::qtFont(font()));
  setTitle(title);
  if (style.contains(visible)) show();
}

IFrameWindow::~IFrameWindow() {
  // Must come first: the expired token makes a queued deletion do nothing and tells showModally,
  // once its loop has ended, not to touch this object again.
  token_.reset();
  if (modalLoop_) static_cast<QEventLoop*>(modalLoop_)->exit(0);
}

IFrameWindow& IFrameWindow::setTitle(const std::string& title) {
  layout_->widget->setWindowTitle(ui::qtText(title));
  return *this;
}

std::string IFrameWindow::title() const { return ui::iText(layout_->widget->windowTitle()); }

IFrameWindow& IFrameWindow::setClient(IWindow* client) {
  if (client == client_) return *this;
  if (client_ && ui::widgetOf(*client_)) {
    layout_->box->removeWidget(ui::widgetOf(*client_));
    ui::setPlaced(*client_, false);
  }
  client_ = client;
  if (client_ && ui::widgetOf(*client_)) {
    // The client goes right after the tool bars, in the place of the stretch.
    const int index = layout_->box->indexOf(layout_->toolBars) + 1;
    if (!layout_->box->itemAt(index)->widget()) delete layout_->box->takeAt(index);
    layout_->box->insertWidget(index, ui::widgetOf(*client_), 1);
    client_->show();
    ui::setPlaced(*client_, true);
  } else if (!client_) {
    // Without a client the stretch keeps the place, so extensions stay at the bottom and
    // addExtension still counts correctly.
    layout_->box->insertStretch(layout_->box->indexOf(layout_->toolBars) + 1, 1);
  }
  return *this;
}

IFrameWindow& IFrameWindow::addExtension(IWindow* extension, ExtensionLocation, long height, SeparatorType separator) {
  if (!extension || !ui::widgetOf(*extension)) return *this;
  // Adding an extension again moves it and gives it the new height and separator, so a window is
  // listed at most once.
  removeExtension(extension);
  const int clientIndex = layout_->box->indexOf(layout_->toolBars) + 1;
  QFrame* line = nullptr;
  // With toolBars at 0 and the client or stretch at 1, a new extension goes in at 2. With a thin
  // line, the line takes 2 and the extension 3, and earlier extensions move down.
  int index = clientIndex + 1;
  if (separator == thinLine) {
    line = new QFrame(layout_->widget);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    layout_->box->insertWidget(index++, line);
  }
  ui::widgetOf(*extension)->setFixedHeight(static_cast<int>(std::max(0L, height)));
  layout_->box->insertWidget(index, ui::widgetOf(*extension));
  // At the front, to match the order on screen.
  layout_->extensions.insert(layout_->extensions.begin(), Layout::Extension{extension, line});
  extension->show();
  return *this;
}

IFrameWindow& IFrameWindow::removeExtension(IWindow* extension) {
  auto& list = layout_->extensions;
  auto found = std::find_if(list.begin(), list.end(), [extension](const auto& e) { return e.window == extension; });
  if (found == list.end()) return *this;
  if (ui::widgetOf(*extension)) layout_->box->removeWidget(ui::widgetOf(*extension));
  // The frame made the separator and deletes it; the extension window is only taken out of the
  // layout, not destroyed.
  delete found->separator;
  list.erase(found);
  return *this;
}

// Drops the frame's pointers to the child, so that neither client_ nor the extension list refers
// to a window that has left it. The separator goes too, as it would otherwise stay behind as a
// stray line.
void IFrameWindow::childRemoved(IWindow* child) {
  if (child == client_) client_ = nullptr;
  auto& list = layout_->extensions;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->window != child) continue;
    delete it->separator;
    list.erase(it);
    break;
  }
}

void IFrameWindow::attachToolBar(IToolBar* toolBar) {
  if (QWidget* widget = ui::widgetOf(*toolBar)) layout_->toolBars->addWidget(widget);
}

unsigned long IFrameWindow::showModally() {
  if (closed_) return 0;  // nothing would show to end the run
  QEventLoop loop;
  // A copy on the stack, still readable after the frame itself is gone.
  const std::weak_ptr<bool> alive = token_;
  modalLoop_ = &loop;
  modalResult_ = 0;
  ++modalDepth_;
  // Set before show(), since Qt applies a change of modality only when the window is next shown.
  layout_->widget->setWindowModality(Qt::ApplicationModal);
  show();
  setFocus();
  loop.exec();
  if (alive.expired()) return 0;  // deleted by a handler during its own run
  --modalDepth_;
  modalLoop_ = nullptr;
  const unsigned long result = modalResult_;
  if (!closed_) {
    hide();
    layout_->widget->setWindowModality(Qt::NonModal);
  }
  // From the loop, not here: a caller that deletes the frame as soon as the
  // run returns is then the only one to delete it.
  if (deletePending_ && modalDepth_ == 0) {
    deletePending_ = false;
    scheduleDelete();
  }
  return result;
}

IFrameWindow& IFrameWindow::dismiss(unsigned long result) {
  // Stored before the loop is told to end; showModally reads it after exec() returns.
  modalResult_ = result;
  if (modalLoop_) {
    static_cast<QEventLoop*>(modalLoop_)->exit(0);
    // Cleared at once, so a close() that follows does not overwrite the result: after dismiss(5)
    // and close(), showModally still returns 5.
    modalLoop_ = nullptr;
  } else {
    hide();
  }
  return *this;
}

IFrameWindow& IFrameWindow::close() {
  if (closed_) return *this;
  // Set first, so that a close() reached again from the calls below returns at once and the widget
  // refuses to be shown.
  closed_ = true;
  if (modalLoop_) dismiss(0);
  hide();
  if (exitOnClose_) IApplication::current().exit();
  // During a modal run this only sets deletePending_; showModally queues the deletion when the run
  // is over.
  if (autoDelete_) scheduleDelete();
  return *this;
}

// Marks given after the close (a close request handled before the frame was
// first shown) act as the close would have.
IFrameWindow& IFrameWindow::setAutoDeleteObject(bool autoDelete) {
  // Only the change from unmarked to marked schedules, so marking a closed frame twice does not
  // queue a second deletion.
  const bool scheduleNow = autoDelete && !autoDelete_ && closed_;
  autoDelete_ = autoDelete;
  if (scheduleNow) scheduleDelete();
  return *this;
}

IFrameWindow& IFrameWindow::setExitOnClose(bool exitOnClose) {
  const bool exitNow = exitOnClose && !exitOnClose_ && closed_;
  exitOnClose_ = exitOnClose;
  if (exitNow) IApplication::current().exit();
  return *this;
}

// Never inside a dispatch or a modal run of this frame: deleted from the loop.
void IFrameWindow::scheduleDelete() {
  if (modalDepth_ > 0) {
    deletePending_ = true;
    return;
  }
  std::weak_ptr<bool> alive = token_;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [alive, this] {
        // Someone else may have deleted the frame between queuing and this call.
        if (!alive.expired()) delete this;
      },
      Qt::QueuedConnection);
}

bool IFrameWindow::defaultProcedure(IEvent& event) {
  switch (event.eventId()) {
    case WM_COMMAND:
      notifyObservers(commandId, IEventData(static_cast<unsigned long>(event.parameter1().asUnsignedLong())));
      return true;
    case WM_SYSCOMMAND:
      if (event.parameter1().number1() == SC_CLOSE) {
        // Posted instead of closing directly, so handlers also get to see the close request
        // itself.
        postEvent(WM_CLOSE);
        return true;
      }
      return false;
    case WM_CLOSE:
      close();  // during a modal run, ends it with 0 first
      return true;
    default:
      return false;
  }
}

IAccelerator::IAccelerator(unsigned long resourceId, IFrameWindow* frame)
    : table_(ui::findAccelTable(resourceId)), frame_(frame) {
  // Thrown before the frame is touched, so a failed construction leaves its previous table in
  // force.
  if (!table_) throw IException("The program has no accelerator table " + std::to_string(resourceId) + ".");
  if (frame_) frame_->accelerator_ = this;
  installAcceleratorFilter();
}

IAccelerator::~IAccelerator() {
  // A later table may have replaced this one. If A and then B are set for a frame, destroying A
  // leaves B in force.
  if (frame_ && frame_->accelerator_ == this) frame_->accelerator_ = nullptr;
}

unsigned short IAccelerator::commandFor(unsigned short virtualKey, unsigned short flags) const {
  for (std::size_t i = 0; i < table_->count; ++i) {
    const IAccelEntry& entry = table_->entries[i];
    // Flags must match exactly: an entry for Ctrl+Home answers neither Home nor Ctrl+Shift+Home.
    // The first of several equal entries wins.
    if (entry.key == virtualKey && entry.flags == flags) return entry.command;
  }
  return 0;
}
