/*
 * Draws through presentation spaces and graphic contexts, then reads pixels and sizes back to see
 * what landed. The single-threaded drawing tests wrap a memory bitmap in a helper, draw through a
 * context on its space and compare single pixels or the whole picture. Two other tests set a
 * worker thread against the window thread: one shares a presentation space whose bitmap is
 * swapped, the other asks for repaints of a window. There an atomic flag ends the worker, and it
 * is joined before the shared objects go away. The last test loads bitmaps by id from the tables
 * that the fixture registers before each test.
 */
#include "UiTestApplication.h"

#include "platform/ui/IControls.h"
#include "platform/ui/IGraphics.h"
#include "platform/base/IHandlers.h"
#include "platform/ui/TestSeam.h"
#include "TestTables.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Owns three raw handles and releases them in its destructor, so one object must remain their sole
// owner. The members are initialised in declaration order, and ps is made from dc, so dc has to
// stay declared first.
struct MemoryPicture {
  explicit MemoryPicture(ISize size) : dc(DevOpenDC()), ps(GpiCreatePS(dc)), bitmap(GpiCreateBitmap(size.width(), size.height())) {
    GpiSetBitmap(ps, bitmap);
  }
  ~MemoryPicture() {
    // The space goes first, because it still has the bitmap selected and was created on the device
    // context.
    GpiDestroyPS(ps);
    GpiDeleteBitmap(bitmap);
    DevCloseDC(dc);
  }
  // Reads row by row from y = 0, so pixel (x, y) sits at index y * width + x: in a picture 40
  // wide, (5, 2) is entry 85. Equal vectors therefore mean equal colours at equal places.
  std::vector<IColor> pixels() const {
    std::vector<IColor> all;
    const ISize size = GpiQueryBitmapSize(bitmap);
    for (long y = 0; y < size.height(); ++y)
      for (long x = 0; x < size.width(); ++x) all.push_back(GpiQueryPel(ps, IPoint(x, y)));
    return all;
  }
  HDC dc;
  HPS ps;
  HBITMAP bitmap;
};

class GraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureApplication();
    registerTestTables();
  }
};

TEST_F(GraphicsTest, LinesAndBoxesLandOnThePlatformsPixels) {
  MemoryPicture picture(ISize(40, 20));
  IGraphicContext context(picture.ps);
  // The upper bounds of a filled rectangle are exclusive, so this covers x 0 to 39 and y 0 to 19,
  // the whole bitmap.
  WinFillRect(picture.ps, IRectangle(0, 0, 40, 20), IColor::black());
  context.setPenColor(IColor::red());
  IGLine(IPoint(0, 0), IPoint(39, 0)).drawOn(context);
  EXPECT_EQ(GpiQueryPel(picture.ps, IPoint(0, 0)), IColor::red());
  // Both end points belong to the line; 39 is the last column of the picture.
  EXPECT_EQ(GpiQueryPel(picture.ps, IPoint(39, 0)), IColor::red());
  EXPECT_EQ(GpiQueryPel(picture.ps, IPoint(0, 1)), IColor::black());
  IGLine(IPoint(5, 2), IPoint(5, 19)).drawOn(context);
  EXPECT_EQ(GpiQueryPel(picture.ps, IPoint(5, 19)), IColor::red());

  // A box covers both corners; the fill is inside the frame.
  context.setPenColor(IColor::yellow()).setFillColor(IColor::blue());
  IGRectangle(IRectangle(10, 5, 14, 9)).drawOn(context);
  EXPECT_EQ(GpiQueryPel(picture.ps, IPoint(10, 5)), IColor::yellow());
  EXPECT_EQ(GpiQueryPel(picture.ps, IPoint(14, 9)), IColor::yellow());
  EXPECT_EQ(GpiQueryPel(picture.ps, IPoint(12, 7)), IColor::blue());
  // Corner 14 is part of the frame, so column 15 is the first one outside and keeps the black
  // background.
  EXPECT_EQ(GpiQueryPel(picture.ps, IPoint(15, 9)), IColor::black());

  // A copy goes pixel for pixel, clipped to the source.
  MemoryPicture copy(ISize(40, 20));
  // The target is 23 rows high but the source has 20, so rows 20 to 22 have nothing to copy from.
  GpiBitBlt(copy.ps, picture.ps, IRectangle(0, 0, 40, 23), IPoint(0, 0));
  EXPECT_EQ(copy.pixels(), picture.pixels());
}

TEST_F(GraphicsTest, ExclusiveOrDrawingTwiceRestoresThePicture) {
  MemoryPicture picture(ISize(60, 30));
  IGraphicContext context(picture.ps);
  WinFillRect(picture.ps, IRectangle(0, 0, 60, 30), IColor::black());
  context.setPenColor(IColor::yellow());
  // Twenty lines, from (0, 0)-(59, 29) to (57, 0)-(2, 29), give a varied picture, so restoring it
  // proves more than restoring plain black would.
  for (long x = 0; x < 60; x += 3) IGLine(IPoint(x, 0), IPoint(59 - x, 29)).drawOn(context);
  const std::vector<IColor> before = picture.pixels();

  IGraphicBundle overlay;
  // Exclusive-or is its own inverse: a channel of 255 combined with 204 gives 51, and 51 combined
  // with 204 gives 255 again. This holds if each pass touches every pixel the same number of
  // times, frame and fill included.
  overlay.setMixMode(IGraphicBundle::exclusiveOr)
      .setPenColor(IColor::paleGray())
      .setFillColor(IColor::paleGray())
      .setPenType(IGraphicBundle::solid);
  context.setGraphicBundle(overlay);
  IGRectangle(IRectangle(5, 1, 40, 28)).drawOn(context);
  EXPECT_NE(picture.pixels(), before);
  // At height 15 the lines all pass between columns 28 and 31, so both points lie on black ground.
  // The first is inside the box and the second outside, which leaves the overlay as the reason
  // they differ.
  EXPECT_EQ(GpiQueryPel(picture.ps, IPoint(20, 15)) == GpiQueryPel(picture.ps, IPoint(50, 15)), false);
  IGRectangle(IRectangle(5, 1, 40, 28)).drawOn(context);
  EXPECT_EQ(picture.pixels(), before);

  // Just the pen changes here; the mix mode from the bundle stays in force. Both dashed lines must
  // start their pattern at the same phase, or the second would miss pixels the first had changed.
  context.setPenType(IGraphicBundle::shortDash).setPenColor(IColor::red());
  IGLine(IPoint(30, 1), IPoint(30, 28)).drawOn(context);
  IGLine(IPoint(30, 1), IPoint(30, 28)).drawOn(context);
  EXPECT_EQ(picture.pixels(), before);
}

// The waveform's case: a worker draws into a memory space while the window
// thread copies from it and swaps its bitmap.
TEST_F(GraphicsTest, AWorkerDrawsWhileTheWindowThreadCopiesAndSwapsTheBitmap) {
  // The handles are kept loose because the selected bitmap changes during the test; each one is
  // deleted through the handle that GpiSetBitmap gives back.
  HDC dc = DevOpenDC();
  HPS ps = GpiCreatePS(dc);
  GpiSetBitmap(ps, GpiCreateBitmap(200, 100));
  std::atomic<bool> stop{false};
  std::thread worker([&] {
    IGraphicContext context(ps);
    for (int round = 0; !stop.load(); ++round) {
      // As the waveform's render job does around its drawing.
      IWindow::desktopWindow()->setMousePointer(round % 2 ? ISystemPointerHandle::arrow : ISystemPointerHandle::wait);
      WinFillRect(ps, IRectangle(0, 0, 200, 100), IColor::black());
      context.setPenColor(round % 2 ? IColor::yellow() : IColor::red());
      // The lines run up to x = 199 even after the bitmap has become narrower, so drawing past its
      // right edge is covered too.
      for (long x = 0; x < 200; ++x) IGLine(IPoint(x, 0), IPoint(x, x % 100)).drawOn(context);
    }
  });
  IGraphicContext screen(ISize(200, 100));
  for (int i = 0; i < 200; ++i) {
    GpiBitBlt(screen.presSpaceHandle(), ps, IRectangle(0, 0, 200, 103), IPoint(0, 0));
    // Runs at i = 0, 20, up to 180: ten swaps, with widths falling from 200 to 191. The bitmap
    // taken out is deleted at once, although the worker may be in the middle of a drawing round.
    if (i % 20 == 0) GpiDeleteBitmap(GpiSetBitmap(ps, GpiCreateBitmap(200 - i / 20, 100)));
  }
  stop = true;
  // The worker uses ps until it returns, so the join has to come before the space is emptied and
  // destroyed.
  worker.join();
  IWindow::desktopWindow()->setMousePointer(ISystemPointerHandle::arrow);
  uitest::pumpUntilIdle();
  // Selecting null hands back the bitmap made at i = 180, which is 200 - 9 = 191 wide.
  HBITMAP last = GpiSetBitmap(ps, nullptr);
  EXPECT_EQ(GpiQueryBitmapSize(last), ISize(191, 100));
  GpiDeleteBitmap(last);
  GpiDestroyPS(ps);
  DevCloseDC(dc);
}

// The waveform's render job marks its view for repainting from a worker; the
// paints come on the window thread.
class CountingView : public IStaticText, public IPaintHandler {
 public:
  CountingView() : IStaticText(16302, nullptr, nullptr, IRectangle(IPoint(0, 0), ISize(200, 100))) { handleEventsFor(this); }
  ~CountingView() override { stopHandlingEventsFor(this); }
  int paints = 0;
  bool offThread = false;
  // Taken at construction, so the view must be created on the thread that later pumps its events.
  std::thread::id windowThread = std::this_thread::get_id();

 protected:
  bool paintWindow(IPaintEvent& event) override {
    ++paints;
    // Stays true once set, so a single paint on the wrong thread is still seen at the end of the
    // test.
    offThread = offThread || std::this_thread::get_id() != windowThread;
    event.clearBackground(IColor::green());
    return true;
  }
};

TEST_F(GraphicsTest, AWorkerMayMarkAWindowForRepainting) {
  CountingView view;
  view.show();
  uitest::pumpUntilIdle();
  view.paints = 0;
  std::atomic<bool> stop{false};
  std::thread worker([&] {
    for (int round = 0; round < 2000 && !stop.load(); ++round) {
      if (round % 2) view.invalidate();
      else view.invalidate(IRectangle(0, 0, 50, 50));
    }
  });
  // The window thread keeps painting and resizing meanwhile.
  for (int i = 0; i < 50; ++i) {
    // Widths cycle through 200 to 206, so each step is a real change of size.
    view.sizeTo(ISize(200 + i % 7, 100));
    uitest::pumpUntilIdle();
  }
  stop = true;
  worker.join();
  view.paints = 0;
  // The join completes the request before the next check, and no events are pumped in between, so
  // a count above zero would mean a paint made directly by invalidate.
  std::thread([&] { view.invalidate(); }).join();
  EXPECT_EQ(view.paints, 0);  // never painted at once
  EXPECT_TRUE(uitest::pumpUntil([&] { return view.paints > 0; }));
  EXPECT_FALSE(view.offThread);
  EXPECT_EQ(uitest::pixelAt(view, IPoint(10, 10)), IColor::green());
}

// The registered tables' pictures (the program's own are checked with its tables).
TEST_F(GraphicsTest, ResourceBitmapsHaveTheirSizes) {
  struct Case {
    unsigned long id;
    ISize size;
  };
  for (const Case c : {Case{1, {40, 32}}, Case{10, {40, 32}}, Case{11, {16, 15}}, Case{16, {16, 15}},
                       Case{15251, {20, 17}}, Case{15254, {20, 17}}, Case{15260, {40, 32}}, Case{15262, {40, 32}}}) {
    HBITMAP bitmap = GpiLoadBitmap(c.id);
    // Stops the test here, since the size query and the delete below need a real bitmap.
    ASSERT_NE(bitmap, nullptr) << c.id;
    EXPECT_EQ(GpiQueryBitmapSize(bitmap), c.size) << c.id;
    GpiDeleteBitmap(bitmap);
  }
  // Bitmaps 7 and 8 are arrays: 20 × 15, or 40 × 30 on desktops 1024 wide and more.
  HBITMAP array = GpiLoadBitmap(7);
  const ISize size = GpiQueryBitmapSize(array);
  EXPECT_EQ(size, IWindow::desktopWindow()->size().width() >= 1024 ? ISize(40, 30) : ISize(20, 15));
  GpiDeleteBitmap(array);
  // An id without a bitmap is answered with null.
  EXPECT_EQ(GpiLoadBitmap(17), nullptr);
}

}  // namespace
