// The demo issue: its source builds, passes check cleanly, and plays every kind of record.
#include <gtest/gtest.h>

#include "tools/issue/source_tree.h"
#include "tools_fixture.h"

namespace issue_tool {
namespace {

using testing_support::RunInProcess;
using testing_support::RunResult;
using testing_support::TempDir;

class Demo : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto run = tools_test::Tool({"build", QUENDRAL_DEMO_SOURCE, dir_.Path().string()});
    ASSERT_EQ(run.Status, ExitOk) << run.Err;
  }
  TempDir dir_;
};

TEST_F(Demo, PassesCheckCleanly) {
  const auto run = tools_test::Tool({"check", dir_.Path().string()});
  EXPECT_EQ(run.Status, ExitOk);
  EXPECT_EQ(run.Out.substr(0, 9), "issue OK:") << run.Out;
  EXPECT_EQ(std::count(run.Out.begin(), run.Out.end(), '\n'), 1) << run.Out;
}

bool Shows(const pc::Frame& frame, std::string_view cp437) {
  for (int row = 1; row <= 25; ++row) {
    if (RunResult::Row(frame, row).find(cp437) != std::string::npos) return true;
  }
  return false;
}

TEST_F(Demo, PlaysEveryKindOfRecord) {
  // Title, welcome text and pause, main menu, an article paged forward and back, help, the
  // colophon, the title again, then quit from the menu.
  const RunResult run = RunInProcess(
      dir_, testing_support::Keys("Space Space R PgDn PgUp F1 Space Esc C Space P Space F Enter "
                                  "Home T Esc Q"));
  ASSERT_EQ(run.ExitCode, 0);
  const auto& f = run.Frames;
  ASSERT_GE(f.size(), 14u);
  EXPECT_TRUE(Shows(f[0], "Q  U  E  N  D  R  A  L"));
  EXPECT_TRUE(Shows(f[1], "Strike any key when ready . . ."));
  EXPECT_TRUE(Shows(f[2], "M A I N   M E N U"));
  EXPECT_TRUE(Shows(f[3], "READING THIS MAGAZINE"));
  EXPECT_TRUE(Shows(f[3], "[ More ]"));
  EXPECT_TRUE(Shows(f[4], "IN AN ARTICLE"));
  EXPECT_TRUE(Shows(f[5], "READING THIS MAGAZINE"));
  EXPECT_TRUE(Shows(f[6], "\xF0 HELP \xF0"));
  EXPECT_TRUE(Shows(f[7], "READING THIS MAGAZINE"));  // the help screen put the page back
  EXPECT_TRUE(Shows(f[8], "M A I N   M E N U"));
  EXPECT_TRUE(Shows(f[9], "COLOPHON"));
  EXPECT_TRUE(Shows(f[10], "M A I N   M E N U"));
  EXPECT_TRUE(Shows(f[11], "T H E   D E M O   I S S U E"));
  EXPECT_TRUE(Shows(f[13], "WHAT AN ISSUE HOLDS"));
  EXPECT_TRUE(Shows(f[14], "THE KINDS OF RECORD"));
  EXPECT_TRUE(Shows(f[15], "M A I N   M E N U"));  // Home from an article
  EXPECT_TRUE(Shows(f[16], "MAKING AN ISSUE"));
  // The colour codes of the articles reach the screen: the title line is yellow.
  EXPECT_EQ(RunResult::Attr(f[3], 18, 2), 14);
}

}  // namespace
}  // namespace issue_tool
