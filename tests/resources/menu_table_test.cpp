/*
 * Checks the pop-up menu templates, the accelerator table and the presence of some bitmaps and the
 * program icon directly in the resource tables, with no window involved. Each find call yields a
 * pointer that is null for an unknown id, so the tests assert on it before reading through it.
 * Expected values use the named ids, which ties the tables to the constants the program uses.
 */
#include "resources/ResourceIds.h"
#include "resources/Resources.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

namespace command = ids::command;
using Items = std::vector<std::pair<unsigned long, std::string>>;

// Flattens one level of a menu into id and text pairs, so a whole menu is compared in one
// expectation that covers order, ids and texts. The text becomes a std::string, which makes the
// comparison go by content and not by pointer. A count of 0 gives an empty list and never touches
// the pointer.
Items items(const IMenuItemTemplate* items, std::size_t count) {
  Items out;
  for (std::size_t i = 0; i < count; ++i) out.emplace_back(items[i].id, items[i].text);
  return out;
}

TEST(ResourcesTest, PopUpMenusCarryTheirIdsAndTexts) {
  const IMenuTemplate* canvas = resources::findMenu(ids::menu::kControlCanvas);
  ASSERT_NE(canvas, nullptr);
  // Must hold before items[0] and items[1] are read below.
  ASSERT_EQ(canvas->count, 2u);
  EXPECT_EQ(items(canvas->items[0].submenu, canvas->items[0].submenuCount),
            (Items{{command::kTimeFormatCompactDisc, "~Compact Disc 75 fps:"},
                   {command::kTimeFormatSmpte24, "Smpte 2~4 fps"},
                   {command::kTimeFormatSmpte25, "Smpte 2~5 fps"},
                   {command::kTimeFormatSmpte30, "Smpte 3~0 fps"},
                   {command::kTimeFormatHoursMinutesSeconds, "~Hours/Mins/Seconds"}}));
  EXPECT_EQ(canvas->items[1].id, command::kZoomMenu);
  EXPECT_EQ(canvas->items[1].submenuCount, 6u);
  const IMenuTemplate* panel = resources::findMenu(ids::menu::kTrackPanel);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(items(panel->items, panel->count),
            (Items{{command::kTrackPanelOpen, "~Open"}, {command::kTrackPanelClose, "~Close"}}));
  const IMenuTemplate* info = resources::findMenu(ids::menu::kInfoBar);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(items(info->items, info->count),
            (Items{{command::kInfoBarProperties, "Properties"},
                   {command::kInfoBarDriveSpace, "Drive Space"},
                   {command::kInfoBarTime, "Time"}}));
  const IMenuTemplate* track = resources::findMenu(ids::menu::kTrack);
  ASSERT_NE(track, nullptr);
  EXPECT_EQ(items(track->items, track->count),
            (Items{{command::kTrackLoop, "~Loop"}, {command::kTrackMute, "~Mute"},
                   {command::kTrackVolume, "~Volume"}}));
  // A submenu's id names no menu resource.
  EXPECT_EQ(resources::findMenu(command::kFileMenu), nullptr);
}

TEST(ResourcesTest, TheAcceleratorTableHasItsFiveKeys) {
  const IAccelTableTemplate* table = resources::findAccelTable(ids::accelerators::kMain);
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->count, 5u);
  // The commands are gathered in table order, so the positions used below are fixed by this
  // comparison: entry 1 is Stop and entry 3 is Record.
  std::vector<unsigned short> commands;
  for (std::size_t i = 0; i < table->count; ++i) commands.push_back(table->entries[i].command);
  EXPECT_EQ(commands, (std::vector<unsigned short>{command::kControlPlay, command::kControlStop, command::kControlPause,
                                                   command::kControlRecord, command::kControlRewind}));
  // Equality, not a bit test: a further flag on the Record key would fail too.
  EXPECT_EQ(table->entries[3].flags, AF_VIRTUALKEY | AF_CONTROL);
  EXPECT_EQ(table->entries[1].key, VK_ENTER);
  for (unsigned long id : {ids::bitmap::kStop, ids::bitmap::kZoomRight, ids::bitmap::kToolBarView,
                           ids::bitmap::kToolBarPaste})
    EXPECT_NE(resources::findBitmap(id), nullptr) << id;
  EXPECT_NE(resources::findIcon(ids::icon::kProgram), nullptr);
}

}  // namespace
