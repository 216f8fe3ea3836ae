// The look of an attribute: all 256 attributes on each adapter, with and without colour,
// against the table in cell_looks.txt that every writer draws from.
#include "pc/cell_look.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct NamedLook {
  const char* Name;
  pc::ScreenLook Look;
};

// The names are also the section titles looked up in the table, so both must change together.
constexpr NamedLook Adapters[] = {
    {"colour blink", {}},
    {"colour bright background", {.BrightBackground = true}},
    {"mode 7", {.Monochrome = true}},
};

char Hex(int digit) {
  // The mask keeps the low four bits, so Hex(a) gives the second digit of a whole attribute: 4Fh
  // gives F.
  return "0123456789ABCDEF"[digit & 15];
}

std::string Cell(const pc::CellLook& c) {
  // White on blue that blinks reads "F1k.". Hidden wins over underline, as both share the last
  // place.
  return {Hex(c.Foreground), Hex(c.Background), c.Blinks ? 'k' : '.',
          c.Hidden ? 'h' : (c.Underline ? 'u' : '.')};
}

std::string Cell(const pc::PlainCellLook& c) {
  return {c.Bright ? 'B' : '.', c.Reverse ? 'R' : '.', c.Underline ? 'u' : '.',
          c.Blinks ? 'k' : '.', c.Hidden ? 'h' : '.'};
}

// Section name -> the 256 cells, attribute by attribute.
std::map<std::string, std::vector<std::string>> ReadTable() {
  std::ifstream in(std::string(QUENDRAL_PC_TEST_DIR) + "/cell_looks.txt");
  std::map<std::string, std::vector<std::string>> table;
  // Stays valid while sections are added, because a std::map does not move its elements.
  std::vector<std::string>* section = nullptr;
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with("[")) {
      // For "[mode 7]" the bracket is found at 7, so six characters from position 1 are taken.
      section = &table[line.substr(1, line.find(']') - 1)];
    } else if (section != nullptr && line.size() > 2 && line[1] == 'x') {
      // The row's leading digit is not read, so the rows must stand in ascending order for a
      // cell's index to equal its attribute.
      std::istringstream cells(line.substr(2));
      for (std::string cell; cells >> cell;) section->push_back(cell);
    }
  }
  return table;
}

TEST(CellLook, EveryAttributeOnEveryAdapterIsAsTheTableSays) {
  const auto table = ReadTable();
  // A file that cannot be opened yields an empty table and stops the test here.
  ASSERT_EQ(table.size(), 2 * std::size(Adapters)) << "cell_looks.txt is not read";
  for (const NamedLook& adapter : Adapters) {
    for (const bool colour : {true, false}) {
      const std::string name = colour ? adapter.Name : std::string("no colour, ") + adapter.Name;
      const auto section = table.find(name);
      ASSERT_NE(section, table.end()) << name;
      ASSERT_EQ(section->second.size(), 256u) << name;
      for (int a = 0; a < 256; ++a) {
        const auto attribute = static_cast<pc::Byte>(a);
        const std::string shown = colour ? Cell(pc::CellLookOf(attribute, adapter.Look))
                                         : Cell(pc::PlainCellLookOf(attribute, adapter.Look));
        EXPECT_EQ(shown, section->second[static_cast<std::size_t>(a)])
            << name << ", attribute " << Hex(a >> 4) << Hex(a) << "h";
      }
    }
  }
}

// Foreground 0 on backgrounds 1 to 6 is normal text on the monochrome adapter, as every
// other attribute but the four hidden ones and the reversed ones.
TEST(CellLook, MonochromeShowsDarkForegroundsOnDarkBackgroundsAsText) {
  for (int a = 0; a < 256; ++a) {
    // Keeps foregrounds 0 and 8, which differ just in the brightness bit.
    if ((a & 0x0F) != 0 && (a & 0x0F) != 8) continue;
    // The mask drops bit 7, so each background is tried with that bit clear and set.
    const int background = (a >> 4) & 7;
    if (background == 0 || background == 7) continue;
    const pc::CellLook look = pc::CellLookOf(static_cast<pc::Byte>(a), {.Monochrome = true});
    // 10h must give 7 and 18h must give 15.
    EXPECT_EQ(look.Foreground, (a & 8) != 0 ? 15 : 7) << a;
    EXPECT_EQ(look.Background, 0) << a;
    EXPECT_FALSE(look.Hidden) << a;
  }
}

TEST(CellLook, TheLookOfAFrameFollowsItsModeAndModeControl) {
  struct Case {
    const char* Name;
    int Mode;
    std::optional<pc::Byte> ModeControl;
    pc::ScreenLook Expected;
  };
  // 09h and 29h differ in bit 5 of the mode control port, which turns blinking on; with it clear,
  // attribute bit 7 brightens the background instead.
  const Case cases[] = {
      {"colour, port never written: blink", 3, std::nullopt, {}},
      {"colour, 09h: bright background", 3, 0x09, {.BrightBackground = true}},
      {"colour, 29h: blink", 3, 0x29, {}},
      {"mode 7 blinks whatever 3D8h got", 7, 0x09, {.Monochrome = true}},
  };
  for (const Case& c : cases) {
    pc::Frame frame;
    frame.Mode = c.Mode;
    frame.ModeControl = c.ModeControl;
    EXPECT_EQ(pc::LookOfFrame(frame), c.Expected) << c.Name;
  }
}

}  // namespace
