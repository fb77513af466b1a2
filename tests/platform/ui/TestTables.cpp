/*
 * Holds small tables of menus, accelerator keys and pictures, and registers four finder functions
 * over them. A finder takes an id and returns a pointer to an entry that lives as long as the
 * program, or null for an unknown id. Menus and keys are constant arrays, while the pictures are
 * built once as XPM text when pictures() is first called, which registration does itself.
 */
#include "TestTables.h"

#include "platform/ui/IResource.h"

#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Recent is a submenu with a null item list and a count of 0.
constexpr IMenuItemTemplate fileItems[] = {
    {MIS_TEXT, 0, 15013, "~New"},
    {MIS_TEXT, 0, 15014, "~Open..."},
    {MIS_SEPARATOR, 0, 0, ""},
    {MIS_SUBMENU | MIS_TEXT, 0, 15015, "~Recent", nullptr, 0},
    {MIS_SEPARATOR, 0, 0, ""},
    {MIS_TEXT, 0, 15033, "E~xit"},
};
constexpr IMenuItemTemplate editItems[] = {{MIS_TEXT, 0, 15052, "C~opy \t Ctrl+Ins"}};
constexpr IMenuItemTemplate playItems[] = {
    {MIS_TEXT, 0, 15061, "~Record \t Ctrl+Spacebar"},
    {MIS_TEXT, 0, 15066, "~Play \t Pause"},
};
constexpr IMenuItemTemplate optionItems[] = {{MIS_TEXT, 0, 15071, "~Loop"}};
constexpr IMenuItemTemplate helpItems[] = {
    {MIS_TEXT | MIS_SYSCOMMAND, 0, 32787, "Help ~index"},
    {MIS_SEPARATOR, 0, 0, ""},
    {MIS_TEXT, 0, 15101, "~About"},
};
// An entry keeps a bare pointer and a count, so the item arrays stand above it, and std::size
// keeps the counts right when items are added.
constexpr IMenuItemTemplate barItems[] = {
    {MIS_SUBMENU | MIS_TEXT, 0, 15002, "~File", fileItems, std::size(fileItems)},
    {MIS_SUBMENU | MIS_TEXT, 0, 15050, "~Edit", editItems, std::size(editItems)},
    {MIS_SUBMENU | MIS_TEXT, 0, 15060, "~Play", playItems, std::size(playItems)},
    {MIS_SUBMENU | MIS_TEXT, 0, 15070, "~Options", optionItems, std::size(optionItems)},
    {MIS_SUBMENU | MIS_TEXT, 0, 15100, "~Help", helpItems, std::size(helpItems)},
};
constexpr IMenuItemTemplate trackItems[] = {{MIS_TEXT, 0, 15007, "~Loop"}, {MIS_TEXT, 0, 15008, "~Mute"}};
constexpr IMenuTemplate menus[] = {{15001, barItems, std::size(barItems)}, {15006, trackItems, std::size(trackItems)}};

// Space is listed twice, and only the AF_CONTROL flag tells the two apart.
constexpr IAccelEntry keys[] = {
    {AF_VIRTUALKEY, VK_SPACE, 15062},
    {AF_VIRTUALKEY, VK_ENTER, 15065},
    {AF_VIRTUALKEY, VK_PAUSE, 15066},
    {AF_VIRTUALKEY | AF_CONTROL, VK_SPACE, 15061},
    {AF_VIRTUALKEY, VK_HOME, 15063},
};
constexpr IAccelTableTemplate accelTables[] = {{15001, keys, std::size(keys)}};

// A picture in XPM form: a block of one colour inside a two-pixel border of
// the tool bar's grey.
class Picture {
 public:
  Picture(int width, int height, const char* colour) {
    // The XPM header gives width, height, number of colours and characters per pixel, so a 20 by
    // 15 picture starts with 20 15 2 1.
    lines_.push_back(std::to_string(width) + " " + std::to_string(height) + " 2 1");
    lines_.push_back("g c #CCCCCC");
    lines_.push_back(std::string("b c ") + colour);
    for (int y = 0; y < height; ++y) {
      std::string row;
      // A 16 by 15 picture keeps a block of 12 by 11; at 4 pixels or fewer either way only border
      // would be left.
      for (int x = 0; x < width; ++x) row += x < 2 || y < 2 || x >= width - 2 || y >= height - 2 ? 'g' : 'b';
      lines_.push_back(row);
    }
    // Taken after the last line is in: a growing vector moves its strings, and a short string may
    // hold its characters within itself, so earlier pointers could dangle.
    for (const std::string& line : lines_) pointers_.push_back(line.c_str());
  }
  // A copy's pointers would still lead into the lines of the picture it came from.
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  const char* const* xpm() const { return pointers_.data(); }

 private:
  std::vector<std::string> lines_;
  std::vector<const char*> pointers_;
};

struct Pictures {
  std::map<unsigned long, IBitmapTemplate> bitmaps;
  IBitmapTemplate icon{};
  // Owns the text that the bitmap and icon templates point into, so it must live as long as they
  // do.
  std::vector<std::unique_ptr<Picture>> kept;

  const char* const* make(int width, int height, const char* colour) {
    kept.push_back(std::make_unique<Picture>(width, height, colour));
    return kept.back()->xpm();
  }

  Pictures() {
    const char* colours[] = {"#0000FF", "#00FF00", "#00FFFF", "#FF0000", "#FF00FF", "#FFFF00", "#000080", "#008000"};
    for (unsigned long id = 1; id <= 16; ++id) {
      // There are 8 colours, so ids 8 apart share one: 9 gives index 1, as id 1 does.
      const char* colour = colours[id % std::size(colours)];
      if (id == 7 || id == 8) bitmaps[id] = {id, make(20, 15, colour), make(40, 30, colour)};
      else if (id >= 11) bitmaps[id] = {id, make(16, 15, colour)};
      else bitmaps[id] = {id, make(40, 32, colour)};
    }
    for (unsigned long id : {15251UL, 15252UL, 15253UL, 15254UL})
      bitmaps[id] = {id, make(20, 17, colours[id % std::size(colours)])};
    for (unsigned long id : {15260UL, 15261UL, 15262UL}) bitmaps[id] = {id, make(40, 32, colours[id % std::size(colours)])};
    icon = {15000, make(32, 32, "#800000")};
  }
};

const Pictures& pictures() {
  // Built once even if several threads call at the same time, and never deleted, so pointers into
  // it hold until the program ends.
  static const Pictures* made = new Pictures;
  return *made;
}

const IMenuTemplate* findMenu(unsigned long id) {
  for (const IMenuTemplate& menu : menus)
    if (menu.id == id) return &menu;
  return nullptr;
}

const IAccelTableTemplate* findAccelTable(unsigned long id) {
  for (const IAccelTableTemplate& table : accelTables)
    if (table.id == id) return &table;
  return nullptr;
}

const IBitmapTemplate* findBitmap(unsigned long id) {
  const auto found = pictures().bitmaps.find(id);
  // The map does not change once built, so the entry's address stays valid.
  return found == pictures().bitmaps.end() ? nullptr : &found->second;
}

const IBitmapTemplate* findIcon(unsigned long id) { return id == pictures().icon.id ? &pictures().icon : nullptr; }

}  // namespace

void registerTestTables() {
  pictures();  // made before any thread loads a bitmap
  registerResourceTables({&findMenu, &findAccelTable, &findBitmap, &findIcon});
}
