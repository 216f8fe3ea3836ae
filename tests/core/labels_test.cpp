// Label jumps: which record runs after a goto, the main-menu jump and a failed search.
#include <gtest/gtest.h>

#include <filesystem>

#include "issue/writer.h"
#include "support/fixture.h"

namespace {

using issue::Bytes;
using issue::IssueWriter;
using testing_support::RunIssue;
using testing_support::RunResult;

// Records that say which of them ran: a text record showing its name, then a wait.
void Marker(IssueWriter& w, const std::string& name) {
  w.Record(issue::OpShowText, name);
  w.Record(issue::OpWaitKey);
}

std::string Shown(const pc::Frame& frame) {
  const std::string row = RunResult::Row(frame, 1);
  return row.substr(0, row.find(' '));
}

// Record 1 waits, record 2 shows "TWO"; the goto under test is record 4; labels point at
// record 6 (shows "L") and its neighbour.
struct GotoCase {
  const char* Name;
  Bytes GotoData;
  std::vector<std::pair<std::string, int>> Labels;  // name, record
  std::string Shown;
};

TEST(Labels, GotoNamesAndTheRecordThatRunsNext) {
  auto data = [](std::string_view s) { return issue::ToBytes(s); };
  const GotoCase cases[] = {
      {"found: the record after the label's", data("MAINMENU\r\n"), {{"MAINMENU", 6}}, "L"},
      {"no byte 13: the last byte is dropped", data("MAINMENU"), {{"MAINMENU", 6}}, "TWO"},
      {"seven letters then match", data("MAINMENU"), {{"MAINMEN", 6}}, "L"},
      {"trailing spaces trimmed", data("MAINMENU  \r"), {{"MAINMENU", 6}}, "L"},
      {"leading space kept", data(" MAINMENU\r"), {{"MAINMENU", 6}}, "TWO"},
      {"case counts", data("mainmenu\r"), {{"MAINMENU", 6}}, "TWO"},
      {"first of two wins", data("X\r"), {{"X", 6}, {"X", 8}}, "L"},
      {"empty name matches length 0", data("\rMAINMENU"), {{"", 6}}, "L"},
      {"not found: record 2", data("NOPE\r"), {{"MAINMENU", 6}}, "TWO"},
      {"no labels at all", data("X\r"), {}, "TWO"},
      {"a 13 in the middle ends the name", data("AB\rCD\r"), {{"AB", 6}}, "L"},
  };
  for (const auto& c : cases) {
    IssueWriter w;
    w.Record(issue::OpWaitKey);           // 1
    Marker(w, "TWO");                     // 2, 3
    w.Record(issue::OpGoto, c.GotoData);  // 4
    w.Record(issue::OpQuit);              // 5: never reached by a jump
    w.Record(0);                          // 6: the label's own record
    Marker(w, "L");                       // 7, 8
    w.Record(issue::OpQuit);              // 9
    for (const auto& [name, record] : c.Labels) {
      w.RawLabel(record, w.OffsetOf(record), static_cast<issue::Byte>(name.size()), name);
    }
    // Keys: record 1, then the marker's wait, then the next marker's wait.
    const RunResult run = RunIssue(w, testing_support::Keys("A B C D"));
    ASSERT_GE(run.Frames.size(), 3u) << c.Name;
    EXPECT_EQ(Shown(run.Frames[1]), "TWO") << c.Name;
    EXPECT_EQ(Shown(run.Frames[2]), c.Shown) << c.Name;
  }
}

TEST(Labels, HomeRunsTheMainMenuLabelsOwnRecord) {
  IssueWriter w;
  w.Label("MAINMENU");
  Marker(w, "MENU");        // 1, 2
  w.Record(issue::OpQuit);  // 3
  const RunResult run = RunIssue(w, testing_support::Keys("Home A"));
  EXPECT_EQ(run.ExitCode, 0);
  ASSERT_EQ(run.Frames.size(), 3u);
  EXPECT_EQ(Shown(run.Frames[1]), "MENU");  // record 1 again: its own record
}

TEST(Labels, HomeWithoutAMainMenuLabelRunsRecord1) {
  IssueWriter w;
  Marker(w, "ONE");
  w.Record(issue::OpQuit);
  const RunResult run = RunIssue(w, testing_support::Keys("Home Home A"));
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Frames.size(), 4u);
}

TEST(Labels, LongAndOddEntries) {
  IssueWriter w;
  w.Record(issue::OpGoto, issue::GotoData("ABCDEFGHIJKLMNOPQRST"));  // 1
  w.Record(issue::OpQuit);                                           // 2
  w.Record(0);                                                       // 3
  Marker(w, "FOUND");                                                // 4, 5
  w.Record(issue::OpQuit);
  w.RawLabel(3, 0, 200, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");  // length above 20: its 20 bytes
  const RunResult run = RunIssue(w, testing_support::Keys("A"));
  ASSERT_EQ(run.Frames.size(), 2u);
  EXPECT_EQ(Shown(run.Frames[0]), "FOUND");
}

TEST(Labels, BrokenIndexEndsOnlyWhenASearchReachesIt) {
  for (bool reaches_end : {false, true}) {
    testing_support::TempDir dir;
    IssueWriter w;
    w.Record(issue::OpGoto, issue::GotoData(reaches_end ? "MISSING" : "FIRST"));
    w.Record(issue::OpQuit);
    w.Label("FIRST");
    w.Record(0);
    w.Record(issue::OpQuit);
    w.WriteTo(dir.Path());
    auto index = dir.Read("QUENDRAL.NDX");
    index += "broken";
    issue::WriteFile(dir / "QUENDRAL.NDX", issue::ToBytes(index));
    const RunResult run = testing_support::RunInProcess(dir, {});
    EXPECT_EQ(run.ExitCode, reaches_end ? 100 : 0);
  }
}

TEST(Labels, LabelRecordWithoutATableEntryIsError201) {
  IssueWriter w;
  w.Record(issue::OpGoto, issue::GotoData("FAR"));
  w.Record(issue::OpQuit);
  w.RawLabel(2147483647, 0, 3, "FAR");  // the record after it does not exist either
  EXPECT_EQ(RunIssue(w, {}).ExitCode, 201);
}

}  // namespace
