// Key paths found by playing: an article straight from the main menu, one behind a pause, a
// submenu and a picture, one no key reaches; every script played again ends at its
// article's first page; and issues that loop or branch stop within the limits.
#include "tools/issue/key_paths.h"

#include <gtest/gtest.h>

#include "pc/frames.h"
#include "support/fixture.h"

namespace issue_tool {
namespace {

using issue::IssueWriter;
using testing_support::Keys;
using testing_support::RunIssue;

// Record 1 the list frame, 2 the title picture, 3 a pause, 5 the main menu, 7 an article,
// 9 a submenu (a line keyed by a small letter, which no key press chooses), 11 a picture,
// 12 the article behind it, 14 an article no menu leads to, 16 the quit.
IssueWriter Magazine() {
  IssueWriter w;
  w.Record(issue::OpSetListFrame, issue::FilledScreen(0xB0, 0x13));
  w.Record(issue::OpShowScreen, issue::FilledScreen(' ', 0x07, "Title"));
  w.Record(issue::OpPause);
  w.Label("MAINMENU");
  w.Record(0);
  w.Record(issue::OpMenu, issue::MenuData("NUL", {"A FIRST", "S SUB", "^ QUIT"}));
  w.Label("FIRST");
  w.Record(0);
  w.Record(issue::OpList, issue::ListData("First article\r\n", "MAINMENU"));
  w.Label("SUB");
  w.Record(0);
  w.Record(issue::OpMenu, issue::MenuData("NUL", {"b DEEP", "D DEEP", "^ MAINMENU"}));
  w.Label("DEEP");
  w.Record(0);
  w.Record(issue::OpShowScreen, issue::FilledScreen(' ', 0x07, "Picture"));
  w.Record(issue::OpList, issue::ListData("Deep article\r\n", "SUB"));
  w.Label("LOST");
  w.Record(0);
  w.Record(issue::OpList, issue::ListData("Lost article\r\n", "MAINMENU"));
  w.Label("QUIT");
  w.Record(0);
  w.Record(issue::OpQuit);
  return w;
}

TEST(KeyPaths, TheShortestKeysToEachScreenTheReaderWaitsAt) {
  // Home at the title picture is one key shorter than passing it and the pause.
  const IssueWriter w = Magazine();
  const KeyPaths paths = FindKeyPaths(w.Build());
  EXPECT_FALSE(paths.LimitReached);
  const std::pair<int, const char*> expected[] = {
      {2, ""}, {5, "Home"}, {7, "Home A"}, {9, "Home S"}, {11, "Home S D"}, {12, "Home S D Space"}};
  for (const auto& [record, keys] : expected) {
    const std::string* found = paths.Find(record);
    ASSERT_NE(found, nullptr) << "record " << record;
    EXPECT_EQ(*found, keys) << "record " << record;
  }
  EXPECT_EQ(paths.Find(14), nullptr) << "no menu leads to the lost article";
  EXPECT_EQ(paths.Scripts.size(), std::size(expected));
}

// Every article's script played again ends with the reader waiting at that article's first
// page (a long article: not its second).
TEST(KeyPaths, EachArticlesKeysPlayToItsFirstPage) {
  IssueWriter w;
  w.Record(issue::OpSetListFrame, issue::FilledScreen(0xB0, 0x13));
  w.Label("MAINMENU");
  w.Record(0);
  w.Record(issue::OpMenu, issue::MenuData("NUL", {"A FIRST", "S SUB"}));
  w.Label("FIRST");
  w.Record(0);
  std::string long_text;
  for (int i = 1; i <= 30; ++i) {
    long_text += "First article line ";
    long_text += std::to_string(i);
    long_text += "\r\n";
  }
  w.Record(issue::OpList, issue::ListData(long_text, "MAINMENU"));
  w.Label("SUB");
  w.Record(0);
  w.Record(issue::OpPause);
  w.Record(issue::OpList, issue::ListData("Behind a pause\r\n", "MAINMENU"));
  const KeyPaths paths = FindKeyPaths(w.Build());
  const std::pair<int, std::string> articles[] = {{5, "First article line 1"},
                                                  {8, "Behind a pause"}};
  for (const auto& [record, first_line] : articles) {
    const std::string* keys = paths.Find(record);
    ASSERT_NE(keys, nullptr) << "record " << record;
    const auto run = RunIssue(w, Keys(*keys));
    EXPECT_EQ(run.ExitCode, 124) << *keys;
    const std::string text = pc::ScreenText(run.Last().Video);
    EXPECT_NE(text.find(first_line), std::string::npos) << *keys;
    EXPECT_EQ(text.find("line 22"), std::string::npos) << *keys;
  }
}

TEST(KeyPaths, IssuesThatLoopOrBranchEndWithinTheLimits) {
  {  // A loop that never waits: one play, stopped by its record limit.
    IssueWriter w;
    w.Label("LOOP");
    w.Record(0);
    w.Record(issue::OpGoto, issue::GotoData("LOOP"));
    KeyPathLimits limits;
    limits.RunRecords = 500;
    const KeyPaths paths = FindKeyPaths(w.Build(), limits);
    EXPECT_TRUE(paths.Scripts.empty());
    EXPECT_EQ(paths.Runs, 1);
    EXPECT_LE(paths.Records, 501);
  }
  {  // Screens that follow one another without end, each a new wait: the steps run out.
    IssueWriter w;
    w.Label("MAINMENU");
    w.Record(0);
    w.Record(issue::OpShowText, "Again\r\n");
    w.Record(issue::OpWaitKey);
    w.Record(issue::OpGoto, issue::GotoData("MAINMENU"));
    const KeyPaths paths = FindKeyPaths(w.Build());
    EXPECT_FALSE(paths.LimitReached) << "the same wait again is not searched again";
    EXPECT_LE(paths.Runs, 4);
  }
  {  // Menus that each lead to every menu: a choice the flow sends to a menu already
     // reached is not played again, and an unreachable article leaves nothing to find.
    IssueWriter w;
    constexpr int Menus = 30;
    for (int m = 0; m < Menus; ++m) {
      std::string name = "M";
      name += std::to_string(m);
      w.Label(name);
      w.Record(0);
      std::string text = "NUL\r\n";
      for (int c = 0; c < Menus; ++c) {
        text += static_cast<char>('0' + c);
        text += " M";
        text += std::to_string(c);
        text += "\r\n";
      }
      w.Record(issue::OpMenu, text);
    }
    const KeyPaths paths = FindKeyPaths(w.Build());
    EXPECT_FALSE(paths.LimitReached);
    EXPECT_EQ(paths.Scripts.size(), std::size_t{Menus});
    EXPECT_LE(paths.Runs, Menus + 2);
    w.Record(issue::OpQuit);
    w.Record(issue::OpList, issue::ListData("Lost\r\n", "M0"));
    EXPECT_LE(FindKeyPaths(w.Build()).Runs, 2 * Menus + 2);
  }
  {  // Many menus: the runs and the records run out first.
    const issue::IssueFiles files = Magazine().Build();
    KeyPathLimits limits;
    limits.MaxRuns = 3;
    const KeyPaths few_runs = FindKeyPaths(files, limits);
    EXPECT_TRUE(few_runs.LimitReached);
    EXPECT_EQ(few_runs.Runs, 3);
    limits = {};
    limits.AllRecords = 20;
    const KeyPaths few_records = FindKeyPaths(files, limits);
    EXPECT_TRUE(few_records.LimitReached);
    EXPECT_LE(few_records.Records, 20);
    limits = {};
    limits.MaxSteps = 1;
    const KeyPaths few_steps = FindKeyPaths(files, limits);
    EXPECT_TRUE(few_steps.LimitReached);
    EXPECT_EQ(few_steps.Find(7), nullptr);
    EXPECT_NE(few_steps.Find(5), nullptr);
  }
}

}  // namespace
}  // namespace issue_tool
