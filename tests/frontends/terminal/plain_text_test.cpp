// Plain text output: which of a frame's rows are new since the last text written.
#include "frontends/terminal/plain_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using terminal::PlainText;

// Each row starts at the left edge and the cells not given stay blank. A row must fit the screen
// width, or its tail lands in the row below.
pc::Frame Screen(const std::vector<std::string>& rows) {
  pc::Frame frame;
  for (std::size_t i = 0; i < frame.Video.size(); i += 2) {
    frame.Video[i] = ' ';
    frame.Video[i + 1] = 0x07;
  }
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      // Two bytes a cell, character first: with 80 columns, row 2, column 0 is at byte 320. The
      // attribute stays 0x07.
      frame.Video[(r * pc::ScreenColumns + c) * 2] = static_cast<pc::Byte>(rows[r][c]);
    }
  }
  return frame;
}

struct Step {
  std::vector<std::string> Rows;
  // Only what this step adds, not all the text so far.
  std::string Written;
};

struct PlainCase {
  // Also the test's name in the suite, so it must be unique and hold no spaces or punctuation.
  const char* Name;
  std::vector<Step> Steps;
};

class PlainTextCases : public testing::TestWithParam<PlainCase> {};

TEST_P(PlainTextCases, WritesWhatIsNew) {
  // One writer serves all the steps, since each result depends on the screen written before it.
  PlainText text(terminal::Utf8Glyphs());
  for (const Step& step : GetParam().Steps) {
    std::string out;
    text.Write(Screen(step.Rows), out);
    EXPECT_EQ(out, step.Written);
  }
}

// A line break comes before later text, not after it, so "c" appearing under "a" gives "\nc".
// Moving up one row writes just "\n26". When "a" gives way to a blank row the picture counts as
// new: its outer blank rows are dropped, but the one between "x" and "y" stays.
INSTANTIATE_TEST_SUITE_P(
    Rows, PlainTextCases,
    testing::Values(
        PlainCase{"SameScreenWritesNothing", {{{"a"}, "a"}, {{"a"}, ""}}},
        PlainCase{"TextInBlankRowsOnlyThoseRows", {{{"a"}, "a"}, {{"a", "", "c"}, "\nc"}}},
        PlainCase{"ScrolledUpOnlyTheRowsThatCameIn",
                  {{{"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11", "12", "13",
                     "14", "15", "16", "17", "18", "19", "20", "21", "22", "23", "24", "25"},
                    "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\n18\n19\n20\n21\n"
                    "22\n23\n24\n25"},
                   {{"2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11", "12", "13", "14",
                     "15", "16", "17", "18", "19", "20", "21", "22", "23", "24", "25", "26"},
                    "\n26"}}},
        PlainCase{"NewPictureWholeScreenBlankEdgesDropped",
                  {{{"a", "b"}, "a\nb"}, {{"", "x", "", "y"}, "\nx\n\ny"}}},
        PlainCase{"ControlBytesAsTheirGlyphs", {{{"\x01\x1b"}, "\u263A\u2190"}}}),
    [](const testing::TestParamInfo<PlainCase>& param) { return param.param.Name; });

// Choices follow the screen as key, two spaces, label. Control bytes in either become glyphs: key
// 1Bh shows as ← and 07h in a label as •.
TEST(PlainText, MenuChoicesAfterTheScreenAndAgainOnlyWhenNew) {
  PlainText text(terminal::Utf8Glyphs());
  pc::Frame frame = Screen({"MENU"});
  frame.Waiting.Place = pc::WaitPlace::Menu;
  frame.Waiting.ChoiceCount = 2;
  frame.Waiting.Choices[0].Key = 'R';
  frame.Waiting.Choices[0].Label.Assign(std::string_view("READING"));
  frame.Waiting.Choices[1].Key = 0x1b;
  frame.Waiting.Choices[1].Label.Assign(std::string_view("ODD\x07"));
  std::string out;
  text.Write(frame, out);
  EXPECT_EQ(out, "MENU\nR  READING\n\u2190  ODD\u2022");
  // Emptied so that the next check sees only what the second write adds.
  out.clear();
  text.Write(frame, out);  // the same wait again (after the help screen, say)
  EXPECT_EQ(out, "");
  // Finish supplies the line break that the last text still lacks.
  text.Finish(out);
  EXPECT_EQ(out, "\n");
}

}  // namespace
