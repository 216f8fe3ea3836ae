// The reader's command line and frames, through the built executable.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/quendral/options.h"
#include "issue/writer.h"
#include "support/fixture.h"

namespace {

using testing_support::RunReader;
using testing_support::TempDir;
namespace fs = std::filesystem;

// Checks the reader in two ways: by calling ParseCommandLine and looking at which alternative its
// result holds, and by starting the program with RunReader and looking at exit status, standard
// error and the JSON frame lines. The runs play small issues that IssueWriter puts in a TempDir,
// with records in playing order, and --keys or --keys-file supplies the typing. The issue written
// here waits for one key and quits, so a run that gets its key yields two frames, one for the wait
// and one for the exit.
std::string QuitIssue(const TempDir& dir) {
  issue::IssueWriter w;
  w.Record(issue::OpWaitKey);
  w.Record(issue::OpQuit);
  w.WriteTo(dir.Path());
  return dir.Path().string();
}

TEST(CommandLine, SplitsPlatformOptionsIssueAndProgramArguments) {
  struct Case {
    std::vector<std::string> Args;
    std::string Issue;
    std::vector<std::string> Program;
  };
  // Words with one dash go to the program in their order, while the first bare word becomes the
  // issue: "-s --mono dir -SNOW" leaves "-s" and "-SNOW". After "--" even "--help" is the
  // program's. "--keys=" has an empty value, so it does not swallow "--printer", which then takes
  // "p" and leaves "d" as the issue.
  const Case cases[] = {
      {{"dir", "-S"}, "dir", {"-S"}},
      {{"-s", "--mono", "dir", "-SNOW"}, "dir", {"-s", "-SNOW"}},
      {{"--issue", "a", "b"}, "b", {}},  // given twice: the last counts
      {{"--issue=x", "--", "/s", "--help", "S"}, "x", {"/s", "--help", "S"}},
      {{"--keys", "-S", "--headless"}, ".", {}},  // an option's value is the next word
      {{"--keys=", "--printer", "p", "d"}, "d", {}},
  };
  for (const auto& c : cases) {
    const auto parsed = quendral_app::ParseCommandLine(c.Args);
    // Must be an ASSERT: std::get on the other alternative would throw.
    ASSERT_TRUE(std::holds_alternative<quendral_app::PlatformOptions>(parsed))
        << ::testing::PrintToString(c.Args);
    const auto& options = std::get<quendral_app::PlatformOptions>(parsed);
    EXPECT_EQ(options.Issue, c.Issue);
    EXPECT_EQ(options.ProgramArguments, c.Program);
  }
}

TEST(CommandLine, WrongOptionsEndWithStatus64AndNameTheOption) {
  TempDir dir;
  const std::string issue = QuitIssue(dir);
  // A path that exists but is no issue, next to "none" below, which does not exist at all.
  issue::WriteFile(dir / "file", {});
  struct Case {
    std::vector<std::string> Args;
    std::string Named;
  };
  // Apart from the option at fault, each line is meant to be playable, so that status 64 can be
  // laid to the option named beside it.
  const Case cases[] = {
      {{"--bogus", issue, "--headless", "--keys", "A"}, "--bogus"},
      {{issue, "--headless", "--keys"}, "--keys"},
      {{issue, "--headless", "--keys", "A", "--keys-file", "k"}, "--keys"},
      {{"--issue", (dir / "file").string(), "--headless", "--keys", "A"}, "--issue"},
      {{"--issue", (dir / "none").string(), "--headless", "--keys", "A"}, "--issue"},
      {{issue, "--headless"}, "--headless"},
      {{issue, "--headless", "--keys", "F11"}, "--keys"},
      {{issue, "--headless", "--keys-file", (dir / "none").string()}, "--keys-file"},
      {{issue, "--headless", "--keys", "A", "--snapshots", (dir / "no/such").string()},
       "--snapshots"},
      {{issue, "--headless", "--keys", "A", "--max-records", "-1"}, "--max-records"},
      {{issue, "--headless", "--keys", "A", "--max-records=many"}, "--max-records"},
      {{issue, "--headless", "--keys", "A", "--max-records"}, "--max-records"},
      {{issue, "--headless", "--keys-file", dir.Path().string()}, "--keys-file"},
  };
  for (const auto& c : cases) {
    const auto run = RunReader(c.Args);
    EXPECT_EQ(run.ExitCode, 64) << ::testing::PrintToString(c.Args);
    EXPECT_NE(run.Stderr.find(c.Named), std::string::npos) << run.Stderr;
  }
}

TEST(CommandLine, HelpAndVersion) {
  EXPECT_EQ(RunReader({"--help"}).ExitCode, 0);
  EXPECT_EQ(RunReader({"--version"}).ExitCode, 0);
}

TEST(Frames, HeadlessRunWritesOneJsonLinePerWaitAndAtTheEnd) {
  TempDir dir;
  // "-S" has one dash and is passed on to the program; it shows up below as "snow" being true.
  const auto run = RunReader({QuitIssue(dir), "--headless", "--keys=A", "-S"});
  EXPECT_EQ(run.ExitCode, 0);
  ASSERT_EQ(run.FrameLines.size(), 2u);
  // ordered_json keeps the keys as they stand in the line; plain json would sort them, and the
  // comparison of their order would mean nothing.
  const auto wait = nlohmann::ordered_json::parse(run.FrameLines[0]);
  std::vector<std::string> keys;
  for (const auto& item : wait.items()) keys.push_back(item.key());
  EXPECT_EQ(keys,
            (std::vector<std::string>{"frame", "reason", "video", "text", "cursor", "cursor_shape",
                                      "attr", "mode", "mode_control", "snow", "bells"}));
  EXPECT_EQ(wait["frame"], 1);
  EXPECT_EQ(wait["reason"], "wait");
  // 80 columns by 25 rows, two bytes a cell and two hex digits a byte: 2000 * 4 = 8000.
  EXPECT_EQ(wait["video"].get<std::string>().size(), 8000u);
  EXPECT_EQ(wait["video"].get<std::string>().substr(0, 4), "2007");  // a blank of 07h
  // A row takes 80 * 4 = 320 digits, so this is the first cell of the second row: character DFh,
  // attribute 1Fh. The same cell is the upper half block in text[1], three bytes long in UTF-8.
  EXPECT_EQ(wait["video"].get<std::string>().substr(320, 4), "df1f");
  EXPECT_EQ(wait["text"].size(), 25u);
  EXPECT_EQ(wait["text"][1].get<std::string>().substr(0, 3), "\u2580");
  // Column and row, counted from 1, whereas the text array counts from 0: {33, 7} is text[6] at
  // offset 32, where KeysFileAndBreak finds its "^C".
  EXPECT_EQ(wait["cursor"], nlohmann::json::array({33, 7}));
  EXPECT_EQ(wait["cursor_shape"], 1543);
  EXPECT_EQ(wait["attr"], 15);
  EXPECT_EQ(wait["mode"], 3);
  EXPECT_TRUE(wait["mode_control"].is_null());
  EXPECT_EQ(wait["snow"], true);
  EXPECT_EQ(wait["bells"], 0);
  const auto exit = nlohmann::ordered_json::parse(run.FrameLines[1]);
  EXPECT_EQ(exit["reason"], "exit");
  EXPECT_EQ(exit["exit_code"], 0);
  EXPECT_EQ(exit["frame"], 2);
}

TEST(Frames, UsedUpScriptEndsWithStatus124) {
  TempDir dir;
  // With an empty script the first wait already lacks a key, so the only frame is also the last
  // and carries the exit code. --mono turns mode 3 into 7.
  const auto run = RunReader({"--mono", QuitIssue(dir), "--headless", "--keys", ""});
  EXPECT_EQ(run.ExitCode, 124);
  ASSERT_EQ(run.FrameLines.size(), 1u);
  const auto last = nlohmann::json::parse(run.FrameLines[0]);
  EXPECT_EQ(last["reason"], "keys-exhausted");
  EXPECT_EQ(last["exit_code"], 124);
  EXPECT_EQ(last["mode"], 7);
}

TEST(Frames, ControlBytesShowAsGlyphs) {
  TempDir dir;
  issue::IssueWriter w;
  w.Record(issue::OpShowScreen, issue::FilledScreen(0, 0x07, "\x01\x03\x1B\x7F\xFF"));
  w.Record(issue::OpQuit);
  w.WriteTo(dir.Path());
  const auto run = RunReader({dir.Path().string(), "--headless", "--keys", "A"});
  ASSERT_EQ(run.FrameLines.size(), 2u);
  const auto frame = nlohmann::json::parse(run.FrameLines[0]);
  // Four glyphs of three UTF-8 bytes each and one blank, which stands for FFh, make 13 bytes.
  EXPECT_EQ(frame["text"][0].get<std::string>().substr(0, 13), "\u263A\u2665\u2190\u2302 ");
  EXPECT_EQ(frame["mode_control"], 9);
}

TEST(Frames, KeysFileAndBreak) {
  TempDir dir;
  issue::WriteFile(dir / "keys.txt", issue::ToBytes("A\nBreak\n"));
  issue::IssueWriter w;
  w.Record(issue::OpWaitKey);
  w.Record(issue::OpWaitKey);
  w.Record(issue::OpQuit);
  // The issue gets a folder of its own, apart from keys.txt. "A" answers the first wait and Break
  // ends the run at the second, so OpQuit is not reached and the frames are two waits and the
  // exit.
  w.WriteTo(dir / "issue");
  const auto run = RunReader(
      {(dir / "issue").string(), "--headless", "--keys-file", (dir / "keys.txt").string()});
  EXPECT_EQ(run.ExitCode, 255);
  ASSERT_EQ(run.FrameLines.size(), 3u);
  const auto last = nlohmann::json::parse(run.FrameLines[2]);
  EXPECT_EQ(last["exit_code"], 255);
  // Written at the cursor, behind "Initializing ... Please Wait ...".
  EXPECT_EQ(last["text"][6].get<std::string>().substr(32, 3), "^C ");
  EXPECT_EQ(last["cursor"], nlohmann::json::array({1, 8}));
}

TEST(CommandLine, MaxRecordsBoundsAnIssueThatLoopsWithoutWaiting) {
  TempDir dir;
  issue::IssueWriter w;
  w.Label("LOOP");
  w.Record(0);
  // Jumps back for ever without asking for a key, so the "A" in the script cannot end the run;
  // only the bound of 1000 records does, with status 125.
  w.Record(issue::OpGoto, issue::GotoData("LOOP"));
  w.WriteTo(dir.Path());
  const auto run =
      RunReader({dir.Path().string(), "--headless", "--keys", "A", "--max-records", "1000"});
  EXPECT_EQ(run.ExitCode, 125) << run.Stderr;
  ASSERT_FALSE(run.FrameLines.empty());
  EXPECT_EQ(nlohmann::json::parse(run.FrameLines.back())["exit_code"], 125);
  // Zero is a valid value here and is handed on as it is, unlike --max-unpacked-mib=0, which is
  // refused below.
  const auto parsed = quendral_app::ParseCommandLine({"--max-records=0", "d"});
  ASSERT_TRUE(std::holds_alternative<quendral_app::PlatformOptions>(parsed));
  EXPECT_EQ(std::get<quendral_app::PlatformOptions>(parsed).MaxRecords, 0);
}

TEST(CommandLine, ValuesOfFlagsAndNumbers) {
  using quendral_app::ParseCommandLine;
  using quendral_app::PlatformOptions;
  const auto on = ParseCommandLine({"--mono=yes", "--utf8", "--utf8=0", "--max-unpacked-mib=7"});
  ASSERT_TRUE(std::holds_alternative<PlatformOptions>(on));
  EXPECT_TRUE(std::get<PlatformOptions>(on).Mono);
  EXPECT_FALSE(std::get<PlatformOptions>(on).Utf8);  // the last one counts
  EXPECT_EQ(std::get<PlatformOptions>(on).MaxUnpackedMib, 7u);
  struct Case {
    std::vector<std::string> Args;
    std::string Named;
  };
  // A number must fill the whole value: "1x", nothing at all and a leading blank are errors.
  // 1048577 is 2^20 + 1.
  const Case wrong[] = {
      {{"--mono=maybe"}, "--mono"},
      {{"--max-unpacked-mib=0"}, "--max-unpacked-mib"},
      {{"--max-unpacked-mib=1048577"}, "--max-unpacked-mib"},
      {{"--max-records=1x"}, "--max-records"},
      {{"--max-records="}, "--max-records"},
      {{"--max-records= 5"}, "--max-records"},
  };
  for (const auto& c : wrong) {
    const auto parsed = ParseCommandLine(c.Args);
    ASSERT_TRUE(std::holds_alternative<quendral_app::UsageError>(parsed))
        << ::testing::PrintToString(c.Args);
    EXPECT_NE(std::get<quendral_app::UsageError>(parsed).Message.find(c.Named), std::string::npos);
  }
}

TEST(CommandLine, AKeyFileIsReadUpToItsBound) {
  TempDir dir;
  // Exactly the bound is still read whole; the second file, one byte longer, must be refused.
  issue::WriteFile(dir / "keys", issue::ToBytes(std::string(quendral_app::MaxKeysFileBytes, ' ')));
  const auto read = quendral_app::ReadKeysFile((dir / "keys").string());
  ASSERT_TRUE(std::holds_alternative<std::string>(read));
  EXPECT_EQ(std::get<std::string>(read).size(), quendral_app::MaxKeysFileBytes);
  issue::WriteFile(dir / "keys",
                   issue::ToBytes(std::string(quendral_app::MaxKeysFileBytes + 1, ' ')));
  const auto run =
      RunReader({QuitIssue(dir), "--headless", "--keys-file", (dir / "keys").string()});
  EXPECT_EQ(run.ExitCode, 64);
  EXPECT_NE(run.Stderr.find("--keys-file: larger than 1 MiB"), std::string::npos) << run.Stderr;
}

}  // namespace
