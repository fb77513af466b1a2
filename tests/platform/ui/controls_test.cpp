#include "UiTestApplication.h"

#include "platform/ui/ICanvas.h"
#include "platform/ui/IContainer.h"
#include "platform/ui/IControls.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/INotebook.h"
#include "platform/ui/IObserver.h"
#include "platform/ui/IViewPort.h"
#include "platform/ui/TestSeam.h"

#include <gtest/gtest.h>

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
}

}  // namespace
