// Text records through the console, and colour lines.
#include "lists/text_output.h"

#include <gtest/gtest.h>

#include "../pc/pc_fixture.h"
#include "issue/writer.h"
#include "support/fixture.h"

namespace {

using testing_support::RunResult;

TEST(ShowText, WritesEveryByteThroughTheConsole) {
  struct Case {
    std::string Text;
    int Row;
    int Column;
    std::string Expected;
  };
  // Row and Column count from 1 and say where Expected starts. Of 85 characters 80 fill row 1 and
  // five go on in row 2, with a blank behind them. The escape sequence shows as plain characters
  // and does not clear the screen.
  const Case cases[] = {
      {"AB\r\nC", 2, 1, "C"},
      {"AB\nC", 2, 3, "C"},  // a lone line feed keeps the column
      {"A\tB\x03"
       "C",
       1, 1,
       "A\tB\x03"
       "C"},  // TAB and 3 are glyphs here
      {"\x1B[2J", 1, 1, "\x1B[2J"},
      {std::string(85, 'x'), 2, 1, "xxxxx "},
  };
  for (const auto& c : cases) {
    issue::IssueWriter w;
    w.Record(issue::OpShowText, c.Text);
    // The wait gives a frame with the text still on the screen; the second frame comes at the
    // exit.
    w.Record(issue::OpWaitKey);
    w.Record(issue::OpQuit);
    const RunResult run = testing_support::RunIssue(w, testing_support::Keys("A"));
    ASSERT_EQ(run.Frames.size(), 2u);
    EXPECT_EQ(RunResult::Row(run.Frames[0], c.Row)
                  .substr(static_cast<std::size_t>(c.Column - 1), c.Expected.size()),
              c.Expected)
        << c.Text;
    EXPECT_EQ(RunResult::Attr(run.Frames[0], 1, 1), 0x0F);
  }
}

TEST(ShowText, EmptyTextLeavesABlackScreenAndScrollingLosesTheTop) {
  issue::IssueWriter w;
  w.Record(issue::OpShowText, "");
  w.Record(issue::OpWaitKey);
  std::string long_text;
  for (int i = 1; i <= 27; ++i) long_text += "line " + std::to_string(i) + "\r\n";
  w.Record(issue::OpShowText, long_text);
  w.Record(issue::OpWaitKey);
  w.Record(issue::OpQuit);
  const RunResult run = testing_support::RunIssue(w, testing_support::Keys("A B"));
  ASSERT_EQ(run.Frames.size(), 3u);
  EXPECT_EQ(RunResult::Row(run.Frames[0], 1), std::string(80, ' '));
  EXPECT_EQ(run.Frames[0].CursorColumn, 1);
  EXPECT_EQ(run.Frames[0].CursorRow, 1);
  EXPECT_EQ(RunResult::Row(run.Frames[1], 1).substr(0, 7), "line 4 ");
  EXPECT_EQ(RunResult::Row(run.Frames[1], 24).substr(0, 8), "line 27 ");
}

using ColourLineTest = PcTest;

TEST_F(ColourLineTest, CodesTabsAndTheLineEndMark) {
  struct Case {
    std::string Line;   // written from column 1 in light grey
    std::string Shown;  // columns 1.. afterwards
    std::vector<pc::Byte> Attributes;
    int CursorColumn;
  };
  // In the first case X is written in 07h, code 4 switches to yellow, Y lands in column 2 as 0Eh,
  // and 14 ends the line with the cursor in column 3. In the last case the first 14 past position
  // 1 ends the line, so CD is never written.
  const Case cases[] = {
      {"X\x03"
       "4Y\x0E",
       "XY",
       {0x07, 0x0E},
       3},
      {"X\x03"
       "AY\x0E",
       "XY",
       {0x07, 0x07},
       3},  // a code with a letter is dropped whole
      {"\x0E"
       "AB\x0E",
       "\x0E"
       "AB",
       {0x07, 0x07, 0x07},
       4},  // a 14 at position 1 shows
      {"A\tB\x0E", "A   B", {0x07, 0x07, 0x07, 0x07, 0x07}, 6},
      {"A\x03\x0E"
       "B\x0E",
       "AB",
       {0x07, 0x07},
       3},                                   // a code's second byte does not end it
      {"A\x03\x0E", "A ", {0x07, 0x07}, 2},  // a code over the final mark ends it
      {"\x03"
       "9R\x03"
       "0G\x0E"
       "Z",
       "RG ",
       {0x0C, 0x07, 0x07},
       3},
      {"AB\x0E"
       "CD\x0E",
       "AB  ",
       {0x07, 0x07},
       3},
  };
  for (const auto& c : cases) {
    Reset("");
    pc::TextColor(7);
    // A green background is set beforehand so that the black one checked below must come from
    // WriteColourLine itself.
    pc::TextBackground(2);
    // The span views the string's bytes without a copy, and c.Line outlives the call.
    quendral::WriteColourLine(
        std::span(reinterpret_cast<const pc::Byte*>(c.Line.data()), c.Line.size()));
    EXPECT_EQ(RowText(1).substr(0, c.Shown.size()), c.Shown) << c.Line;
    for (std::size_t i = 0; i < c.Attributes.size(); ++i) {
      EXPECT_EQ(AttrAt(static_cast<int>(i) + 1, 1), c.Attributes[i])
          << c.Line << " column " << i + 1;
    }
    EXPECT_EQ(pc::PC.Console.CursorColumn, c.CursorColumn) << c.Line;
    // Bits 4 to 6 of the attribute hold the background colour.
    EXPECT_EQ(pc::PC.Console.TextAttr & 0x70, 0) << "background black";
  }
}

TEST_F(ColourLineTest, TheColourTable) {
  // Indexed by the digit after byte 3: digit 4, for example, gives colour 14, yellow.
  const int expected[] = {7, 11, 8, 9, 14, 10, 2, 1, 15, 12};
  for (int digit = 0; digit <= 9; ++digit) {
    Reset("");
    const pc::Byte line[] = {3, static_cast<pc::Byte>('0' + digit), 'x', 14};
    quendral::WriteColourLine(line);
    EXPECT_EQ(AttrAt(1, 1), expected[digit]) << digit;
    // The line's end does not restore the colour, so a caller that wants light grey for the next
    // line must set it again.
    EXPECT_EQ(pc::PC.Console.TextAttr, expected[digit]) << "the colour holds after the line";
  }
}

}  // namespace
