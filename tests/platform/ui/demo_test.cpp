#include "TestTables.h"
#include "UiTestApplication.h"
#include "demo/DemoFrame.h"

#include "platform/ui/TestSeam.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Builds the demonstration frame and saves its picture, ui_demo.png in the
// test's folder, for a person to look at.
TEST(DemoTest, TheDemonstrationFrameShowsAndSavesItsPicture) {
  ensureApplication();
  registerTestTables();
  DemoFrame frame;
  frame.show();
  uitest::pumpUntilIdle();
  EXPECT_TRUE(uitest::findWindow(15752) != nullptr);
  EXPECT_FALSE(uitest::findWindow(15752)->isEnabled());
  ASSERT_TRUE(uitest::savePicture(frame, "ui_demo.png"));
  std::ifstream png("ui_demo.png", std::ios::binary);
  char signature[4] = {};
  png.read(signature, 4);
  EXPECT_EQ(std::string(signature + 1, 3), "PNG");
}

}  // namespace
