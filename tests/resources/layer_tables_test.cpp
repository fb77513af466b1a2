/*
 * Reads the program's menu bar, accelerators and bitmaps back through the window layer and
 * compares them with literal ids, texts and sizes. The fixture registers the tables before each
 * test body, so the bodies can build a menu or load a bitmap from its id alone. The literal
 * numbers make a renumbered resource fail here even if its constant changed along with it.
 */
#include "resources/Resources.h"

#include "platform/ui/IApplication.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IGraphics.h"
#include "platform/ui/IMenu.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The program's own tables as the window layer shows them, once registered.
class LayerTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Static storage keeps the name and the null-terminated array alive after SetUp returns.
    static char name[] = "orvella_resources_test";
    static char* argv[] = {name, nullptr};
    IApplication::current().setArgs(1, argv);
    resources::registerWithLayer();
  }
};

std::vector<unsigned long> idsOf(const std::vector<IMenu::Item>& items) {
  std::vector<unsigned long> ids;
  for (const auto& item : items) ids.push_back(item.id);
  return ids;
}

TEST_F(LayerTablesTest, TheMenuBarCarriesTheProgramsIdsAndTexts) {
  IFrameWindow frame(15000, IWindow::desktopWindow(), nullptr, IRectangle(IPoint(100, 100), ISize(500, 300)),
                     IFrameWindow::defaultStyle() | IFrameWindow::icon, "Orvella");
  IMenuBar menu(15001, &frame);
  EXPECT_EQ(idsOf(menu.items()), (std::vector<unsigned long>{15002, 15040, 15050, 15060, 15070, 15100}));
  // Entries with id 0 hold places in the expected list too, so moving one fails the test as surely
  // as moving a command.
  EXPECT_EQ(idsOf(menu.items(15002)),
            (std::vector<unsigned long>{15013, 15014, 0, 15015, 0, 15030, 15031, 15032, 0, 15033}));
  EXPECT_TRUE(menu.items(15015).empty());
  EXPECT_EQ(menu.itemText(15052), "C~opy \t Ctrl+Ins");
  EXPECT_EQ(menu.itemText(15061), "~Record \t Ctrl+Spacebar");
  EXPECT_EQ(menu.itemText(15033), "E~xit");
  const auto help = menu.items(15100);
  // Stops the test on a wrong count, so that the indexes 0 and 2 below stay inside the vector.
  ASSERT_EQ(help.size(), 5u);
  EXPECT_TRUE(help[0].systemCommand);
  EXPECT_EQ(help[0].id, 32787u);
  EXPECT_FALSE(help[2].systemCommand);
  IAccelerator accelerator(15001, &frame);
  EXPECT_EQ(accelerator.commandFor(VK_PAUSE, AF_VIRTUALKEY), 15066u);
}

TEST_F(LayerTablesTest, TheProgramsBitmapsHaveTheirSizes) {
  struct Case {
    unsigned long id;
    ISize size;
  };
  for (const Case c : {Case{1, {40, 32}}, Case{10, {40, 32}}, Case{11, {16, 15}}, Case{16, {16, 15}},
                       Case{15251, {20, 17}}, Case{15254, {20, 17}}, Case{15260, {40, 32}}, Case{15262, {40, 32}}}) {
    HBITMAP bitmap = GpiLoadBitmap(c.id);
    // Ends the test at the first id that does not load, because the size query and the delete
    // below need a real handle.
    ASSERT_NE(bitmap, nullptr) << c.id;
    EXPECT_EQ(GpiQueryBitmapSize(bitmap), c.size) << c.id;
    GpiDeleteBitmap(bitmap);
  }
  // Bitmaps 7 and 8 are arrays: 20 × 15, or 40 × 30 on desktops 1024 wide and more.
  HBITMAP fastBack = GpiLoadBitmap(7);
  // The size is copied out before the handle is deleted.
  const ISize size = GpiQueryBitmapSize(fastBack);
  EXPECT_TRUE(size == ISize(20, 15) || size == ISize(40, 30));
  GpiDeleteBitmap(fastBack);
  EXPECT_EQ(GpiLoadBitmap(17), nullptr);
}

}  // namespace
