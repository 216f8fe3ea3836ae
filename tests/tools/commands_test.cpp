// The command line: help for each subcommand, usage errors, and show's listing.
#include <gtest/gtest.h>

#include "tools_fixture.h"

namespace issue_tool {
namespace {

using testing_support::TempDir;
using tools_test::Tool;

// Hands argument lists to Tool and judges each run by its exit status and the text it wrote. Help
// must succeed and name its subcommand, while a wrong argument list must give ExitUsage and leave
// something in Err. The listing test builds an issue in memory, saves it to a temporary directory
// and compares the whole output of show, so a change of column width or escaping breaks it.
TEST(Commands, HelpForEachSubcommand) {
  for (const char* sub : {"show", "check", "unpack", "build"}) {
    const auto run = Tool({sub, "--help"});
    EXPECT_EQ(run.Status, ExitOk) << sub;
    EXPECT_NE(run.Out.find(sub), std::string::npos) << run.Out;
  }
  EXPECT_EQ(Tool({"--help"}).Status, ExitOk);
}

TEST(Commands, WrongCommandLinesAreUsageErrors) {
  // In order: no arguments, an unknown subcommand, check without its path, build with one of two
  // paths, show with one too many, an unknown option.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{},
                                             {"frobnicate"},
                                             {"check"},
                                             {"build", "a"},
                                             {"show", "a", "b"},
                                             {"check", "--bogus", "x"}}) {
    const auto run = Tool(args);
    EXPECT_EQ(run.Status, ExitUsage) << ::testing::PrintToString(args);
    EXPECT_FALSE(run.Err.empty());
  }
}

TEST(Commands, ShowListsRecordsAndLabelsEscaped) {
  TempDir dir;
  issue::IssueWriter w;
  w.Label("MAINMENU");
  w.Record(0);
  // Five bytes precede each record's data. This record starts at 5 and holds 25 bytes (5 for NUL
  // and its line end, then 12 and 8), so the list starts at 5 + 5 + 25 = 35.
  w.Record(issue::OpMenu, issue::MenuData("NUL", {"A \x1b[31mRED", "^ QUIT"}));
  // The literal is split because a hex escape takes every hex digit after it: unsplit, the 4 and
  // the F would join the \x03.
  w.Record(issue::OpList, issue::ListData("\x03"
                                          "4First line\r\nsecond\r\n",
                                          "MAINMENU"));
  w.Record(issue::OpGoto, issue::GotoData("MAINMENU"));
  w.RawLabel(2, 5, 3, "\x07\x08\x9b");
  ASSERT_EQ(SaveIssue(dir.Path(), w.Build()), "");
  const auto run = Tool({"show", dir.Path().string()});
  ASSERT_EQ(run.Status, ExitOk);
  EXPECT_EQ(run.Out,
            "4 records, 2 labels\n"
            "\n"
            "record  offset  opcode  length  summary\n"
            "     1       0  mark         0\n"
            "     2       5  menu        25  screen line \"NUL\": A \\x1B[31mRED, ^ QUIT\n"
            "     3      35  list        31  \"\\x034First line\" -> MAINMENU\n"
            "     4      71  goto         9  -> MAINMENU\n"
            "\n"
            "label      record  offset  entry\n"
            "MAINMENU        1       0      1\n"
            "\\x07\\x08¢       2       5      2\n");
}

}  // namespace
}  // namespace issue_tool
