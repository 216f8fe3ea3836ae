// The screen writer, read back through a model terminal: what it shows, how few bytes it
// takes, and that no byte of video memory ever reaches the terminal as a control.
#include "frontends/terminal/screen_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <random>
#include <string>

#include "frontends/terminal/terminal_model.h"
#include "pc/cell_look.h"
#include "pc/cp437.h"

namespace {

using terminal::ColourDepth;
using terminal_test::TerminalModel;

// ANSI index of each PC colour: the two orders differ in blue/red and cyan/brown.
constexpr std::array<int, 16> AnsiOf = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

terminal::ScreenWriter Writer(ColourDepth depth = ColourDepth::Ansi16) {
  terminal::ScreenWriter w(terminal::MakeCaps(terminal::XtermCapStrings(), depth));
  w.SetTerminalSize(30, 100);
  return w;
}

pc::Frame Blank() {
  pc::Frame f;
  for (std::size_t i = 0; i < f.Video.size(); i += 2) {
    f.Video[i] = ' ';
    f.Video[i + 1] = 0x07;
  }
  return f;
}

void SetCell(pc::Frame& f, int column, int row, pc::Byte ch, pc::Byte attribute) {
  const auto offset = static_cast<std::size_t>(pc::CellOffset(column, row));
  f.Video[offset] = ch;
  f.Video[offset + 1] = attribute;
}

// Draws into the model and checks that every byte sent was a sequence the writer means.
std::string DrawInto(terminal::ScreenWriter& w, const pc::Frame& f, TerminalModel& model) {
  std::string out;
  w.Draw(f, out);
  model.Feed(out);
  EXPECT_TRUE(model.Errors().empty()) << model.Errors().front();
  return out;
}

// The model shows the frame's glyphs and colours (colour display, 16 colours).
void ExpectShows(const TerminalModel& model, const pc::Frame& f) {
  const bool blink_on = !f.ModeControl || (*f.ModeControl & 0x20) != 0;
  for (int row = 1; row <= pc::ScreenRows; ++row) {
    for (int column = 1; column <= pc::ScreenColumns; ++column) {
      const auto offset = static_cast<std::size_t>(pc::CellOffset(column, row));
      const pc::Byte ch = f.Video[offset];
      const pc::Byte attribute = f.Video[offset + 1];
      const auto& cell = model.At(row - 1, column - 1);
      ASSERT_EQ(cell.Glyph, pc::Cp437Glyph[ch]) << "cell " << column << "," << row;
      // What can be seen: no foreground on a blank, no background behind a full block.
      const bool ink = cell.Glyph != U' ';
      if (ink) {
        ASSERT_EQ(cell.Foreground, AnsiOf[attribute & 15]) << "cell " << column << "," << row;
        ASSERT_EQ(cell.Blink, blink_on && (attribute & 0x80) != 0);
      }
      const int background = blink_on ? (attribute >> 4) & 7 : attribute >> 4;
      if (ch != 0xDB) {
        ASSERT_EQ(cell.Background, AnsiOf[static_cast<std::size_t>(background)]);
      }
    }
  }
}

TEST(ScreenWriter, EveryByteShowsAsItsGlyphAndNeverAsAControl) {
  pc::Frame f = Blank();
  for (int i = 0; i < 2000; ++i) {
    SetCell(f, i % 80 + 1, i / 80 + 1, static_cast<pc::Byte>(i % 256),
            static_cast<pc::Byte>(i * 7));
  }
  // An issue's attempt at erasing the screen and setting the title, as raw bytes.
  const std::string hostile =
      "\x1b[2J\x1b]0;owned\x07\x9b"
      "31m\x1b"
      "c";
  for (std::size_t i = 0; i < hostile.size(); ++i) {
    SetCell(f, static_cast<int>(i) + 1, 25, static_cast<pc::Byte>(hostile[i]), 0x07);
  }
  auto w = Writer();
  TerminalModel model(30, 100);
  DrawInto(w, f, model);
  ExpectShows(model, f);
  EXPECT_EQ(model.RowText(24).substr(0, 4), "\xe2\x86\x90[");  // ESC as the glyph ←
}

// With bce, runs of blanks are erased (ECH, or EL on a terminal as wide as the picture);
// the terminal shows the same cells for fewer bytes. Without it, blanks are spaces.
TEST(ScreenWriter, BlankRunsAreErasedWhereTheTerminalErasesInColour) {
  pc::Frame menu = Blank();
  pc::Frame help = Blank();
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) SetCell(help, column, row, ' ', 0x4F);
  }
  for (int column = 20; column <= 30; ++column) SetCell(menu, column, 5, 'M', 0x1E);
  SetCell(help, 40, 12, 'H', 0x4E);
  SetCell(menu, 80, 25, ' ', 0x30);  // a blank in the very last cell
  for (const int columns : {80, 100}) {
    for (const bool bce : {true, false}) {
      SCOPED_TRACE(std::to_string(columns) + (bce ? " columns, bce" : " columns, no bce"));
      terminal::CapStrings strings = terminal::XtermCapStrings();
      strings.BackColourErase = bce;
      terminal::ScreenWriter w(terminal::MakeCaps(strings, ColourDepth::Ansi16));
      w.SetTerminalSize(30, columns);
      TerminalModel model(30, columns);
      std::size_t bytes = 0;
      for (const pc::Frame* f : {&menu, &help, &menu, &help}) {
        bytes += DrawInto(w, *f, model).size();
        ExpectShows(model, *f);
      }
      if (bce) {
        EXPECT_LT(bytes, 2000u);
      } else {
        EXPECT_GT(bytes, 4000u);
      }
    }
  }
}

TEST(ScreenWriter, SameFrameAgainSendsNothing) {
  auto w = Writer();
  TerminalModel model(30, 100);
  pc::Frame f = Blank();
  SetCell(f, 10, 10, 'A', 0x1E);
  DrawInto(w, f, model);
  EXPECT_EQ(DrawInto(w, f, model), "");
  f.CursorShape = 0x2000;
  EXPECT_EQ(DrawInto(w, f, model), "\x1b[?25l");
  EXPECT_EQ(DrawInto(w, f, model), "");
}

TEST(ScreenWriter, OneChangedCellSendsAFewBytes) {
  auto w = Writer();
  TerminalModel model(30, 100);
  pc::Frame f = Blank();
  f.CursorShape = 0x2000;
  DrawInto(w, f, model);
  SetCell(f, 40, 12, 'X', 0x07);
  const std::string out = DrawInto(w, f, model);
  // A move, the colour of the first ink on a blank screen, one byte.
  EXPECT_LE(out.size(), 14u) << testing::PrintToString(out);
  ExpectShows(model, f);
  SetCell(f, 41, 12, 'Y', 0x4E);  // next to the cursor, new colours
  EXPECT_LE(DrawInto(w, f, model).size(), 14u);
  ExpectShows(model, f);
}

// Many frames, each changing a few random cells, the mode control port, the cursor: after
// each, the terminal shows exactly the frame. Catches stale cursor or attribute tracking.
TEST(ScreenWriter, RandomChangesKeepTheTerminalInStep) {
  std::mt19937 random(1234);
  auto w = Writer();
  TerminalModel model(30, 100);
  pc::Frame f = Blank();
  for (int frame = 0; frame < 200; ++frame) {
    const int changes = static_cast<int>(random() % 40);
    for (int k = 0; k < changes; ++k) {
      const int start = static_cast<int>(random() % 2000);
      const int run = static_cast<int>(random() % 12);
      const auto attribute = static_cast<pc::Byte>(random());
      for (int c = start; c < std::min(2000, start + run); ++c) {
        SetCell(f, c % 80 + 1, c / 80 + 1, static_cast<pc::Byte>(random()), attribute);
      }
    }
    if (frame % 50 == 25) f.ModeControl = static_cast<pc::Byte>(frame % 100 == 25 ? 0x09 : 0x29);
    f.CursorColumn = static_cast<int>(random() % 80) + 1;
    f.CursorRow = static_cast<int>(random() % 25) + 1;
    f.CursorShape = random() % 3 == 0 ? 0x2000 : 0x0607;
    DrawInto(w, f, model);
    ExpectShows(model, f);
    if (HasFatalFailure()) return;
    EXPECT_EQ(model.CursorVisible(), f.CursorShape != 0x2000);
    if (model.CursorVisible()) {
      EXPECT_EQ(model.CursorRow(), f.CursorRow - 1);
      EXPECT_EQ(model.CursorColumn(), f.CursorColumn - 1);
    }
  }
}

TEST(ScreenWriter, BlinkBitBlinksUntilTheModeControlPortTurnsItIntoBrightBackground) {
  auto w = Writer();
  TerminalModel model(30, 100);
  pc::Frame f = Blank();
  SetCell(f, 1, 1, 'B', 0x9F);
  DrawInto(w, f, model);
  EXPECT_TRUE(model.At(0, 0).Blink);
  EXPECT_EQ(model.At(0, 0).Background, 4);  // PC blue
  f.ModeControl = 0x09;
  DrawInto(w, f, model);
  EXPECT_FALSE(model.At(0, 0).Blink);
  EXPECT_EQ(model.At(0, 0).Background, 12);  // PC light blue
}

TEST(ScreenWriter, ColourDepths) {
  struct DepthCase {
    ColourDepth Depth;
    pc::Byte Attribute;
    int Foreground, Background;
    bool Bold;
  };
  const DepthCase cases[] = {
      {ColourDepth::Ansi16, 0x6E, 11, 3, false},  // yellow on brown
      {ColourDepth::Ansi8, 0x1E, 3, 4, true},     // bright text as bold
      {ColourDepth::TrueColour, 0x6E, terminal_test::Rgb | 0xFFFF55, terminal_test::Rgb | 0xAA5500,
       false},
      {ColourDepth::None, 0x0F, terminal_test::DefaultColour, terminal_test::DefaultColour, true},
  };
  for (const auto& c : cases) {
    auto w = Writer(c.Depth);
    TerminalModel model(30, 100);
    pc::Frame f = Blank();
    SetCell(f, 1, 1, 'C', c.Attribute);
    DrawInto(w, f, model);
    const auto& cell = model.At(0, 0);
    EXPECT_EQ(cell.Foreground, c.Foreground) << static_cast<int>(c.Depth);
    EXPECT_EQ(cell.Background, c.Background) << static_cast<int>(c.Depth);
    EXPECT_EQ(cell.Bold, c.Bold) << static_cast<int>(c.Depth);
  }
}

TEST(ScreenWriter, MonochromeAttributes) {
  struct MonoCase {
    pc::Byte Attribute;
    char32_t Glyph;
    int Foreground, Background;
    bool Underline;
  };
  const MonoCase cases[] = {
      {0x07, U'M', 7, 0, false}, {0x0F, U'M', 15, 0, false}, {0x01, U'M', 7, 0, true},
      {0x70, U'M', 0, 7, false}, {0x00, U' ', 0, 0, false},  {0x88, U' ', 0, 0, false},
  };
  for (const auto& c : cases) {
    auto w = Writer();
    TerminalModel model(30, 100);
    pc::Frame f = Blank();
    f.Mode = 7;
    SetCell(f, 1, 1, 'M', c.Attribute);
    DrawInto(w, f, model);
    const auto& cell = model.At(0, 0);
    const int attribute = c.Attribute;
    EXPECT_EQ(cell.Glyph, c.Glyph) << attribute;
    if (c.Glyph != U' ') {  // a blank's foreground is not seen
      EXPECT_EQ(cell.Foreground, c.Foreground) << attribute;
    }
    EXPECT_EQ(cell.Background, c.Background) << attribute;
    EXPECT_EQ(cell.Underline, c.Underline) << attribute;
  }
}

TEST(ScreenWriter, WithoutColourHighlightsBecomeReverseAndBold) {
  struct NoColourCase {
    pc::Byte Attribute;
    bool Monochrome;
    bool Bold, Reverse, Underline;
    char32_t Glyph;
  };
  const NoColourCase cases[] = {
      {0x07, false, false, false, false, U'N'}, {0x70, false, false, true, false, U'N'},
      {0x1F, false, true, false, false, U'N'},  {0x11, false, false, false, false, U' '},
      {0x70, true, false, true, false, U'N'},   {0x09, true, true, false, true, U'N'},
  };
  for (const auto& c : cases) {
    auto w = Writer(ColourDepth::None);
    TerminalModel model(30, 100);
    pc::Frame f = Blank();
    f.Mode = c.Monochrome ? 7 : 3;
    SetCell(f, 1, 1, 'N', c.Attribute);
    DrawInto(w, f, model);
    const auto& cell = model.At(0, 0);
    const int attribute = c.Attribute;
    EXPECT_EQ(cell.Foreground, terminal_test::DefaultColour) << attribute;  // no colour at all
    EXPECT_EQ(cell.Background, terminal_test::DefaultColour) << attribute;
    EXPECT_EQ(cell.Bold, c.Bold) << attribute;
    EXPECT_EQ(cell.Reverse, c.Reverse) << attribute;
    EXPECT_EQ(cell.Underline, c.Underline) << attribute;
    EXPECT_EQ(cell.Glyph, c.Glyph) << attribute;
  }
}

// Every attribute on every adapter, with and without colour, shows as the PC's look of it
// says (pc/cell_look.h): colours, underline, blink, and cells with no glyph as blanks.
TEST(ScreenWriter, EveryAttributeShowsItsPcLook) {
  struct Adapter {
    const char* Name;
    int Mode;
    std::optional<pc::Byte> ModeControl;
    pc::ScreenLook Look;
  };
  const Adapter adapters[] = {
      {"colour blink", 3, std::nullopt, {}},
      {"colour bright background", 3, 0x09, {.BrightBackground = true}},
      {"mode 7", 7, std::nullopt, {.Monochrome = true}},
  };
  for (const Adapter& adapter : adapters) {
    for (const ColourDepth depth : {ColourDepth::Ansi16, ColourDepth::None}) {
      const bool colour = depth != ColourDepth::None;
      auto w = Writer(depth);
      TerminalModel model(30, 100);
      pc::Frame f = Blank();
      f.Mode = adapter.Mode;
      f.ModeControl = adapter.ModeControl;
      for (int a = 0; a < 256; ++a)
        SetCell(f, a % 80 + 1, a / 80 + 1, 'A', static_cast<pc::Byte>(a));
      DrawInto(w, f, model);
      for (int a = 0; a < 256; ++a) {
        const auto attribute = static_cast<pc::Byte>(a);
        const auto& cell = model.At(a / 80, a % 80);
        const std::string where = std::string(adapter.Name) + (colour ? "" : ", no colour") +
                                  ", attribute " + std::to_string(a);
        if (colour) {
          const pc::CellLook look = pc::CellLookOf(attribute, adapter.Look);
          EXPECT_EQ(cell.Glyph, look.Hidden ? U' ' : U'A') << where;
          if (!look.Hidden) {  // a blank's foreground and blink are not seen
            EXPECT_EQ(cell.Foreground, AnsiOf[look.Foreground]) << where;
            EXPECT_EQ(cell.Blink, look.Blinks) << where;
          }
          EXPECT_EQ(cell.Background, AnsiOf[look.Background]) << where;
          EXPECT_EQ(cell.Underline, look.Underline) << where;
          EXPECT_FALSE(cell.Bold || cell.Reverse) << where;
        } else {
          const pc::PlainCellLook look = pc::PlainCellLookOf(attribute, adapter.Look);
          EXPECT_EQ(cell.Glyph, look.Hidden ? U' ' : U'A') << where;
          EXPECT_EQ(cell.Foreground, terminal_test::DefaultColour) << where;
          EXPECT_EQ(cell.Background, terminal_test::DefaultColour) << where;
          if (!look.Hidden) {  // a blank's boldness and blink are not seen
            EXPECT_EQ(cell.Bold, look.Bright) << where;
            EXPECT_EQ(cell.Blink, look.Blinks) << where;
          }
          EXPECT_EQ(cell.Reverse, look.Reverse) << where;
          EXPECT_EQ(cell.Underline, look.Underline) << where;
        }
      }
    }
  }
}

TEST(ScreenWriter, CursorIsAnUnderlineWhereTheConsoleLeftIt) {
  auto w = Writer();
  TerminalModel model(30, 100);
  pc::Frame f = Blank();
  f.CursorColumn = 33;
  f.CursorRow = 7;
  DrawInto(w, f, model);
  EXPECT_TRUE(model.CursorVisible());
  EXPECT_EQ(model.CursorStyle(), 4);
  EXPECT_EQ(model.CursorRow(), 6);
  EXPECT_EQ(model.CursorColumn(), 32);
}

TEST(ScreenWriter, ForgetRedrawsEverything) {
  auto w = Writer();
  TerminalModel model(30, 100);
  pc::Frame f = Blank();
  SetCell(f, 5, 5, 'Q', 0x2A);
  DrawInto(w, f, model);
  w.Forget();
  TerminalModel fresh(30, 100);  // a terminal that lost its contents
  DrawInto(w, f, fresh);
  ExpectShows(fresh, f);
}

TEST(ScreenWriter, LeavingPutsTheCursorBelowThePicture) {
  auto w = Writer();
  TerminalModel model(30, 100);
  pc::Frame f = Blank();
  f.CursorShape = 0x2000;
  SetCell(f, 1, 25, 'L', 0x4F);
  DrawInto(w, f, model);
  model.Feed(w.LeaveBytes());
  EXPECT_TRUE(model.Errors().empty());
  EXPECT_EQ(model.CursorRow(), 25);
  EXPECT_EQ(model.CursorColumn(), 0);
  EXPECT_TRUE(model.CursorVisible());
  EXPECT_EQ(model.At(24, 0).Glyph, U'L');  // the picture stays
}

TEST(ScreenWriter, TooSmallTerminalGetsANoticeThenThePicture) {
  auto w = Writer();
  w.SetTerminalSize(20, 60);
  TerminalModel small(20, 60);
  std::string out;
  w.DrawTooSmall(out);
  small.Feed(out);
  EXPECT_TRUE(small.Errors().empty());
  EXPECT_NE((small.RowText(0) + small.RowText(1)).find("80x25"), std::string::npos);

  w.SetTerminalSize(30, 100);
  TerminalModel model(30, 100);
  pc::Frame f = Blank();
  SetCell(f, 80, 25, 'Z', 0x07);
  DrawInto(w, f, model);
  ExpectShows(model, f);
}

}  // namespace
