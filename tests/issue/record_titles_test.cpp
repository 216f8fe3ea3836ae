/*
 * Builds small issues in memory and checks the title that TitleAfterJump finds for a jump to a
 * label. Each case brings a function that adds its records to the writer. The shared test body
 * puts them between a leading hide-cursor record and a closing quit, builds the files, opens a
 * view on them and compares the title.
 */
#include "issue/record_titles.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "issue/issue_view.h"
#include "issue/writer.h"

namespace {

using issue::Byte;
using issue::Bytes;

// A screen of blanks with text written from column 1 of row 1.
Bytes ScreenWith(std::string_view text) {
  Bytes screen;
  // 2000 cells of a character and an attribute byte fill an 80 by 25 screen; longer text is cut.
  for (int cell = 0; cell < 2000; ++cell) {
    screen.push_back(cell < static_cast<int>(text.size()) ? static_cast<Byte>(text[cell])
                                                          : Byte{' '});
    screen.push_back(7);
  }
  return screen;
}

struct TitleCase {
  std::string Name;
  std::function<void(issue::IssueWriter&)> Records;  // what follows the label's own record
  std::string Label;
  std::string Expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name in place of the
// raw bytes.
void PrintTo(const TitleCase& c, std::ostream* os) {
  *os << c.Name;
}

class TargetTitles : public testing::TestWithParam<TitleCase> {};

TEST_P(TargetTitles, NameTheRecordAJumpShows) {
  const TitleCase& c = GetParam();
  issue::IssueWriter writer;
  writer.Label("T");
  writer.Record(issue::OpHideCursor);  // the label's record: the jump runs the one after
  // The hide-cursor record is record 1, so the first one added here is record 2, where a jump to a
  // missing label goes on.
  c.Records(writer);
  writer.Record(issue::OpQuit);
  const issue::IssueFiles files = writer.Build();
  const issue::IssueView view(files);
  EXPECT_EQ(issue::TitleAfterJump(view, c.Label), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TargetTitles,
    testing::Values(
        TitleCase{"ArticleFirstLineWithSomethingColoursOut",
                  [](issue::IssueWriter& w) {
                    // The blank lines are passed over, 3 and "4" vanish as a colour code, and the
                    // tab becomes three blanks.
                    w.Record(issue::OpList, std::string_view("\r\n   \r\n  \x03"
                                                             "4Hello\tworld  \r\nnext\x01T"));
                  },
                  "T", "Hello   world"},
        TitleCase{
            "TextFirstWrittenLine",
            [](issue::IssueWriter& w) { w.Record(issue::OpShowText, "\r\n  Dear reader\r\nmore"); },
            "T", "Dear reader"},
        TitleCase{"ScreenFirstEightWordsBoxLinesOut",
                  [](issue::IssueWriter& w) {
                    w.Record(issue::OpShowScreen,
                             ScreenWith("\xDA\xC4 one two three four five six seven eight nine"));
                  },
                  "T", "one two three four five six seven eight"},
        TitleCase{"MenuWithoutPictureHasNone",
                  [](issue::IssueWriter& w) { w.Record(issue::OpMenu, "NUL\r\nA ARTICLE\r\n"); },
                  "T", ""},
        TitleCase{"GotoOnTheWayIsFollowed",
                  [](issue::IssueWriter& w) {
                    // The title must come from beyond FAR's own record; "Near" would mean the goto
                    // was ignored.
                    w.Record(issue::OpGoto, "FAR\r");
                    w.Record(issue::OpShowText, "Near");
                    w.Label("FAR");
                    w.Record(issue::OpHideCursor);
                    w.Record(issue::OpShowText, "Far");
                  },
                  "T", "Far"},
        TitleCase{"QuitShowsNothing", [](issue::IssueWriter&) {}, "T", ""},
        TitleCase{"MissingLabelGoesOnAtRecordTwo",
                  [](issue::IssueWriter& w) { w.Record(issue::OpShowText, "Second"); }, "NOPE",
                  "Second"}),
    [](const testing::TestParamInfo<TitleCase>& param_info) { return param_info.param.Name; });

}  // namespace
