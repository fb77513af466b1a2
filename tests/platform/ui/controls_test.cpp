#include "TestTables.h"
#include "UiTestApplication.h"

#include "platform/ui/ICanvas.h"
#include "platform/ui/IContainer.h"
#include "platform/ui/IControls.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IGraphics.h"
#include "platform/base/IHandlers.h"
#include "platform/ui/INotebook.h"
#include "platform/base/IObserver.h"
#include "platform/ui/IToolBar.h"
#include "platform/ui/IViewPort.h"
#include "platform/ui/TestSeam.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// Records every notification with the state the callback reads at that moment.
class Recorder : public IObserver {
 public:
  struct Entry {
    INotificationId id;
    unsigned long window;
    std::string state;
  };
  std::function<std::string()> state = [] { return std::string(); };
  std::vector<Entry> seen;
  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override {
    auto* window = dynamic_cast<IWindow*>(&event.notifier());
    seen.push_back({event.notificationId(), window ? window->id() : 0, state()});
    return *this;
  }
  std::vector<INotificationId> ids() const {
    std::vector<INotificationId> out;
    for (const auto& e : seen) out.push_back(e.id);
    return out;
  }
};

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureApplication();
    registerTestTables();
    frame = std::make_unique<IFrameWindow>(1, nullptr, nullptr, IRectangle(IPoint(0, 0), ISize(400, 300)));
    canvas = std::make_unique<IMultiCellCanvas>(2, frame.get(), frame.get());
    frame->setClient(canvas.get());
    frame->show();
  }
  void watch(IWindow& window) {
    window.enableNotification();
    recorder.handleNotificationsFor(window);
  }

  std::unique_ptr<IFrameWindow> frame;
  std::unique_ptr<IMultiCellCanvas> canvas;
  // Destroying a notifier detaches its observers.
  Recorder recorder;
};

TEST_F(ControlsTest, LatchableButtonTogglesBeforeItsClickNotification) {
  ICustomButton mute(16026, canvas.get(), canvas.get());
  mute.enableLatching();
  mute.setText("M");
  mute.setBackgroundColor(IColor::red()).setForegroundColor(IColor::white());
  canvas->addToCell(&mute, 1, 1);
  watch(mute);
  recorder.state = [&] { return std::string(mute.isLatched() ? "latched" : "free"); };
  uitest::click(mute);
  uitest::click(mute);
  ASSERT_EQ(recorder.seen.size(), 2u);
  EXPECT_EQ(recorder.seen[0].id, IButton::buttonClickId);
  EXPECT_EQ(recorder.seen[0].window, 16026u);
  EXPECT_EQ(recorder.seen[0].state, "latched");
  EXPECT_EQ(recorder.seen[1].state, "free");
  // The program's latch shows at once and notifies nobody.
  mute.latch();
  EXPECT_TRUE(mute.isLatched());
  EXPECT_EQ(recorder.seen.size(), 2u);
  recorder.stopHandlingNotificationsFor(mute);
}

TEST_F(ControlsTest, SettingButtonsNotifyProgramChangesAndClicks) {
  IRadioButton interpolate(16, canvas.get(), canvas.get());
  IRadioButton low(17, canvas.get(), canvas.get());
  ICheckBox coefficients(19, canvas.get(), canvas.get());
  canvas->addToCell(&interpolate, 1, 1).addToCell(&low, 1, 2).addToCell(&coefficients, 1, 3);
  for (IWindow* w : std::initializer_list<IWindow*>{&interpolate, &low, &coefficients}) watch(*w);
  recorder.state = [&] { return std::to_string(interpolate.isSelected()) + std::to_string(low.isSelected()); };

  interpolate.select();
  EXPECT_EQ(recorder.ids(), (std::vector<INotificationId>{ISettingButton::selectId, IButton::buttonClickId}));
  EXPECT_EQ(recorder.seen.back().state, "10");

  // The user picks the other one: both change, then the click.
  recorder.seen.clear();
  uitest::click(low);
  EXPECT_TRUE(low.isSelected());
  EXPECT_FALSE(interpolate.isSelected());
  ASSERT_EQ(recorder.seen.size(), 3u);
  EXPECT_EQ(recorder.seen.back().id, IButton::buttonClickId);
  EXPECT_EQ(recorder.seen.back().window, 17u);

  recorder.seen.clear();
  low.deselect();
  EXPECT_FALSE(low.isSelected());
  EXPECT_EQ(recorder.ids(), (std::vector<INotificationId>{ISettingButton::selectId}));
  coefficients.select();
  coefficients.deselect();
  EXPECT_FALSE(coefficients.isSelected());
}

TEST_F(ControlsTest, SpinButtonsTakeTypedValuesOutsideTheirRange) {
  INumericSpinButton balance(16028, canvas.get(), canvas.get(), IRectangle(),
                             IBaseSpinButton::defaultStyle() | IBaseSpinButton::fastSpin);
  balance.setRange(-256, 256).setLimit(4).setAlignment(IBaseSpinButton::right);
  balance.spinTo(0);
  canvas->addToCell(&balance, 1, 1);
  watch(balance);
  uitest::typeText(balance, "\b30");  // the field held "0": "30" after the backspace
  EXPECT_EQ(balance.value(), 30);
  balance.setText("");
  uitest::typeText(balance, "300");
  EXPECT_EQ(balance.value(), 300);
  EXPECT_FALSE(recorder.seen.empty());
  EXPECT_EQ(recorder.seen.back().id, IBaseSpinButton::valueId);
  balance.spinTo(999);
  EXPECT_EQ(balance.text(), "256");
  balance.spinUp();
  EXPECT_EQ(balance.value(), 256);
  balance.setText("-999x");
  EXPECT_EQ(balance.value(), -999);

  ITextSpinButton count(11, canvas.get(), canvas.get(), IRectangle(),
                        IBaseSpinButton::defaultStyle() | IBaseSpinButton::readOnly);
  for (int n = 4; n <= 64; n += 4) count.addAsLast(std::to_string(n));
  EXPECT_EQ(count.text(), "4");
  count.spinUp(2);
  EXPECT_EQ(count.text(), "12");
  count.setText("7");  // a stored text that is no item
  EXPECT_EQ(count.text(), "7");
  recorder.stopHandlingNotificationsFor(balance);
}

TEST_F(ControlsTest, ListBoxAndContainerSelectRows) {
  IListBox rates(16204, canvas.get(), canvas.get());
  for (const char* rate : {"8000", "11025", "22050", "44100"}) rates.addAsLast(rate);
  canvas->addToCell(&rates, 1, 1);
  canvas->setColumnWidth(1, 200, true).setRowHeight(1, 100, true);
  watch(rates);
  EXPECT_EQ(rates.selection(), IBaseListBox::notFound);
  uitest::pumpUntilIdle();
  uitest::selectListRow(rates, 2);
  EXPECT_EQ(rates.selection(), 2);
  EXPECT_EQ(rates.itemText(2), "22050");
  ASSERT_FALSE(recorder.seen.empty());
  EXPECT_EQ(recorder.seen.back().id, IBaseListBox::selectId);
  recorder.stopHandlingNotificationsFor(rates);

  struct Device : ICnrObj {
    Device(std::string n, std::string i) : installName(std::move(n)), productInfo(std::move(i)) {}
    std::string installName, productInfo;
  };
  IContainerColumn name(&Device::installName), info(&Device::productInfo);
  name.setHeadingText("Name").setDisplayWidth(175);
  info.setHeadingText("Information").setDisplayWidth(250);
  IContainerControl devices(8, canvas.get(), canvas.get());
  devices.addColumn(&name).addColumn(&info);
  canvas->addToCell(&devices, 1, 2);
  canvas->setRowHeight(2, 120);
  auto* a = new Device("A", "first card");
  auto* b = new Device("B", "second card");
  devices.addObject(a).addObject(b);
  EXPECT_EQ(devices.objectCount(), 2u);
  EXPECT_EQ(devices.selectedObject(), nullptr);
  devices.setSelected(devices.objectAt(1));
  EXPECT_EQ(devices.selectedObject(), b);
  uitest::pumpUntilIdle();
  uitest::selectListRow(devices, 0);
  EXPECT_EQ(devices.selectedObject(), a);
  EXPECT_FALSE(devices.isSelected(b));
  delete b;  // a row destroyed leaves its container
  EXPECT_EQ(devices.objectCount(), 1u);
}

TEST_F(ControlsTest, MultiCellCanvasPlacesWindowsInCells) {
  IStaticText a(1, canvas.get(), canvas.get()), b(2, canvas.get(), canvas.get());
  a.setMinimumSize(ISize(50, 20));
  b.setMinimumSize(ISize(30, 20));
  EXPECT_FALSE(a.isVisible());  // not in a cell yet
  canvas->addToCell(&a, 2, 1).addToCell(&b, 4, 1, 1, 2);
  canvas->setColumnWidth(3, IMultiCellCanvas::defaultCell().width(), true);
  uitest::pumpUntilIdle();
  EXPECT_TRUE(a.isVisible());
  EXPECT_EQ(canvas->windowInCell(4, 2), &b);
  EXPECT_EQ(canvas->windowInCell(3, 1), nullptr);
  // Column 1 is empty: the default 10 pixels; column 3 takes the extra width.
  EXPECT_EQ(a.position().x(), 10);
  EXPECT_EQ(b.position().x() + b.size().width(), 400);
  canvas->removeFromCell(&a);
  EXPECT_FALSE(a.isVisible());
  EXPECT_EQ(canvas->windowInCell(2, 1), nullptr);
}

TEST_F(ControlsTest, NotebookShowsPagesWithTheirTabs) {
  INotebook notebook(2, canvas.get(), canvas.get());
  canvas->addToCell(&notebook, 1, 1);
  IMultiCellCanvas device(7, frame.get(), frame.get()), audio(8, frame.get(), frame.get());
  {
    IVBNotebookPage first(&notebook, &device, "Device Settings");
    IVBNotebookPage second(&notebook, &audio, "Audio Settings");
    EXPECT_EQ(notebook.numberOfPages(), 2u);
    EXPECT_EQ(notebook.tabText(0), "Device Settings");
    EXPECT_EQ(notebook.topPageIndex(), 0u);
  }
  EXPECT_EQ(notebook.numberOfPages(), 0u);
}

// A port whose hook records each placement, as the waveform port does.
class RecordingPort : public IViewPort {
 public:
  using IViewPort::IViewPort;
  std::vector<IRectangle> placed;

 protected:
  void positionViewWindow(HWND view, const IRectangle& visible) override {
    placed.push_back(visible);
    IViewPort::positionViewWindow(view, visible);
  }
};

TEST_F(ControlsTest, ViewPortRunsItsHookOncePerScrollStepAndPerLayout) {
  RecordingPort port(15902, canvas.get(), canvas.get(), IRectangle(),
                     IViewPort::defaultStyle() - IViewPort::asNeededVerticalScrollBar);
  IStaticText panel(15903, &port, &port);
  canvas->addToCell(&port, 1, 1);
  canvas->setColumnWidth(1, 10, true).setRowHeight(1, 10, true);
  uitest::pumpUntilIdle();
  port.layoutNow();
  port.placed.clear();

  // A view window that fits: no bar, offset 0, the whole port visible.
  port.setViewWindowSize(port.size());
  uitest::pumpUntilIdle();
  ASSERT_EQ(port.placed.size(), 1u);
  EXPECT_EQ(port.placed[0], IRectangle(0, 0, 400, 300));
  EXPECT_FALSE(port.isHorizontalScrollBarShown());

  // Wider than the port: a bar; each step places the view window once.
  port.placed.clear();
  port.setViewWindowSize(ISize(1000, 300));
  uitest::pumpUntilIdle();
  ASSERT_EQ(port.placed.size(), 1u);
  EXPECT_TRUE(port.isHorizontalScrollBarShown());
  const long visibleHeight = port.placed[0].height();
  EXPECT_LT(visibleHeight, 300);
  EXPECT_EQ(port.placed[0], IRectangle(0, 300 - visibleHeight, 400, 300));
  port.scrollViewHorizontally(10);
  port.scrollViewHorizontally(10);
  ASSERT_EQ(port.placed.size(), 3u);
  EXPECT_EQ(port.placed[2].left(), 20);
  port.scrollViewHorizontally(5000);
  EXPECT_EQ(port.horizontalOffset(), 600);

  // Narrower again: the offset is reduced to what still fits, at the next layout.
  port.placed.clear();
  port.setViewWindowSize(ISize(700, 300));
  EXPECT_TRUE(port.placed.empty());
  uitest::pumpUntilIdle();
  ASSERT_EQ(port.placed.size(), 1u);
  EXPECT_EQ(port.placed[0].left(), 300);
  EXPECT_EQ(port.placed[0].right(), 700);

  // An offset set with a new size takes effect at that layout, in one
  // placement, and is reduced as any offset when it does not fit.
  port.placed.clear();
  port.setViewWindowSize(ISize(1000, 300)).setHorizontalOffset(450);
  uitest::pumpUntilIdle();
  ASSERT_EQ(port.placed.size(), 1u);
  EXPECT_EQ(port.placed[0].left(), 450);
  port.setHorizontalOffset(5000);
  uitest::pumpUntilIdle();
  EXPECT_EQ(port.horizontalOffset(), 600);
}

// The waveform's arrangement, from layer classes: a port that sizes its panel
// to every size it hears of and never moves it, only hands the view its
// visible columns; the panel a grid of a view above an 18-pixel ruler.
class PictureView : public IStaticText, public IPaintHandler, public IMouseHandler {
 public:
  PictureView(unsigned long id, IWindow* parent) : IStaticText(id, parent, parent) {
    IPaintHandler::handleEventsFor(this);
    IMouseHandler::handleEventsFor(this);
  }
  ~PictureView() override {
    IPaintHandler::stopHandlingEventsFor(this);
    IMouseHandler::stopHandlingEventsFor(this);
  }
  long selectionStart = -1, selectionEnd = -1;

 protected:
  bool paintWindow(IPaintEvent& event) override {
    event.clearBackground(IColor::blue());
    if (selectionEnd > selectionStart)
      WinFillRect(event.presSpaceHandle(), IRectangle(selectionStart, 0, selectionEnd, size().height()), IColor::yellow());
    return true;
  }
  bool mouseClicked(IMouseClickEvent& event) override {
    if (event.mouseButton() != IMouseClickEvent::button1) return false;
    if (event.mouseAction() == IMouseClickEvent::down) {
      selectionStart = selectionEnd = event.mousePosition().x();
      capturePointer();
    } else if (event.mouseAction() == IMouseClickEvent::up) {
      releasePointer();
    }
    invalidate();
    return true;
  }
  bool mouseMoved(IMouseEvent& event) override {
    if (!hasPointerCaptured()) return false;
    selectionEnd = event.mousePosition().x();
    invalidate();
    return true;
  }
};

class Ruler : public IStaticText, public IPaintHandler {
 public:
  Ruler(unsigned long id, IWindow* parent) : IStaticText(id, parent, parent) {
    handleEventsFor(this);
    setMinimumSize(ISize(100, 18));
  }
  ~Ruler() override { stopHandlingEventsFor(this); }

 protected:
  bool paintWindow(IPaintEvent& event) override {
    event.clearBackground(IColor::black());
    IGraphicContext context(event.presSpaceHandle());
    context.setPenColor(IColor(75, 75, 75));
    for (long u = 0; 50 * u <= event.rect().right(); ++u) IGString(std::to_string(u), IPoint(50 * u, 1)).drawOn(context);
    return true;
  }
};

class WavePort : public IViewPort, public IResizeHandler {
 public:
  explicit WavePort(IWindow* parent)
      : IViewPort(15902, parent, parent, IRectangle(), defaultStyle() - asNeededVerticalScrollBar) {
    handleEventsFor(this);
  }
  ~WavePort() override { stopHandlingEventsFor(this); }
  IWindow* panel = nullptr;
  std::vector<IRectangle> visible;
  std::vector<IRectangle> panelSeenAtResize;  // where the panel stood when the handler ran

 protected:
  bool windowResize(IResizeEvent& event) override {
    if (panel) {
      panelSeenAtResize.push_back(panel->rect());
      panel->sizeTo(event.newSize());
    } else {
      setViewWindowSize(event.newSize());
    }
    return false;
  }
  void positionViewWindow(HWND, const IRectangle& rectangle) override { visible.push_back(rectangle); }
};

class ScrollingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureApplication();
    frame = std::make_unique<IFrameWindow>(1, nullptr, nullptr, IRectangle(IPoint(0, 0), ISize(400, 300)));
  }
  static IColor at(IWindow& window, long x, long y) { return uitest::pixelAt(window, IPoint(x, y)); }
  std::unique_ptr<IFrameWindow> frame;
};

TEST_F(ScrollingTest, WaveformPanelStaysInViewThroughResizesAndScrollBars) {
  WavePort port(frame.get());
  IMultiCellCanvas panel(15903, &port, &port);
  PictureView view(16302, &panel);
  Ruler ruler(16303, &panel);
  panel.addToCell(&view, 1, 1).addToCell(&ruler, 1, 2);
  panel.setColumnWidth(1, 10, true).setRowHeight(1, 10, true);
  frame->setClient(&port);
  frame->show();
  uitest::pumpUntilIdle();
  port.panel = &panel;
  port.setViewWindowSize(port.size());

  // The frame grows: the panel keeps its lower-left corner, fills the port,
  // and the handler already saw the port's new height.
  frame->sizeTo(ISize(600, 400));
  uitest::pumpUntilIdle();
  const ISize portSize = port.size();
  ASSERT_GT(portSize.height(), 300);
  EXPECT_EQ(panel.rect(), IRectangle(IPoint(0, 0), portSize));
  ASSERT_FALSE(port.panelSeenAtResize.empty());
  EXPECT_EQ(port.panelSeenAtResize.back().minXMinY(), IPoint(0, 0));
  EXPECT_FALSE(port.isHorizontalScrollBarShown());
  EXPECT_EQ(at(port, 300, portSize.height() / 2), IColor::blue());
  EXPECT_EQ(at(port, 30, 10), IColor::black());  // the ruler, at the bottom

  // A drag over the picture selects, and the selection shows.
  uitest::mousePress(view, IPoint(100, 60));
  uitest::mouseMove(view, IPoint(220, 60));
  uitest::mouseRelease(view, IPoint(220, 60));
  uitest::pumpUntilIdle();
  EXPECT_EQ(view.selectionStart, 100);
  EXPECT_EQ(view.selectionEnd, 220);
  EXPECT_EQ(at(port, 160, portSize.height() / 2), IColor::yellow());

  // Zoomed in: a scroll bar takes the bottom and the handler hears of the
  // smaller inner area, so the ruler stands above the bar, not under it.
  port.visible.clear();
  port.setViewWindowSize(ISize(3000, portSize.height()));
  uitest::pumpUntilIdle();
  ASSERT_TRUE(port.isHorizontalScrollBarShown());
  ASSERT_EQ(port.visible.size(), 1u);
  const long inner = port.visible[0].height();
  const long bar = portSize.height() - inner;
  EXPECT_GE(bar, 8);
  EXPECT_EQ(panel.rect(), IRectangle(IPoint(0, 0), ISize(portSize.width(), inner)));
  EXPECT_EQ(at(port, 30, bar + 10), IColor::black());
  EXPECT_NE(at(port, 30, bar / 2), IColor::black());
  EXPECT_EQ(at(port, 300, bar + inner / 2), IColor::blue());
  uitest::savePicture(*frame, "waveform_port.png");

  // The wheel over the picture scrolls the port sideways (it has no vertical
  // bar), one placement for each turn.
  port.visible.clear();
  uitest::turnWheel(view, IPoint(300, 60), -1);
  const long notch = port.horizontalOffset();
  EXPECT_GT(notch, 0);
  uitest::turnWheel(view, IPoint(300, 60), -2);
  EXPECT_EQ(port.horizontalOffset(), 3 * notch);
  uitest::turnWheel(view, IPoint(300, 60), 1);
  EXPECT_EQ(port.horizontalOffset(), 2 * notch);
  EXPECT_EQ(port.visible.size(), 3u);

  // Zoomed out again: the bar goes and the panel takes the whole port.
  port.setViewWindowSize(portSize);
  uitest::pumpUntilIdle();
  EXPECT_FALSE(port.isHorizontalScrollBarShown());
  EXPECT_EQ(panel.rect(), IRectangle(IPoint(0, 0), portSize));
  frame->setClient(nullptr);
}

// The multitrack view's arrangement: a port with an always-shown vertical bar
// sizes its row canvas to its new width less 5 pixels and 32 rows of 70.
class RowPort : public IViewPort, public IResizeHandler {
 public:
  explicit RowPort(IWindow* parent)
      : IViewPort(15904, parent, parent, IRectangle(),
                  (defaultStyle() - asNeededVerticalScrollBar) | alwaysVerticalScrollBar) {
    handleEventsFor(this);
  }
  ~RowPort() override { stopHandlingEventsFor(this); }
  IWindow* rows = nullptr;

 protected:
  bool windowResize(IResizeEvent& event) override {
    if (rows) rows->sizeTo(ISize(event.newSize().width() - 5, 32 * 70));
    return true;
  }
};

TEST_F(ScrollingTest, RowsBesideAnAlwaysShownBarNeedNoSidewaysBarAndTheWheelScrollsThem) {
  RowPort port(frame.get());
  IMultiCellCanvas rows(16001, &port, &port);
  rows.setBackgroundColor(IColor(0, 64, 128));
  INumericSpinButton volume(16029, &rows, &rows);
  volume.setRange(0, 255).setLimit(3);
  volume.spinTo(100);
  IPushButton other(16030, &rows, &rows);
  other.setText("Other");
  rows.addToCell(&volume, 2, 2).addToCell(&other, 2, 3);
  port.rows = &rows;
  frame->setClient(&port);
  frame->show();
  uitest::pumpUntilIdle();
  port.layoutNow();

  EXPECT_TRUE(port.isVerticalScrollBarShown());
  EXPECT_FALSE(port.isHorizontalScrollBarShown());
  const IRectangle visible = port.viewWindowDrawRectangle();
  EXPECT_EQ(rows.size().width(), visible.width() - 5);
  EXPECT_LT(visible.width(), port.size().width());
  EXPECT_EQ(visible.height(), port.size().height());
  uitest::savePicture(*frame, "row_port.png");

  // The wheel over a spin button without the focus scrolls the rows ...
  other.setFocus();
  const IPoint overVolume(volume.size().width() / 2, volume.size().height() / 2);
  uitest::turnWheel(volume, overVolume, -1);
  EXPECT_EQ(volume.value(), 100);
  const long notch = port.verticalOffset();
  EXPECT_GT(notch, 0);
  // ... and spins the one with the focus, the rows staying where they are.
  volume.setFocus();
  ASSERT_TRUE(volume.hasFocus());
  uitest::turnWheel(volume, overVolume, 1);
  EXPECT_EQ(volume.value(), 101);
  EXPECT_EQ(port.verticalOffset(), notch);
  frame->setClient(nullptr);
}

TEST_F(ControlsTest, FieldsAndSpinButtonsAreAsWideAsTheirLimit) {
  const IFont font("WarpSans", 9);
  canvas->setFont(font);
  // The layer measures text: the track title's 10 characters hold its texts.
  EXPECT_GT(font.avgCharWidth(), 2);
  EXPECT_LT(font.textWidth("Track 32"), 10 * font.avgCharWidth());
  EXPECT_GT(IFont("WarpSans", 18).textWidth("Track 32"), font.textWidth("Track 32"));

  IEntryField properties(16102, canvas.get(), canvas.get(), IRectangle(),
                         IEntryField::defaultStyle() | IEntryField::readOnly);
  properties.setLimit(25).setText("44100Hz - 16Bit - Stereo");
  IEntryField size(16103, canvas.get(), canvas.get());
  size.setLimit(5);
  INumericSpinButton count(13, canvas.get(), canvas.get());
  count.setRange(0, 999999).setLimit(6);
  count.spinTo(999999);
  INumericSpinButton volume(16029, canvas.get(), canvas.get());
  volume.setRange(0, 255).setLimit(3).setBackgroundColor(IColor::paleGray());
  volume.spinTo(255);
  canvas->addToCell(&properties, 2, 1).addToCell(&size, 3, 1).addToCell(&count, 2, 2).addToCell(&volume, 2, 3);
  uitest::pumpUntilIdle();

  EXPECT_GT(properties.size().width(), font.textWidth(properties.text()) + 4);
  EXPECT_GE(properties.minimumSize().width(), properties.size().width());
  EXPECT_LT(size.size().width(), properties.size().width() / 3);
  EXPECT_GT(count.size().width(), font.textWidth("999999") + 14);  // the number and the arrows
  EXPECT_GT(count.minimumSize().width(), volume.minimumSize().width());
  uitest::savePicture(*frame, "field_widths.png");

  // A spin button shows the background it was given (pale grey 204).
  EXPECT_EQ(uitest::pixelAt(volume, IPoint(4, volume.size().height() / 2)), IColor::paleGray());
}

// In tight set canvases, a list box takes the width of its widest item and
// its scroll bar (not Qt's fixed default), and a titled group is never
// narrower than its title.
TEST_F(ControlsTest, ListBoxesAndTitledGroupsFitTheirTexts) {
  const IFont font("WarpSans", 9);
  canvas->setFont(font);
  ISetCanvas group(16201, canvas.get(), canvas.get());
  group.setDeckOrientation(ISetCanvas::verticalDecks).setText("A rather long group title");
  IListBox rates(16204, &group, &group);
  for (const char* rate : {"8000", "11025"}) rates.addAsLast(rate);
  canvas->addToCell(&group, 1, 1);
  canvas->setColumnWidth(2, IMultiCellCanvas::defaultCell().width(), true);
  uitest::pumpUntilIdle();
  EXPECT_GT(rates.size().width(), font.textWidth("11025") + 14);
  EXPECT_LT(rates.size().width(), font.textWidth("11025") + 60);
  const long narrow = rates.size().width();
  rates.addAsLast("a much longer item than the rates");
  uitest::pumpUntilIdle();
  EXPECT_GT(rates.size().width(), font.textWidth("a much longer item than the rates"));
  EXPECT_GT(rates.size().width(), narrow);
  EXPECT_GT(group.size().width(), font.textWidth(group.text()) + 12);
  EXPECT_GT(group.minimumSize().width(), font.textWidth(group.text()) + 12);
}

// A row of one-letter buttons beside an expanding column stays as narrow as
// its letters: the extra width goes to the column that expands.
TEST_F(ControlsTest, CustomButtonsAreAsWideAsTheirTextBesideAnExpandingColumn) {
  ICustomButton l(16031, canvas.get(), canvas.get()), r(16032, canvas.get(), canvas.get());
  for (ICustomButton* button : {&l, &r}) button->setText("L").setMinimumSize(ISize(14, 15));
  canvas->addToCell(&l, 1, 1).addToCell(&r, 2, 1);
  canvas->setColumnWidth(3, IMultiCellCanvas::defaultCell().width(), true);
  uitest::pumpUntilIdle();
  EXPECT_GE(l.size().width(), 14);
  EXPECT_LT(l.size().width(), 40);
  EXPECT_EQ(r.position().x(), l.size().width());
}

// Red with white text, as the mute button: latched it must look plainly different.
TEST_F(ControlsTest, ALatchedCustomButtonLooksLatched) {
  ICustomButton free(16026, canvas.get(), canvas.get()), latched(16027, canvas.get(), canvas.get());
  for (ICustomButton* button : {&free, &latched}) {
    button->enableLatching();
    button->setText("M").setMinimumSize(ISize(20, 20));
    button->setBackgroundColor(IColor::red()).setForegroundColor(IColor::white());
  }
  latched.latch();
  canvas->addToCell(&free, 2, 2).addToCell(&latched, 4, 2);
  uitest::pumpUntilIdle();
  uitest::savePicture(*canvas, "latched_button.png");
  const IColor a = uitest::pixelAt(free, IPoint(5, 10)), b = uitest::pixelAt(latched, IPoint(5, 10));
  EXPECT_GT(std::abs(a.redMix() - b.redMix()) + std::abs(a.greenMix() - b.greenMix()) + std::abs(a.blueMix() - b.blueMix()), 80);
}

TEST_F(ControlsTest, ToolBarIsTheGreyItsBitmapsAreDrawnOn) {
  IToolBar bar(15250, frame.get());
  IToolBarButton play(15251, &bar, &bar);
  bar.addAsLast(&play, true);
  uitest::pumpUntilIdle();
  uitest::savePicture(*frame, "tool_bar.png");
  EXPECT_EQ(uitest::pixelAt(play, IPoint(play.size().width() / 2, 2)), uitest::pixelAt(bar, IPoint(bar.size().width() - 3, 3)));
  EXPECT_EQ(uitest::pixelAt(bar, IPoint(bar.size().width() - 3, 3)), IColor::paleGray());
}

}  // namespace
