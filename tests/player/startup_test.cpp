// Start-up, banner, issue check, the main loop's dispatch and shutdown, played
// in-process on generated issues.
#include <gtest/gtest.h>

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "issue/writer.h"
#include "support/fixture.h"

namespace {

using issue::IssueWriter;
using testing_support::RunIssue;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::TempDir;
namespace fs = std::filesystem;

// The smallest issue that ends by itself: its one record quits, so a run needs no keys and its
// last frame is the exit frame.
IssueWriter QuitAtOnce() {
  IssueWriter w;
  w.Record(issue::OpQuit);
  return w;
}

TEST(Startup, BannerIsWrittenAtTheCursorAboveTheIssueCheck) {
  TempDir dir;  // no issue files at all
  const RunResult run = testing_support::RunInProcess(dir, {});
  EXPECT_EQ(run.ExitCode, 0);
  // The run ends at the failed check without waiting for a key, so the banner and the message
  // share the one frame.
  ASSERT_EQ(run.Frames.size(), 1u);
  EXPECT_EQ(run.LastRow(1), std::string(80, ' '));
  EXPECT_EQ(run.LastRow(2), std::string(80, '\xDF'));
  // Both texts are padded to the full 80 columns: 37 characters and 43 spaces here, 46 and 34 in
  // the next row. A change of wording must change its count of spaces too.
  EXPECT_EQ(run.LastRow(3), " The Quendral Magazine Software v1.10" + std::string(43, ' '));
  EXPECT_EQ(run.LastRow(4),
            " (C) Quendral Publishing. All rights reserved." + std::string(34, ' '));
  EXPECT_EQ(run.LastRow(5), std::string(80, '\xDC'));
  // The colour is sampled in the first and last columns, which shows that it reaches both edges
  // and is not limited to the text.
  for (int row = 2; row <= 5; ++row) {
    EXPECT_EQ(RunResult::Attr(run.Last(), 1, row), 0x1F);
    EXPECT_EQ(RunResult::Attr(run.Last(), 80, row), 0x1F);
  }
  // The message has 23 characters; the 24th compared is a blank, so nothing follows it directly.
  EXPECT_EQ(run.LastRow(6).substr(0, 24), "QUENDRAL.ND1 Not Found. ");
  EXPECT_EQ(RunResult::Attr(run.Last(), 1, 6), 0x0F);
  EXPECT_EQ(run.Last().CursorRow, 7);
  EXPECT_EQ(run.Last().CursorShape, 0x0607);  // nothing shut down
}

TEST(Startup, MissingFilesAreReportedInOrder) {
  struct Case {
    std::vector<std::string> Present;
    std::string Message;
  };
  // The first case lacks QUENDRAL.DAT as well, yet names only QUENDRAL.ND1. Together the cases fix
  // the order of the check: ND1, NDX, DAT.
  const Case cases[] = {
      {{"QUENDRAL.NDX"}, "QUENDRAL.ND1 Not Found."},
      {{"QUENDRAL.ND1", "QUENDRAL.DAT"}, "QUENDRAL.NDX Not Found."},
      {{"QUENDRAL.ND1", "QUENDRAL.NDX"}, "QUENDRAL.DAT Not Found."},
  };
  for (const auto& c : cases) {
    TempDir dir;
    // Empty files are enough here, because the run ends at the missing name before their contents
    // matter.
    for (const auto& name : c.Present) issue::WriteFile(dir / name, {});
    const RunResult run = testing_support::RunInProcess(dir, {});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.LastRow(6).substr(0, c.Message.size()), c.Message);
    EXPECT_EQ(run.LastRow(7), std::string(80, ' ')) << "only one message";
  }
}

TEST(Startup, SnowSwitch) {
  struct Case {
    std::vector<std::string> Arguments;
    bool Snow;
  };
  // The switch is a dash or a slash and one S in either case, as a whole argument in any position.
  // A longer argument does not count, even if all it adds is a space.
  const Case cases[] = {
      {{}, false},
      {{"-S"}, true},
      {{"/s"}, true},
      {{"-s"}, true},
      {{"a", "b", "-S"}, true},
      {{"-SNOW"}, false},
      {{"S"}, false},
      {{"-S "}, false},
      {{"-S", "/S"}, true},
      {{"-Sxxxxxxxxxx"}, false},
  };
  for (const auto& c : cases) {
    RunOptions options;
    options.Arguments = c.Arguments;
    const RunResult run = RunIssue(QuitAtOnce(), options);
    EXPECT_EQ(run.Last().Snow, c.Snow) << ::testing::PrintToString(c.Arguments);
  }
}

TEST(Startup, QuitRecordShutsDownCleanly) {
  // Temporary files left over, in any spelling; the second set lacks one of the three.
  const std::vector<std::vector<std::string>> left_over = {
      {"QUENDRAL.$$$", "quendral.$$1", "QUENDRAL.FMT"}, {"quendral.$$1", "Quendral.Fmt"}};
  for (const auto& names : left_over) {
    TempDir dir;
    for (const std::string& name : names) issue::WriteFile(dir / name, issue::ToBytes("old"));
    IssueWriter w;
    // Hiding the cursor first gives the shape check below its meaning: 0x0607 at the end must then
    // come from the shutdown.
    w.Record(issue::OpHideCursor);
    w.Record(issue::OpQuit);
    // The run plays in the directory that already holds the old files, so the shutdown has
    // something to erase.
    const RunResult run = RunIssue(w, {}, &dir);
    EXPECT_EQ(run.ExitCode, 0);
    ASSERT_EQ(run.Frames.size(), 1u);
    EXPECT_EQ(run.Last().Reason, pc::FrameReason::Exit);
    EXPECT_EQ(*run.Last().ExitCode, 0);
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(run.LastRow(row), std::string(80, ' '));
    EXPECT_EQ(RunResult::Attr(run.Last(), 40, 12), 0x0F);
    EXPECT_EQ(run.Last().CursorShape, 0x0607);
    EXPECT_EQ(run.Last().CursorColumn, 1);
    EXPECT_EQ(run.Last().CursorRow, 1);
    for (const std::string& name : names) EXPECT_FALSE(dir.Has(name)) << name;
    // Only the temporary files go; the issue's own script must survive the shutdown.
    EXPECT_TRUE(dir.Has("QUENDRAL.DAT"));
  }
}

TEST(MainLoop, RecordsWithoutAnActionArePassedOver) {
  IssueWriter w;
  for (int op : {0, 13, 15, 17, 99, 255})
    w.Record(static_cast<issue::Byte>(op), std::string_view("data"));
  // The other quit opcode ends this run, so the test also shows that it works like OpQuit.
  w.Record(issue::OpQuitAlt);
  const RunResult run = RunIssue(w, {});
  EXPECT_EQ(run.ExitCode, 0);
  // The one frame is that of the exit; a record that waited for a key would have added another.
  EXPECT_EQ(run.Frames.size(), 1u);
}

TEST(MainLoop, PauseWritesItsLineAndLeavesTheKeyForTheNextWait) {
  IssueWriter w;
  w.Record(issue::OpClearScreen);
  w.Record(issue::OpPause);
  w.Record(issue::OpWaitKey);  // takes the key left waiting at once
  w.Record(issue::OpQuit);
  const RunResult run = RunIssue(w, testing_support::Keys("X"));
  EXPECT_EQ(run.ExitCode, 0);
  // The single key X serves both records: the pause waits for it and leaves it, and the wait after
  // it takes it without a frame of its own. That makes one wait frame and one exit frame.
  ASSERT_EQ(run.Frames.size(), 2u);
  EXPECT_EQ(run.Frames[0].Reason, pc::FrameReason::Wait);
  EXPECT_EQ(RunResult::Row(run.Frames[0], 1).substr(0, 32), "Strike any key when ready . . . ");
  // The line is ended before the wait, so the cursor already stands at the start of row 2.
  EXPECT_EQ(run.Frames[0].CursorRow, 2);
  EXPECT_EQ(run.Frames[0].CursorColumn, 1);
}

TEST(MainLoop, HelpScreenAndListFrameRecordsReadExactly4000Bytes) {
  TempDir dir;
  IssueWriter w;
  const auto frame = issue::FilledScreen('F', 0x1E);
  // The declared lengths, 0 and 7, are far from the 4000 bytes that follow (25 rows of 80 cells,
  // two bytes each). A reader that trusted them would not get the whole picture.
  w.RecordWithLength(issue::OpSetHelpScreen, 0, issue::FilledScreen('H', 0x4F));
  w.RecordWithLength(issue::OpSetListFrame, 7, frame);
  w.Record(issue::OpWaitKey);
  w.Record(issue::OpQuit);
  // F1 opens the help screen from the wait, X leaves it and Y ends the wait, so frames 0, 1 and 2
  // show the screen before, during and after the help.
  const RunResult run = RunIssue(w, testing_support::Keys("F1 X Y"), &dir);
  EXPECT_EQ(run.ExitCode, 0);
  ASSERT_GE(run.Frames.size(), 2u);
  EXPECT_EQ(RunResult::Row(run.Frames[0], 7).substr(0, 32), "Initializing ... Please Wait ...");
  EXPECT_EQ(RunResult::Row(run.Frames[1], 1), std::string(80, 'H'));  // F1 shows it
  EXPECT_EQ(RunResult::Row(run.Frames[2], 7).substr(0, 12), "Initializing");
}

// The screens a run leaves behind are not the next run's: it starts from zero bytes, as
// the first run of a process does.
TEST(MainLoop, ARunStartsFromZeroScreensWhateverTheRunBeforeLeft) {
  IssueWriter first;
  first.Record(issue::OpSetHelpScreen, issue::FilledScreen('H', 0x4F));
  first.Record(issue::OpShowScreen, issue::FilledScreen('W', 0x1E));
  first.Record(issue::OpQuit);
  // This must succeed before the second run can prove anything: it is what fills the help and
  // picture screens with bytes that could leak.
  ASSERT_EQ(RunIssue(first, testing_support::Keys("X")).ExitCode, 0);
  IssueWriter second;
  const auto picture = issue::FilledScreen('P', 0x1E);
  // 320 bytes are two rows of 80 cells at two bytes each; the rows below show whatever the screen
  // memory held before.
  second.Record(issue::OpShowScreen, std::span(picture).first(320));  // rows 1 and 2
  second.Record(issue::OpQuit);
  const RunResult run = RunIssue(second, testing_support::Keys("F1 X Y"));
  ASSERT_GE(run.Frames.size(), 2u);
  EXPECT_EQ(RunResult::Row(run.Frames[0], 2), std::string(80, 'P'));
  // The expected characters are zero bytes, not spaces, which tells untouched memory from a
  // cleared screen.
  EXPECT_EQ(RunResult::Row(run.Frames[0], 3), std::string(80, '\0'));  // not the W screen
  EXPECT_EQ(RunResult::Row(run.Frames[1], 1), std::string(80, '\0'));  // F1: no help screen
}

TEST(MainLoop, ListFrameFileHoldsTheFrame) {
  TempDir dir;
  IssueWriter w;
  const auto frame = issue::FilledScreen('F', 0x1E);
  w.Record(issue::OpSetListFrame, frame);
  w.Record(issue::OpWaitKey);
  w.Record(issue::OpQuit);
  // A finished run would erase QUENDRAL.FMT, so the key script is left empty to keep the file for
  // the comparison.
  RunIssue(w, testing_support::Keys(""), &dir);  // ends at the wait: no shutdown
  EXPECT_EQ(dir.Read("QUENDRAL.FMT"), std::string(frame.begin(), frame.end()));
}

TEST(MainLoop, CursorRecords) {
  IssueWriter w;
  w.Record(issue::OpHideCursor);
  w.Record(issue::OpWaitKey);
  w.Record(issue::OpShowCursor);
  w.Record(issue::OpWaitKey);
  w.Record(issue::OpQuit);
  const RunResult run = RunIssue(w, testing_support::Keys("A B"));
  // Each wait gives a frame, so the hidden and the restored cursor are seen apart; the third frame
  // is the exit.
  ASSERT_EQ(run.Frames.size(), 3u);
  EXPECT_EQ(run.Frames[0].CursorShape, 0x2000);
  EXPECT_EQ(run.Frames[1].CursorShape, 0x0607);
}

}  // namespace
