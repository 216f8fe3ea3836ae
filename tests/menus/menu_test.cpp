// Menu records: staging, the screen line, key characters and the choice lines.
#include <gtest/gtest.h>

#include <filesystem>

#include "issue/writer.h"
#include "support/fixture.h"

namespace {

using issue::Bytes;
using issue::IssueWriter;
using testing_support::RunIssue;
using testing_support::RunResult;
using testing_support::TempDir;

// The menu under test is record 3 (after a help screen and a clear screen); each choice
// label leads to a marker that shows its name and waits; MAINMENU shows "MAIN".
IssueWriter MenuIssue(const Bytes& menu, const std::vector<std::string>& targets) {
  IssueWriter w;
  w.Record(issue::OpSetHelpScreen, issue::FilledScreen('H', 0x4F));  // 1
  w.Record(issue::OpClearScreen);                                    // 2
  w.Record(issue::OpMenu, menu);                                     // 3
  w.Record(issue::OpQuit);  // 4: an unmatched jump's record 2 goes on here
  for (const std::string& target : targets) {
    w.Label(target);
    w.Record(0);
    w.Record(issue::OpShowText, target);
    w.Record(issue::OpWaitKey);
    w.Record(issue::OpQuit);
  }
  return w;
}

std::string Word(const pc::Frame& frame) {
  const std::string row = RunResult::Row(frame, 1);
  if (row == std::string(80, 'P')) return "picture";
  if (row == std::string(80, 'H')) return "help";
  const auto end = row.find(' ');
  return end == 0 ? "blank" : row.substr(0, end);
}

std::vector<std::string> Words(const RunResult& run) {
  std::vector<std::string> words;
  for (std::size_t i = 0; i + 1 < run.Frames.size(); ++i) words.push_back(Word(run.Frames[i]));
  return words;
}

const std::vector<std::string> Targets = {"ALPHA", "ENTER", "ESCAPE",   "UP",    "DOWN",
                                          "SEMI",  "LOWER", "MAINMENU", "FSEVEN"};

Bytes StandardMenu(std::string_view screen_line) {
  return issue::MenuData(
      screen_line,
      {"A ALPHA", "< ENTER", "^ ESCAPE", "- UP", "+ DOWN", "; SEMI", "a LOWER", "A DUPLICATE"},
      issue::FilledScreen('P', 0x1F));
}

TEST(Menu, KeysChooseLines) {
  struct Case {
    const char* Keys;
    std::vector<std::string> Frames;  // all but the exit frame
  };
  const Case cases[] = {
      {"A X", {"picture", "ALPHA"}},
      {"a X", {"picture", "ALPHA"}},  // a letter typed alone is upper-cased
      {"Enter X", {"picture", "ENTER"}},
      {"< X", {"picture", "ENTER"}},
      {"Esc X", {"picture", "ESCAPE"}},
      {"^ X", {"picture", "ESCAPE"}},
      {"PgUp X", {"picture", "UP"}},
      {"- X", {"picture", "UP"}},
      {"PgDn X", {"picture", "DOWN"}},
      {"+ X", {"picture", "DOWN"}},
      {"F1 Z X", {"picture", "help", "SEMI"}},  // after the help, the semicolon line
      {"; X", {"picture", "SEMI"}},
      {"F2 X", {"picture", "ENTER"}},              // scan code 60 is "<"
      {"B A X", {"picture", "picture", "ALPHA"}},  // no line: redraw and wait again
      {"F10", {"picture"}},                        // "^" line: the jump is made, then the end
      {"Home X", {"picture", "MAINMENU"}},         // the "^" jump, then the main-menu jump
      {"Q,A X", {"picture", "ALPHA"}},             // of two keys typed together the second wins
  };
  for (const auto& c : cases) {
    const RunResult run =
        RunIssue(MenuIssue(StandardMenu(""), Targets), testing_support::Keys(c.Keys));
    auto words = Words(run);
    EXPECT_EQ(words, c.Frames) << c.Keys;
    EXPECT_EQ(run.ExitCode, 0) << c.Keys;
  }
}

TEST(Menu, NulMeansNoPictureAndTheScreenStays) {
  const RunResult run =
      RunIssue(MenuIssue(StandardMenu("NUL"), Targets), testing_support::Keys("B A X"));
  EXPECT_EQ(Words(run), (std::vector<std::string>{"blank", "blank", "ALPHA"}));
  // "NUL " or "nul" is not NUL: the picture is shown.
  for (const char* line : {"NUL ", "nul", ""}) {
    const RunResult shown =
        RunIssue(MenuIssue(StandardMenu(line), Targets), testing_support::Keys("A X"));
    EXPECT_EQ(Words(shown).front(), "picture") << line;
  }
}

TEST(Menu, FlagsWithoutACaretLineWaitForAMatchingKey) {
  const Bytes menu = issue::MenuData("NUL", {"A ALPHA"});
  for (const char* keys : {"F10 Esc A", "Home A X"}) {
    const RunResult run =
        RunIssue(MenuIssue(menu, {"ALPHA", "MAINMENU"}), testing_support::Keys(keys));
    EXPECT_EQ(run.ExitCode, 0) << keys;
    if (keys[0] == 'F') {
      // F10, Esc: only redraws; A: the jump is made, then the run ends.
      EXPECT_EQ(Words(run).size(), 3u);
    } else {
      EXPECT_EQ(Words(run), (std::vector<std::string>{"blank", "blank", "MAINMENU"}));
    }
  }
}

TEST(Menu, StagingOfTheTemporaryFiles) {
  struct Case {
    int TextBytes;  // total data length
    bool Picture;
    bool WritesSecondFile;
  };
  for (const Case c : {Case{4000, false, false}, Case{4001, true, true}}) {
    TempDir dir;
    issue::WriteFile(dir / "QUENDRAL.$$1", issue::ToBytes("older"));
    Bytes data;
    if (c.Picture) {
      data = issue::FilledScreen('P', 0x1F);
      data.push_back('A');  // a one-byte menu text: its screen line is "A"
    } else {
      data = issue::MenuData("NUL", {"A ALPHA"});
      data.resize(4000, ' ');
    }
    IssueWriter w = MenuIssue(data, {"ALPHA"});
    RunIssue(w, testing_support::Keys("A"), &dir);  // ends waiting: no shutdown
    const std::string staged = dir.Read("QUENDRAL.$$$");
    EXPECT_EQ(staged.size(), 4000u);
    if (c.WritesSecondFile) {
      EXPECT_EQ(dir.Read("QUENDRAL.$$1"), "A");
    } else {
      EXPECT_EQ(dir.Read("QUENDRAL.$$1"), "older");
    }
  }
}

TEST(Menu, AShorterMenuAfterALongerOneLeavesNoOldTail) {
  TempDir dir;
  IssueWriter w;
  w.Record(issue::OpMenu, issue::MenuData("", {"A SHORT", "B NOWHERE", "C NOWHERE AT ALL"},
                                          issue::FilledScreen('P', 0x1F)));
  w.Label("SHORT");
  w.Record(0);
  w.Record(issue::OpMenu, issue::MenuData("", {"A X"}, issue::FilledScreen('Q', 0x1F)));
  RunIssue(w, testing_support::Keys("A"), &dir);  // ends waiting in the second menu
  const Bytes second = issue::MenuData("", {"A X"}, issue::FilledScreen('Q', 0x1F));
  EXPECT_EQ(dir.Read("QUENDRAL.$$$"), std::string(second.begin(), second.begin() + 4000));
  EXPECT_EQ(dir.Read("QUENDRAL.$$1"), std::string(second.begin() + 4000, second.end()));
}

TEST(Menu, FourThousandBytesWithAScreenLineShowThemAsThePicture) {
  Bytes data = issue::MenuData("PPPP", {"A ALPHA"});
  data.resize(4000, 'P');
  const RunResult run = RunIssue(MenuIssue(data, {"ALPHA"}), testing_support::Keys("A X"));
  EXPECT_EQ(std::string(run.Frames[0].Video.begin(), run.Frames[0].Video.begin() + 8),
            "PPPP\r\nA ");
  EXPECT_EQ(Words(run).back(), "ALPHA");
  // Shorter than 4000 bytes, the picture read fails.
  const RunResult short_run =
      RunIssue(MenuIssue(issue::MenuData("", {"A ALPHA"}), {"ALPHA"}), testing_support::Keys("A"));
  EXPECT_EQ(short_run.ExitCode, 100);
}

TEST(Menu, LineRules) {
  struct Case {
    const char* Name;
    std::string Text;  // behind a picture, so that any screen line can be shown
    const char* Keys;
    std::string Reached;  // the marker shown after the keys, or "" when none is
    int ExitCode;
  };
  const Case cases[] = {
      {"label cut to 30", "\r\nA ALPHA" + std::string(25, ' ') + "EXTRA\r\n", "A X", "ALPHA", 0},
      {"one-character line: an empty label", "\r\nA\r\n", "A", "", 124},
      {"position 2 is skipped", "\r\nAXALPHA\r\n", "A X", "ALPHA", 0},
      {"lines ending in LF alone are one line", "\nA ALPHA\n", "A", "", 124},
      {"byte 26 ends the text",
       "\r\n\x1A"
       "A ALPHA\r\n",
       "A", "", 124},
      {"CR alone ends lines", "\rA ALPHA\r", "A X", "ALPHA", 0},
      {"only a screen line", "", "A B", "", 124},
      {"an empty line is never chosen", "\r\n\r\nA ALPHA", "A X", "ALPHA", 0},
      {"the first of two lines wins", "\r\nA ALPHA\r\nA BETA\r\n", "A X", "ALPHA", 0},
  };
  for (const auto& c : cases) {
    Bytes data = issue::FilledScreen('P', 0x1F);
    data.insert(data.end(), c.Text.begin(), c.Text.end());
    const RunResult run =
        RunIssue(MenuIssue(data, {"ALPHA", "BETA"}), testing_support::Keys(c.Keys));
    EXPECT_EQ(run.ExitCode, c.ExitCode) << c.Name;
    const auto words = Words(run);
    ASSERT_FALSE(words.empty()) << c.Name;
    if (!c.Reached.empty()) {
      EXPECT_EQ(words.back(), c.Reached) << c.Name;
    } else {
      for (const auto& word : words) EXPECT_EQ(word, "picture") << c.Name;
    }
  }
}

TEST(Menu, AKeyTypedAheadByAPauseIsTheChoice) {
  IssueWriter w;
  w.Record(issue::OpPause);
  w.Record(issue::OpMenu, issue::MenuData("NUL", {"A ALPHA"}));
  w.Record(issue::OpQuit);
  w.Label("ALPHA");
  w.Record(0);
  w.Record(issue::OpShowText, std::string_view("ALPHA"));
  w.Record(issue::OpWaitKey);
  w.Record(issue::OpQuit);
  const RunResult run = RunIssue(w, testing_support::Keys("a X"));
  ASSERT_EQ(run.Frames.size(), 3u);
  EXPECT_EQ(Word(run.Frames[1]), "ALPHA");
}

TEST(Menu, TemporaryFileThatIsALinkIsRefused) {
  TempDir dir;
  TempDir elsewhere;
  issue::WriteFile(elsewhere / "victim", issue::ToBytes("keep"));
  std::filesystem::create_symlink(elsewhere / "victim", dir / "QUENDRAL.$$$");
  const RunResult run =
      RunIssue(MenuIssue(StandardMenu("NUL"), Targets), testing_support::Keys("A X"), &dir);
  EXPECT_EQ(run.ExitCode, 5);
  EXPECT_EQ(elsewhere.Read("victim"), "keep");
}

}  // namespace
