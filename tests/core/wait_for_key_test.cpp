// Waiting for a key on a picture: the second-read rule, F1, Home and F10.
#include <gtest/gtest.h>

#include "issue/writer.h"
#include "support/fixture.h"

namespace {

using issue::IssueWriter;
using testing_support::RunIssue;
using testing_support::RunResult;

// A help screen of 'H', a picture of 'P', then the wait under test; after it a text
// record shows "AFTER" and waits; Home leads to the MAINMENU label's marker "MENU".
IssueWriter PictureIssue(issue::Byte waiting_opcode) {
  IssueWriter w;
  w.Record(issue::OpSetHelpScreen, issue::FilledScreen('H', 0x4F));  // 1
  w.Record(issue::OpGoto, issue::GotoData("START"));                 // 2
  w.Label("MAINMENU");
  w.Record(issue::OpShowText, std::string_view("MENU"));  // 3
  w.Record(issue::OpWaitKey);                             // 4
  w.Record(issue::OpQuit);                                // 5
  w.Label("START");
  w.Record(0);  // 6
  if (waiting_opcode == issue::OpShowScreen) {
    w.Record(issue::OpShowScreen, issue::FilledScreen('P', 0x1F));
  } else {
    w.Record(issue::OpShowText, std::string_view("PICTURE"));
    w.Record(waiting_opcode);
  }
  w.Record(issue::OpShowText, std::string_view("AFTER"));
  w.Record(issue::OpWaitKey);
  w.Record(issue::OpQuit);
  return w;
}

// What each frame shows: the first word of row 1, "H" for help and "P" for the picture.
std::vector<std::string> Screens(const RunResult& run) {
  std::vector<std::string> shown;
  for (const auto& f : run.Frames) {
    const std::string row = RunResult::Row(f, 1);
    shown.push_back(row[0] == 'H' || row[0] == 'P' ? std::string(1, row[0])
                                                   : row.substr(0, row.find(' ')));
  }
  return shown;
}

TEST(WaitForKey, KeysOnAPicture) {
  struct Case {
    const char* Keys;
    std::vector<std::string> Screens;  // every frame, the exit frame last
    int ExitCode;
  };
  const Case cases[] = {
      {"A Z", {"P", "AFTER", ""}, 0},
      {"F10", {"P", ""}, 0},                           // the run ends after the record
      {"Home Z", {"P", "MENU", ""}, 0},                // the label's own record runs next
      {"F1 A Z Y", {"P", "H", "P", "AFTER", ""}, 0},   // the key closing help is dropped
      {"F1 F1 A Z", {"P", "H", "P", "AFTER", ""}, 0},  // F1 closes help too
      {"; Z", {"P", "AFTER", ""}, 0},                  // semicolon alone sets nothing
      {"D Z", {"P", "AFTER", ""}, 0},
      {"G Z", {"P", "AFTER", ""}, 0},
      {"A,D", {"P", ""}, 0},  // D as a second code acts as F10
      {"A,G Z", {"P", "MENU", ""}, 0},
      {"A,; X Z Y", {"P", "H", "P", "AFTER", ""}, 0},
      {"Up Z", {"P", "AFTER", ""}, 0},
      {"PgDn Z", {"P", "AFTER", ""}, 0},
      {"F1 A,B,C Z Y", {"P", "H", "P", "AFTER", ""}, 0},  // all typed on the help is dropped
  };
  for (issue::Byte op : {issue::OpShowScreen, issue::OpWaitKey}) {
    for (const auto& c : cases) {
      const RunResult run = RunIssue(PictureIssue(op), testing_support::Keys(c.Keys));
      auto shown = Screens(run);
      shown.back() = "";  // the exit frame is the cleared screen
      EXPECT_EQ(shown, c.Screens) << c.Keys << " opcode " << int(op);
      EXPECT_EQ(run.ExitCode, c.ExitCode) << c.Keys;
    }
  }
}

TEST(WaitForKey, HelpBeforeAnyHelpRecordIsABlackScreen) {
  IssueWriter w;
  w.Record(issue::OpShowScreen, issue::FilledScreen('P', 0x1F));
  w.Record(issue::OpQuit);
  const RunResult run = RunIssue(w, testing_support::Keys("F1 A B"));
  ASSERT_EQ(run.Frames.size(), 4u);
  EXPECT_EQ(RunResult::Row(run.Frames[1], 1), std::string(80, '\0'));
  EXPECT_EQ(RunResult::Attr(run.Frames[1], 1, 1), 0);
  EXPECT_EQ(RunResult::Row(run.Frames[2], 1), std::string(80, 'P'));  // the picture is back
}

TEST(WaitForKey, PauseThenWaitTakesTheSameKey) {
  for (const char* keys : {"A Z", "F1 X Z Y"}) {
    IssueWriter w;
    w.Record(issue::OpSetHelpScreen, issue::FilledScreen('H', 0x4F));
    w.Record(issue::OpPause);
    w.Record(issue::OpWaitKey);
    w.Record(issue::OpShowText, std::string_view("AFTER"));
    w.Record(issue::OpWaitKey);
    w.Record(issue::OpQuit);
    const RunResult run = RunIssue(w, testing_support::Keys(keys));
    const auto shown = Screens(run);
    EXPECT_EQ(run.ExitCode, 0) << keys;
    if (std::string(keys) == "A Z") {
      ASSERT_EQ(shown.size(), 3u);  // the pause's key ended the wait at once
      EXPECT_EQ(shown[1], "AFTER");
    } else {
      ASSERT_EQ(shown.size(), 5u);
      EXPECT_EQ(shown[1], "H");  // F1 at the pause opens the help in the wait
      EXPECT_EQ(shown[3], "AFTER");
    }
  }
}

}  // namespace
