#include "tests/ui/ProgramApplication.h"
#include "ui/controls/ControlCanvas.h"
#include "ui/controls/InfoBar.h"

#include "platform/base/IProfile.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/TestSeam.h"
#include "resources/ResourceIds.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr unsigned long clientId = 15901;  // the test's own empty client

// The pictures are named after the window system they were taken on.
std::string pictureName(const std::string& what) {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  return what + "_" + (platform && *platform ? platform : "default") + ".png";
}

// A text fits the window that shows it, and the window lies inside its parent.
void expectWhole(IWindow& window, const std::string& text) {
  EXPECT_GT(window.size().width(), window.font().textWidth(text)) << text;
  EXPECT_LE(window.rect().right(), window.parent()->size().width()) << text;
}

// The control canvas and the info bar below an empty client, as the main
// frame shows them, with the longest texts they show in use; the pictures
// are saved for a person to look at.
TEST(PicturesTest, TheControlCanvasAndTheInfoBarShowEveryTextWhole) {
  ensureProgramApplication();
  std::remove("pictures.ini");
  IProfile profile("pictures.ini");
  IFrameWindow frame(ids::window::kMainFrame, IWindow::desktopWindow(), nullptr,
                     IRectangle(IPoint(50, 50), ISize(900, 240)), IFrameWindow::defaultStyle(), "Orvella");
  IStaticText client(clientId, &frame, &frame);
  frame.setClient(&client);
  ControlCanvas canvas(ids::window::kControlCanvas, &frame, &frame);
  InfoBar infoBar(ids::window::kInfoBar, &frame, &frame);
  infoBar.restore(&profile);
  infoBar.setFont(IFont("WarpSans", 9));
  infoBar.setBackgroundColor(IColor::paleGray());
  frame.addExtension(&infoBar, IFrameWindow::belowClient, infoBar.minimumSize().height(), IFrameWindow::thinLine);
  frame.addExtension(&canvas, IFrameWindow::belowClient, canvas.minimumSize().height());

  canvas.setTimeFormat(TimeFormat::smpte30);
  canvas.setSelBegin(IMMTime::fromMilliseconds(1000));
  canvas.setSelEnd(IMMTime::fromMilliseconds(1431655764));
  canvas.setSelLengthText(IMMTime::fromMilliseconds(1431654764));
  canvas.setViewBegin(IMMTime::fromMilliseconds(0));
  canvas.setViewEnd(IMMTime::fromMilliseconds(36000000));
  canvas.setViewLengthText(IMMTime::fromMilliseconds(36000000));
  canvas.setPosition(IMMTime::fromMilliseconds(36123999));
  infoBar.setField(InfoBarField::properties, "44100Hz - 16Bit - Stereo");
  infoBar.setField(InfoBarField::time, "10:02:03:29");
  infoBar.setField(InfoBarField::driveSpace, "1023.1048 MB free");
  infoBar.setMeter(99);
  frame.show();
  uitest::pumpUntilIdle();

  ASSERT_TRUE(uitest::savePicture(frame, pictureName("control_canvas_and_info_bar")));
  EXPECT_LE(canvas.windowWithId(ids::window::kTimeGrid)->rect().right(), canvas.size().width());
  IWindow& timeText = *canvas.windowWithId(ids::window::kTimeText);
  expectWhole(timeText, "10:02:03:29");
  auto& grid = static_cast<IMultiCellCanvas&>(*canvas.windowWithId(ids::window::kTimeGrid));
  for (unsigned long row = 2; row <= 3; ++row)
    for (unsigned long column = 2; column <= 4; ++column) {
      auto& field = static_cast<IEntryField&>(*grid.windowInCell(column, row));
      expectWhole(field, field.text());
    }
  for (unsigned long id : {ids::window::kPropertiesField, ids::window::kTimeField, ids::window::kDriveSpaceField}) {
    auto& field = static_cast<IEntryField&>(*infoBar.windowWithId(id));
    expectWhole(field, field.text());
  }
  frame.removeExtension(&canvas);
  frame.removeExtension(&infoBar);
  frame.setClient(nullptr);
}

}  // namespace
