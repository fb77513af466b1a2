/*
 * Drives frame windows and static texts with simulated input and checks the events, coordinates,
 * pixels and settings that result. A probe control attaches itself as its own mouse, paint, resize
 * and menu handler and logs what each one receives, so a test pumps events and then compares the
 * logs. Positions count from the lower-left corner with y going up, and the probe paints two
 * marker pixels that would expose a flipped axis. Other tests cover child lookup, fonts and
 * colours, placements at the edge of the 32-bit range and the first-paint callback. In each test
 * the frame is declared before its children, so the children are destroyed first.
 */
#include "UiTestApplication.h"

#include "platform/ui/IControls.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IGraphics.h"
#include "platform/base/IHandlers.h"
#include "platform/base/IObserver.h"
#include "platform/ui/TestSeam.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The defaulted comparison lets a whole log be compared with an expected list in one check.
struct MouseRecord {
  IMouseClickEvent::MouseAction action;
  IMouseClickEvent::MouseButton button;
  IPoint position;
  bool operator==(const MouseRecord&) const = default;
};

// A static text that paints itself and records what its handlers see.
class Probe : public IStaticText, public IMouseHandler, public IPaintHandler, public IResizeHandler,
              public IMenuHandler {
 public:
  // The parent is passed as owner as well. The text is set but must not appear, because
  // paintWindow draws everything itself and reports the event as handled.
  Probe(unsigned long id, IWindow* parent) : IStaticText(id, parent, parent) {
    setText("never drawn");
    // Each handler base has its own function of this name, so the calls have to be qualified, and
    // each base is attached separately.
    IMouseHandler::handleEventsFor(this);
    IPaintHandler::handleEventsFor(this);
    IResizeHandler::handleEventsFor(this);
    IMenuHandler::handleEventsFor(this);
  }
  ~Probe() override {
    // Detaches while the handler bases still exist; they are destroyed after this body has run.
    IMouseHandler::stopHandlingEventsFor(this);
    IPaintHandler::stopHandlingEventsFor(this);
    IResizeHandler::stopHandlingEventsFor(this);
    IMenuHandler::stopHandlingEventsFor(this);
  }

  std::vector<MouseRecord> clicks;
  std::vector<IPoint> moves;
  // Filled together with moves, so entry i names the window that was under the pointer at
  // moves[i].
  std::vector<HWND> underPointer;
  std::vector<IPoint> menuRequests;
  std::vector<ISize> sizes;
  std::vector<IRectangle> paints;
  bool captureOnDown = false;

 protected:
  bool mouseClicked(IMouseClickEvent& event) override {
    clicks.push_back({event.mouseAction(), event.mouseButton(), event.mousePosition()});
    // Capture is opt-in, so the plain click tests run without it. The release below happens on
    // every button-up, whether or not the pointer was captured.
    if (captureOnDown && event.mouseAction() == IMouseClickEvent::down) capturePointer();
    if (event.mouseAction() == IMouseClickEvent::up) releasePointer();
    return true;
  }
  bool mouseMoved(IMouseEvent& event) override {
    moves.push_back(event.mousePosition());
    underPointer.push_back(event.windowUnderPointer());
    return true;
  }
  bool paintWindow(IPaintEvent& event) override {
    paints.push_back(event.rect());
    // Has to come before the two markers, or it would paint over them.
    event.clearBackground(IColor::black());
    // One red pixel in the lower-left corner, one green in the upper right.
    WinFillRect(event.presSpaceHandle(), IRectangle(0, 0, 1, 1), IColor::red());
    // Upper bounds are exclusive, so a control of 200 by 120 fills (199, 119) to (200, 120), a
    // single pixel.
    const ISize s = size();
    WinFillRect(event.presSpaceHandle(), IRectangle(s.width() - 1, s.height() - 1, s.width(), s.height()),
                IColor::green());
    return true;
  }
  bool windowResize(IResizeEvent& event) override {
    sizes.push_back(event.newSize());
    // False leaves the event unhandled, so that the normal processing of the resize goes on.
    return false;
  }
  bool makePopUpMenu(IMenuEvent& event) override {
    menuRequests.push_back(event.mousePosition());
    return true;
  }
};

class ActivationRecorder : public IFrameHandler {
 public:
  int activations = 0;

 protected:
  // Counts and returns false, so that recording an activation does not stop the frame from
  // handling it.
  bool activated(IFrameEvent&) override {
    ++activations;
    return false;
  }
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override { ensureApplication(); }
};

TEST_F(WindowTest, HandlersSeeEventsInThePlatformsCoordinates) {
  IFrameWindow frame(100, IWindow::desktopWindow(), nullptr, IRectangle(IPoint(50, 60), ISize(200, 120)),
                     IFrameWindow::defaultStyle(), "probe");
  ActivationRecorder activation;
  activation.handleEventsFor(&frame);
  Probe probe(101, &frame);
  // The client fills the frame, which is why the probe is expected to be 200 by 120 like the frame
  // itself.
  frame.setClient(&probe);
  frame.show();
  frame.setFocus();
  // The checks below read the newest size, the newest paint and the pixels, so a first paint must
  // have arrived.
  uitest::pumpUntil([&] { return probe.isVisible() && !probe.paints.empty(); });

  // The frame's lower-left corner counts from the desktop's lower left.
  EXPECT_EQ(frame.position(), IPoint(50, 60));
  EXPECT_EQ(frame.size(), ISize(200, 120));
  ASSERT_FALSE(probe.sizes.empty());
  EXPECT_EQ(probe.sizes.back(), ISize(200, 120));
  EXPECT_EQ(probe.paints.back(), IRectangle(0, 0, 200, 120));
  EXPECT_EQ(uitest::pixelAt(probe, IPoint(0, 0)), IColor::red());
  EXPECT_EQ(uitest::pixelAt(probe, IPoint(199, 119)), IColor::green());
  EXPECT_EQ(uitest::pixelAt(probe, IPoint(100, 60)), IColor::black());
  // A lower bound, since both showing the frame and giving it the focus may activate it.
  EXPECT_GE(activation.activations, 1);

  uitest::mouseClick(probe, IPoint(5, 10), 1);
  // One press and release yields three events in this order, all at the same point.
  const std::vector<MouseRecord> click = {{IMouseClickEvent::down, IMouseClickEvent::button1, {5, 10}},
                                          {IMouseClickEvent::up, IMouseClickEvent::button1, {5, 10}},
                                          {IMouseClickEvent::click, IMouseClickEvent::button1, {5, 10}}};
  EXPECT_EQ(probe.clicks, click);

  probe.clicks.clear();
  uitest::mouseClick(probe, IPoint(30, 100), 2);
  ASSERT_EQ(probe.clicks.size(), 3u);
  // Entry 2 is the click, after down and up. A click of button 2 also asks for the pop-up menu,
  // once and at the same point.
  EXPECT_EQ(probe.clicks[2], (MouseRecord{IMouseClickEvent::click, IMouseClickEvent::button2, {30, 100}}));
  ASSERT_EQ(probe.menuRequests.size(), 1u);
  EXPECT_EQ(probe.menuRequests[0], IPoint(30, 100));

  probe.clicks.clear();
  uitest::mouseDoubleClick(probe, IPoint(7, 7), 1);
  std::vector<IMouseClickEvent::MouseAction> actions;
  for (const auto& record : probe.clicks) actions.push_back(record.action);
  // The second press reports doubleClick in place of down, and its release gives up without
  // another click: five events, not six.
  EXPECT_EQ(actions, (std::vector<IMouseClickEvent::MouseAction>{IMouseClickEvent::down, IMouseClickEvent::up,
                                                                   IMouseClickEvent::click,
                                                                   IMouseClickEvent::doubleClick,
                                                                   IMouseClickEvent::up}));

  // A captured pointer keeps reporting moves outside the window, naming the
  // window under it.
  probe.captureOnDown = true;
  // The probe captures the pointer inside its handler for this press.
  uitest::mousePress(probe, IPoint(10, 10));
  EXPECT_TRUE(probe.hasPointerCaptured());
  probe.moves.clear();
  uitest::mouseMove(probe, IPoint(20, 30));
  // The probe is 200 wide, so x = 260 lies outside it. The move still arrives, measured from the
  // probe's own corner.
  uitest::mouseMove(probe, IPoint(260, 30));
  ASSERT_EQ(probe.moves.size(), 2u);
  EXPECT_EQ(probe.moves[0], IPoint(20, 30));
  EXPECT_EQ(probe.underPointer[0], probe.handle());
  EXPECT_EQ(probe.moves[1], IPoint(260, 30));
  EXPECT_NE(probe.underPointer[1], probe.handle());
  // The release reaches the probe although the pointer is outside, and its handler then gives up
  // the capture.
  uitest::mouseRelease(probe, IPoint(260, 30));
  EXPECT_FALSE(probe.hasPointerCaptured());

  // A disabled window takes no input, nor do its children.
  probe.clicks.clear();
  frame.disable();
  // The probe was never disabled itself; it reports the state of its parent.
  EXPECT_FALSE(probe.isEnabled());
  uitest::mouseClick(probe, IPoint(5, 10), 1);
  EXPECT_TRUE(probe.clicks.empty());
  frame.enable();
  // The recorder is destroyed before the frame, so it is detached while both exist.
  activation.stopHandlingEventsFor(&frame);
}

TEST_F(WindowTest, WindowsFindChildrenAndKeepTheirSettings) {
  IFrameWindow frame(200, nullptr, nullptr, IRectangle(IPoint(0, 0), ISize(300, 100)));
  IStaticText a(201, &frame, &frame, IRectangle(IPoint(10, 20), ISize(50, 30)));
  IStaticText b(202, &frame, &frame);
  EXPECT_EQ(frame.windowWithId(202), &b);
  // An unknown id gives null.
  EXPECT_EQ(frame.windowWithId(999), nullptr);
  EXPECT_EQ(a.parent(), &frame);
  EXPECT_EQ(a.owner(), &frame);
  // Positions of children count from the parent's lower-left corner.
  EXPECT_EQ(a.position(), IPoint(10, 20));
  a.sizeTo(ISize(60, 40));
  // With y counted upwards, a window grows at its top: going from 30 to 40 high must leave the
  // lower edge at y = 20.
  EXPECT_EQ(a.position(), IPoint(10, 20));
  EXPECT_EQ(a.size(), ISize(60, 40));

  a.setFont(IFont("Helv", 16));
  EXPECT_EQ(a.font(), IFont("Helv", 16));
  frame.setFont(IFont("WarpSans", 9));
  // This child has no font of its own, so it takes the one set on the frame.
  EXPECT_EQ(b.font(), IFont("WarpSans", 9));
  a.setBackgroundColor(IColor(63, 63, 127)).setForegroundColor(IColor::white());
  EXPECT_EQ(a.backgroundColor(), IColor(63, 63, 127));
  EXPECT_EQ(a.foregroundColor(), IColor::white());
  a.setMinimumSize(ISize(146, 40));
  EXPECT_EQ(a.minimumSize(), ISize(146, 40));
  // Finds the control by its id alone, with no parent given.
  EXPECT_EQ(uitest::findWindow(201), &a);
}

// Positions and sizes at the ends of the 32-bit range, on a frame and on a
// child: each stays a defined place (the sanitizer build checks the sums),
// bounded far outside any screen, and a sane placement afterwards is exact.
// The frame takes them hidden (shown, the window system would need a picture
// of that size); the child is painted in the shown frame.
TEST_F(WindowTest, AnyThirtyTwoBitPlacementStaysDefined) {
  // kBound is 16777216. Sizes have to stay within it, while positions may reach twice that,
  // 33554432, in either direction.
  constexpr long kMax = INT32_MAX, kMin = INT32_MIN, kBound = 1L << 24;
  // The cases mix corner-and-size with two-corner rectangles. The first puts the far corner at
  // 2147483647 + 2147483647 = 4294967294, which does not fit in 32 bits; others have negative
  // sizes or swapped corners.
  const IRectangle cases[] = {
      IRectangle(IPoint(kMax, kMax), ISize(kMax, kMax)), IRectangle(IPoint(kMin, kMin), ISize(kMax, kMax)),
      IRectangle(IPoint(kMin, kMax), ISize(kMin, kMin)), IRectangle(IPoint(kMax, kMin), ISize(1, kMax)),
      IRectangle(kMin, kMin, kMax, kMax),                IRectangle(kMax, kMax, kMin, kMin),
      IRectangle(IPoint(0, 0), ISize(100000, 2147483647)),
  };
  IFrameWindow frame(210, IWindow::desktopWindow(), nullptr, IRectangle(IPoint(10, 10), ISize(300, 200)));
  IStaticText child(211, &frame, &frame, IRectangle(IPoint(5, 5), ISize(20, 10)));
  // The casts give both entries one pointer type, which the braced list needs. The frame goes
  // first, while it is still hidden.
  for (IWindow* window : {static_cast<IWindow*>(&frame), static_cast<IWindow*>(&child)}) {
    if (window == &child) frame.show();
    for (const IRectangle& r : cases) {
      // Adds the window and the rectangle to any failure message from this pass, as the checks
      // themselves do not name the case.
      SCOPED_TRACE(testing::Message() << "window " << window->id() << " at (" << r.minX() << ", " << r.minY()
                                      << ") to (" << r.maxX() << ", " << r.maxY() << ")");
      // Takes the combined call and then the two separate ones, so each way of placing a window
      // meets the extreme values.
      window->moveSizeTo(r);
      window->moveTo(r.minXMinY());
      window->sizeTo(r.size());
      const IPoint at = window->position();
      const ISize size = window->size();
      EXPECT_LE(std::abs(at.x()), 2 * kBound);
      EXPECT_LE(std::abs(at.y()), 2 * kBound);
      // A negative requested size must end up as zero or more.
      EXPECT_GE(size.width(), 0);
      EXPECT_LE(size.width(), kBound);
      EXPECT_GE(size.height(), 0);
      EXPECT_LE(size.height(), kBound);
      // Lets the resize and paint events of this placement run before the next one replaces it, so
      // their handling is tested too.
      uitest::pumpUntilIdle();
    }
    window->moveSizeTo(IRectangle(IPoint(12, 14), ISize(160, 90)));
    EXPECT_EQ(window->position(), IPoint(12, 14));
    EXPECT_EQ(window->size(), ISize(160, 90));
  }
}

// The start-up benchmark's hook: once per window, after the first pass has
// painted; a window gone first never calls back.
TEST_F(WindowTest, FirstPaintCallsBackOnceAfterThePaint) {
  IFrameWindow frame(300, nullptr, nullptr, IRectangle(IPoint(0, 0), ISize(120, 80)));
  Probe probe(301, &frame);
  frame.setClient(&probe);
  frame.show();
  int calls = 0;
  std::size_t paintsAtCall = 0;
  // Registered after show but before any pumping. The callback writes to locals by reference and
  // runs inside the pumpUntil below, while they are alive.
  uitest::whenFirstPainted(frame, [&] {
    ++calls;
    paintsAtCall = probe.paints.size();
  });
  ASSERT_TRUE(uitest::pumpUntil([&] { return calls > 0; }));
  // The number of paints was noted inside the callback, so at least one proves that the probe had
  // painted before the call.
  EXPECT_GE(paintsAtCall, 1u);
  EXPECT_EQ(uitest::pixelAt(probe, IPoint(0, 0)), IColor::red());

  // Forces another paint and waits for it, which gives the callback a chance to fire a second
  // time; the count must stay at 1.
  const std::size_t paintsBefore = probe.paints.size();
  probe.invalidate();
  ASSERT_TRUE(uitest::pumpUntil([&] { return probe.paints.size() > paintsBefore; }));
  uitest::pumpUntilIdle();
  EXPECT_EQ(calls, 1);

  // Declared outside the block so that it outlives the window, and a late callback would still
  // have a valid flag to set.
  bool goneCalled = false;
  {
    IFrameWindow gone(310, nullptr, nullptr, IRectangle(IPoint(0, 0), ISize(60, 40)));
    uitest::whenFirstPainted(gone, [&] { goneCalled = true; });
  }
  // Gives the event loop real work after the window is gone, so a callback left behind would have
  // an occasion to run.
  probe.invalidate();
  uitest::pumpUntilIdle();
  EXPECT_FALSE(goneCalled);
}

}  // namespace
