// Screen images on the adapter, screen files, and the console helpers.
#include "core/screens.h"

#include <gtest/gtest.h>

#include "../pc/pc_fixture.h"
#include "core/files.h"
#include "core/setup.h"
#include "core/strings.h"
#include "issue/writer.h"
#include "pc/program.h"

namespace {

using ScreensTest = PcTest;

// Fills a screen with a known pattern, sends it through the screen helpers and compares what lands
// in the simulated adapter, including its port counts, cursor and mode control. The fixture tests
// act on the shared pc::PC state, so InitScreen comes before the copies and file loads that depend
// on the chosen video segment. Calls expected to stop the program run inside HaltCode, which turns
// the halt into a number. The string helpers are checked apart, without the fixture.
pc::ScreenImage Pattern() {
  pc::ScreenImage image{};
  // The cast keeps the low 8 bits, so i = 20 gives 261, stored as 5. As 13 is odd, 256 bytes pass
  // before the values repeat, and a copy shifted by one byte fails the comparison.
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<pc::Byte>(i * 13 + 1);
  return image;
}

// Returns -1 when f comes back without halting, so a missing halt fails against the expected code.
int HaltCode(const std::function<void()>& f) {
  try {
    f();
  } catch (const pc::ProgramHalt& halt) {
    return halt.ExitCode;
  }
  return -1;
}

TEST_F(ScreensTest, ColourAdapterCopiesDuringRetraceWithTheDisplayOff) {
  quendral::InitScreen();
  pc::GotoXY(7, 9);
  const pc::Byte attr = pc::PC.Console.TextAttr;
  quendral::PutScreen(Pattern());
  EXPECT_EQ(pc::PC.Video.Memory, Pattern());
  EXPECT_EQ(pc::PC.Video.ModeControl, 0x09);
  EXPECT_EQ(pc::PC.Video.PortWrites, 2);  // 01h then 09h
  EXPECT_GE(pc::PC.Video.PortReads, 1);   // the retrace wait
  pc::ScreenImage back{};
  quendral::GetScreen(back);
  EXPECT_EQ(back, Pattern());
  // The counter runs on from the put: two writes there and two more for the get.
  EXPECT_EQ(pc::PC.Video.PortWrites, 4);
  EXPECT_EQ(pc::PC.Console.CursorColumn, 7);
  EXPECT_EQ(pc::PC.Console.CursorRow, 9);
  EXPECT_EQ(pc::PC.Console.TextAttr, attr);
}

TEST_F(ScreensTest, MonochromeIsAPlainCopyThatTouchesNoPort) {
  pc::PC.Video.Mode = pc::MonochromeTextMode;
  quendral::InitScreen();
  EXPECT_EQ(quendral::VideoSegment, 0xB000);
  // Set after InitScreen, which clears this flag in the colour test below; the plain copy must
  // follow from the mode even with the flag on.
  pc::PC.Console.CheckSnow = true;
  quendral::PutScreen(Pattern());
  pc::ScreenImage back{};
  quendral::GetScreen(back);
  EXPECT_EQ(back, Pattern());
  EXPECT_EQ(pc::PC.Video.PortReads + pc::PC.Video.PortWrites, 0);
  EXPECT_FALSE(pc::PC.Video.ModeControl.has_value());
}

TEST_F(ScreensTest, LoadScreenFile) {
  quendral::InitScreen();
  const auto image = Pattern();
  std::vector<pc::Byte> longer(image.begin(), image.end());
  longer.push_back(0xEE);
  issue::WriteFile(dir / "EXACT.SCR", std::vector<pc::Byte>(image.begin(), image.end()));
  issue::WriteFile(dir / "LONGER.SCR", longer);
  issue::WriteFile(dir / "SHORT.SCR", std::vector<pc::Byte>(image.begin(), image.end() - 1));
  quendral::LoadScreenFile("EXACT.SCR");
  EXPECT_EQ(pc::PC.Video.Memory, image);
  // Wipes the first load, so the next comparison can't pass on what it left behind.
  pc::ClrScr();
  quendral::LoadScreenFile("longer.scr");
  EXPECT_EQ(pc::PC.Video.Memory, image);
  EXPECT_EQ(HaltCode([] { quendral::LoadScreenFile("SHORT.SCR"); }), 100);
  EXPECT_EQ(HaltCode([] { quendral::LoadScreenFile("NONE.SCR"); }), 2);
}

TEST_F(ScreensTest, InitScreenSetsBrightWhiteAndKeepsTheScreen) {
  pc::GotoXY(3, 4);
  pc::PC.Console.CheckSnow = true;
  quendral::InitScreen();
  EXPECT_EQ(pc::PC.Console.TextAttr, 0x0F);
  EXPECT_FALSE(pc::PC.Console.CheckSnow);
  EXPECT_EQ(pc::PC.Console.CursorColumn, 3);
  EXPECT_EQ(pc::PC.Video.CursorShape, 0x0607);
  EXPECT_EQ(quendral::VideoSegment, 0xB800);
  quendral::HideCursor();
  EXPECT_EQ(pc::PC.Video.CursorShape, 0x2000);
  quendral::ShowCursor();
  EXPECT_EQ(pc::PC.Video.CursorShape, 0x0607);
}

TEST_F(ScreensTest, EraseIfExists) {
  issue::WriteFile(dir / "A.TMP", {});
  // A directory under the given name exists but can't be erased as a file, which must halt rather
  // than be ignored.
  std::filesystem::create_directory(dir / "D.TMP");
  quendral::EraseIfExists("MISSING.TMP");
  quendral::EraseIfExists("a.tmp");
  EXPECT_FALSE(dir.Has("A.TMP"));
  EXPECT_EQ(HaltCode([] { quendral::EraseIfExists("D.TMP"); }), 5);
}

TEST(Strings, SpacesRepeatUpperAndTrim) {
  using quendral::String255;
  EXPECT_EQ(quendral::Spaces(0).Length, 0);
  EXPECT_EQ(quendral::Spaces(-1).Length, 0);
  EXPECT_EQ(quendral::Spaces(62).View(), std::string(62, ' '));
  EXPECT_EQ(quendral::Spaces(300).Length, 255);
  EXPECT_EQ(quendral::RepeatChar(223, 80).View(), std::string(80, '\xDF'));
  auto s = [](std::string_view v) {
    String255 r;
    r.Assign(v);
    return r;
  };
  // The brace follows 'z' in ASCII and 82h lies outside it; both must pass unchanged.
  EXPECT_EQ(quendral::UpperCase(s("az AZ 09 {\x82}")).View(), "AZ AZ 09 {\x82}");
  EXPECT_EQ(quendral::TrimRight(s("")).View(), "");
  EXPECT_EQ(quendral::TrimRight(s("    ")).View(), "");
  EXPECT_EQ(quendral::TrimRight(s("  a b  ")).View(), "  a b");
  EXPECT_EQ(quendral::TrimRight(s("a\t")).View(), "a\t");
}

}  // namespace
