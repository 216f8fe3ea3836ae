// Record reading failures: each ends the program with its runtime error at the
// record that causes it, not before.
#include <gtest/gtest.h>

#include <filesystem>

#include "issue/writer.h"
#include "support/fixture.h"

namespace {

using issue::IssueWriter;
using testing_support::RunIssue;
using testing_support::RunResult;
using testing_support::TempDir;
namespace fs = std::filesystem;

// The first "Runtime error" line on the last frame.
std::string RuntimeError(const RunResult& run) {
  for (int row = 1; row <= 25; ++row) {
    const std::string text = run.LastRow(row);
    const auto at = text.find("Runtime error ");
    if (at != std::string::npos) return text.substr(at, text.find(" at ") - at);
  }
  return "";
}

IssueWriter WaitThen(const std::function<void(IssueWriter&)>& add) {
  IssueWriter w;
  w.Record(issue::OpWaitKey);
  add(w);
  return w;
}

TEST(Records, FailuresEndWithTheirErrorWhenTheRecordRuns) {
  struct Case {
    const char* Name;
    std::function<void(IssueWriter&)> Add;
    int ExitCode;
  };
  const Case cases[] = {
      {"data past the end", [](IssueWriter& w) { w.RecordWithLength(7, 100, issue::ToBytes("x")); },
       100},
      {"length above the buffer", [](IssueWriter& w) { w.RecordWithLength(7, 26301, {}); }, 201},
      {"length 2^31-1", [](IssueWriter& w) { w.RecordWithLength(7, 2147483647, {}); }, 201},
      {"running past the last record", [](IssueWriter& w) { w.Record(0); }, 201},
      {"negative offset",
       [](IssueWriter& w) {
         const int r = w.Record(issue::OpQuit);
         w.SetTableEntry(r, -5);
       },
       100},
      {"offset beyond the end",
       [](IssueWriter& w) {
         const int r = w.Record(issue::OpQuit);
         w.SetTableEntry(r, 1 << 30);
       },
       100},
      {"header cut short",
       [](IssueWriter& w) {
         w.Record(0);
         w.SetTableEntry(2, w.OffsetOf(2) + 3);
       },
       100},
      {"help screen short of 4000 bytes",
       [](IssueWriter& w) { w.Record(issue::OpSetHelpScreen, issue::ToBytes("short")); }, 100},
  };
  for (const auto& c : cases) {
    const RunResult run = RunIssue(WaitThen(c.Add), testing_support::Keys("A"));
    EXPECT_EQ(run.ExitCode, c.ExitCode) << c.Name;
    EXPECT_EQ(run.Frames.size(), 2u) << c.Name << ": the first record still ran";
    EXPECT_EQ(RuntimeError(run), "Runtime error " + std::to_string(c.ExitCode)) << c.Name;
    EXPECT_EQ(run.Last().CursorShape, 0x0607) << c.Name;
  }
}

TEST(Records, NegativeLengthsReadNothingAndZeroLengthSetsStillRead4000) {
  IssueWriter w;
  w.RecordWithLength(7 + 6, -1, {});  // opcode 13: no action, reads 0 bytes
  w.RecordWithLength(issue::OpSetHelpScreen, 0, issue::FilledScreen('h', 0x07));
  w.RecordWithLength(issue::OpShowScreen, -3, {});  // keeps what WorkScreen held: zeros
  w.Record(issue::OpQuit);
  const RunResult run = RunIssue(w, testing_support::Keys("F1 A B"));
  ASSERT_EQ(run.ExitCode, 0);
  ASSERT_GE(run.Frames.size(), 3u);
  EXPECT_EQ(RunResult::Row(run.Frames[0], 1), std::string(80, '\0'));
  EXPECT_EQ(RunResult::Row(run.Frames[1], 1), std::string(80, 'h'));
}

TEST(Records, RecordTableRules) {
  struct Case {
    const char* Name;
    int TableBytes;  // of the generated table, cut or padded
    int ExitCode;
  };
  // Three records: wait, wait, quit.
  const Case cases[] = {
      {"12 bytes fill three entries", 12, 0},
      {"10 bytes fill two, then end", 10, 100},
  };
  for (const auto& c : cases) {
    TempDir dir;
    IssueWriter w;
    w.Record(issue::OpWaitKey);
    w.Record(issue::OpWaitKey);
    w.Record(issue::OpQuit);
    w.WriteTo(dir.Path());
    fs::resize_file(dir / "QUENDRAL.ND1", static_cast<std::uintmax_t>(c.TableBytes));
    const RunResult run = testing_support::RunInProcess(dir, testing_support::Keys("A B"));
    EXPECT_EQ(run.ExitCode, c.ExitCode) << c.Name;
  }
}

TEST(Records, TooManyTableEntriesIsError201) {
  for (int records : {1632, 1633}) {
    IssueWriter w;
    w.Record(issue::OpQuit);
    for (int i = 1; i < records; ++i) w.Record(0);
    const RunResult run = RunIssue(w, {});
    EXPECT_EQ(run.ExitCode, records == 1632 ? 0 : 201) << records;
  }
}

TEST(Records, ReadOnlyIssueFileIsError5) {
  TempDir dir;
  IssueWriter w;
  w.Record(issue::OpQuit);
  w.WriteTo(dir.Path());
  fs::permissions(dir / "QUENDRAL.DAT", fs::perms::owner_read);
  const RunResult run = testing_support::RunInProcess(dir, {});
  EXPECT_EQ(run.ExitCode, 5);
  EXPECT_EQ(RuntimeError(run), "Runtime error 5");
}

TEST(Records, IssueFileThatIsADirectoryIsError5) {
  TempDir dir;
  IssueWriter w;
  w.Record(issue::OpQuit);
  w.WriteTo(dir.Path());
  fs::remove(dir / "QUENDRAL.NDX");
  fs::create_directory(dir / "QUENDRAL.NDX");
  EXPECT_EQ(testing_support::RunInProcess(dir, {}).ExitCode, 5);
}

}  // namespace
