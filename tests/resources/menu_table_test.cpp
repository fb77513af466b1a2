#include "resources/Resources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> texts(const IMenuItemTemplate* items, std::size_t count) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < count; ++i) out.push_back(std::to_string(items[i].id) + " " + items[i].text);
  return out;
}

TEST(ResourcesTest, PopUpMenusCarryTheirIdsAndTexts) {
  const IMenuTemplate* canvas = resources::findMenu(15795);
  ASSERT_NE(canvas, nullptr);
  ASSERT_EQ(canvas->count, 2u);
  EXPECT_EQ(texts(canvas->items[0].submenu, canvas->items[0].submenuCount),
            (std::vector<std::string>{"15796 ~Compact Disc 75 fps:", "15800 Smpte 2~4 fps", "15799 Smpte 2~5 fps",
                                      "15797 Smpte 3~0 fps", "15802 ~Hours/Mins/Seconds"}));
  EXPECT_EQ(canvas->items[1].id, 15803u);
  EXPECT_EQ(canvas->items[1].submenuCount, 6u);
  const IMenuTemplate* panel = resources::findMenu(16034);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(texts(panel->items, panel->count), (std::vector<std::string>{"16035 ~Open", "16036 ~Close"}));
  const IMenuTemplate* info = resources::findMenu(16115);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(texts(info->items, info->count),
            (std::vector<std::string>{"16116 Properties", "16117 Drive Space", "16118 Time"}));
  const IMenuTemplate* track = resources::findMenu(15006);
  ASSERT_NE(track, nullptr);
  EXPECT_EQ(texts(track->items, track->count), (std::vector<std::string>{"15007 ~Loop", "15008 ~Mute", "15009 ~Volume"}));
  EXPECT_EQ(resources::findMenu(15002), nullptr);
}

TEST(ResourcesTest, TheAcceleratorTableHasItsFiveKeys) {
  const IAccelTableTemplate* table = resources::findAccelTable(15001);
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->count, 5u);
  std::vector<unsigned short> commands;
  for (std::size_t i = 0; i < table->count; ++i) commands.push_back(table->entries[i].command);
  EXPECT_EQ(commands, (std::vector<unsigned short>{15062, 15065, 15066, 15061, 15063}));
  EXPECT_EQ(table->entries[3].flags, AF_VIRTUALKEY | AF_CONTROL);
  EXPECT_EQ(table->entries[1].key, VK_ENTER);
  for (unsigned long id : {1UL, 16UL, 15251UL, 15262UL}) EXPECT_NE(resources::findBitmap(id), nullptr) << id;
  EXPECT_NE(resources::findIcon(15000), nullptr);
}

}  // namespace
