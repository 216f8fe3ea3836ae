// `build`: the source format's errors, each at its file, line and column, with nothing
// written; and what a hand-written source builds into.
#include <gtest/gtest.h>

#include <ostream>

#include "tools/issue/issue_view.h"
#include "tools/issue/source_tree.h"
#include "tools_fixture.h"

namespace issue_tool {
namespace {

using testing_support::TempDir;
using tools_test::Tool;
using tools_test::WriteText;

struct SourceCase {
  const char* Name;
  std::string_view Script;
  std::string_view File;      // written as notes.txt when not empty
  std::string_view Expected;  // the error line, after the source directory
};

// A case prints as its name: the same on every run.
void PrintTo(const SourceCase& c, std::ostream* os) {
  *os << c.Name;
}

class BuildError : public ::testing::TestWithParam<SourceCase> {};

// Runs the command on a source tree with one mistake in it. The message must hold the full path of
// the source file, and the output directory must stay without a script file, so an error found
// late in the source still leaves nothing behind.
TEST_P(BuildError, NamesFileLineAndColumnAndWritesNothing) {
  const SourceCase& c = GetParam();
  TempDir dir;
  std::filesystem::create_directories(dir / "src");
  // An empty Script leaves script.txt out altogether, which is how NoScript gets its error.
  if (!c.Script.empty()) WriteText(dir / "src" / "script.txt", c.Script);
  if (!c.File.empty()) WriteText(dir / "src" / "notes.txt", c.File);
  // Both files are there for each case: pic.bin is a full 4000-byte screen and small.bin has 4
  // bytes, so a script can name a good or a bad screen without more setup.
  issue::WriteFile(dir / "src" / "pic.bin", issue::FilledScreen(' ', 7));
  issue::WriteFile(dir / "src" / "small.bin", tools_test::Bytes("tiny"));
  const auto run = Tool({"build", (dir / "src").string(), (dir / "out").string()});
  EXPECT_EQ(run.Status, ExitProblems);
  const std::string expected = (dir / "src").string() + "/" + std::string(c.Expected);
  // The rest of the error output is free; only this piece has to be in it.
  EXPECT_NE(run.Err.find(expected), std::string::npos) << run.Err;
  EXPECT_FALSE(dir.Has("out/QUENDRAL.DAT"));
}

// Columns count from 1 and by character, not by byte. In goto "MAIN→€" the quote is column 6, the
// arrow 11 and the euro sign 12, though the arrow takes three bytes in UTF-8. A wrong value is
// reported where it starts, and a missing one at column 1, where the record kind stands. The
// smiley of SeparatorInListText turns into byte 1, the byte that parts a list's text from its
// return label, and the error points at the file's name in the script, not into notes.txt.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuildError,
    ::testing::Values(
        SourceCase{"UnknownKind", "quit\n  scren pic.bin\n", "",
                   "script.txt:2:3: error: unknown record kind 'scren'"},
        SourceCase{"NoCodePageForm", "text notes.txt\n", "fine\nprice: 5 €\n",
                   "notes.txt:2:10: error: U+20AC '€' has no code page 437 form"},
        SourceCase{"NoCodePageFormInline", "goto \"MAIN→€\"\n", "",
                   "script.txt:1:12: error: U+20AC '€' has no code page 437 form"},
        SourceCase{"UnknownColour", "list notes.txt return=X\n", "{yellow}ok {pink}no\n",
                   "notes.txt:1:12: error: a brace starts a colour code"},
        SourceCase{"SeparatorInListText", "list notes.txt return=X\n", "a ☺ b\n",
                   "script.txt:1:6: error: a list's text cannot hold byte 1"},
        SourceCase{"ListWithoutReturn", "list notes.txt\n", "x\n",
                   "script.txt:1:1: error: a list takes return=LABEL (where Esc goes), or "
                   "separator=no"},
        SourceCase{"ScreenOfWrongSize", "screen small.bin\n", "",
                   "script.txt:1:8: error: a screen is 4000 bytes (80x25 character and attribute "
                   "pairs); small.bin has 4"},
        SourceCase{"MissingFile", "help-screen gone.bin\n", "",
                   "script.txt:1:13: error: cannot read gone.bin"},
        SourceCase{"UnknownSetting", "menu notes.txt pic=pic.bin\n", "NUL\n",
                   "script.txt:1:16: error: menu has no setting 'pic='"},
        SourceCase{"TooManyValues", "pause now\n", "",
                   "script.txt:1:7: error: pause takes 0 values; "
                   "this one is one too many"},
        SourceCase{"MissingValue", "goto\n", "", "script.txt:1:1: error: goto takes 1 value"},
        SourceCase{"BadNumber", "op 256\n", "",
                   "script.txt:1:4: error: '256' is not a whole number "
                   "from 0 to 255"},
        SourceCase{"BadLength", "quit length=ten\n", "",
                   "script.txt:1:6: error: 'ten' is not a whole number"},
        SourceCase{"UnclosedQuote", "text \"abc\n", "",
                   "script.txt:1:6: error: a quoted string without its closing quote"},
        SourceCase{"BadEscapeInQuote", "text \"a\\qb\"\n", "",
                   "script.txt:1:8: error: unknown escape \\q"},
        SourceCase{"LongLabel", ":ABCDEFGHIJKLMNOPQRSTU\nquit\n", "",
                   "script.txt:1:1: error: a label name holds at most 20 bytes"},
        SourceCase{"LabelAtTheEnd", "quit\n:LATE\n", "",
                   "script.txt:2:1: error: no record follows this label"},
        SourceCase{"LabelOfUnknownRecord", ":FAR record=9\nquit\n", "",
                   "script.txt:1:1: error: record 9 is not in this script; give offset= as well"},
        SourceCase{"NoScript", "", "", "script.txt: error: cannot read the script"},
        SourceCase{"AbsolutePath", "screen /etc/hostname\n", "",
                   "script.txt:1:8: error: cannot read /etc/hostname: an absolute path"},
        SourceCase{"PathOutOfTheTree", "screen screens/../../pic.bin\n", "",
                   "script.txt:1:8: error: cannot read screens/../../pic.bin: '..' leads out"},
        // A file name as the script spells it never reaches the terminal raw.
        SourceCase{"ControlBytesInAFileName", "screen a\x1B[2J\x9B.bin\n", "",
                   "script.txt:1:8: error: cannot read a?[2J?.bin"}),
    [](const auto& test) { return std::string(test.param.Name); });

// Covers the whole source format in one script, built in memory without the command. Six table
// entries come out: help-screen, mark, text, list, op and table-offset. The bytes line adds to the
// script file without an entry, and table-offset adds an entry without bytes.
TEST(Build, HandWrittenSourceBuildsTheRecordsItSays) {
  TempDir dir;
  WriteText(dir / "src" / "script.txt",
            "# comments and blank lines are skipped\n"
            "\n"
            "help-screen pic.bin   # the F1 screen\n"
            ":MAINMENU\n"
            ":\"SAME RECORD\"\n"
            "mark\n"
            "text \"Hi\\r\\n\\x01\"\n"
            "list notes.txt return=\"BACK \"\n"
            "op 13 data=\"abc\" length=-1\n"
            "bytes \"gap\"\n"
            "table-offset 77\n"
            ":LOST record=40 offset=12 length=9 fill=\"\\xFF\"\n");
  // The backslash before the last newline drops that line break, so the list's text ends at
  // "line".
  WriteText(dir / "src" / "notes.txt", "{red}Hot\r\nline\\\n");
  issue::WriteFile(dir / "src" / "pic.bin", issue::FilledScreen('#', 0x1F));
  const BuildResult built = BuildIssue(dir / "src");
  ASSERT_TRUE(built.Errors.empty()) << FormatSourceError(built.Errors.front());
  const IssueView view(built.Files);
  ASSERT_EQ(view.Records().size(), 6u);
  const auto data = [](const RecordView& r) { return std::string(r.Data.begin(), r.Data.end()); };
  EXPECT_EQ(view.Records()[0].Opcode, issue::OpSetHelpScreen);
  EXPECT_EQ(view.Records()[1].Opcode, 0);
  EXPECT_EQ(data(view.Records()[2]), "Hi\r\n\x01");
  // {red} becomes two bytes, 3 and '9'. Byte 1 ends the text, and the label after it keeps its
  // trailing blank because the source quotes it. The literal is split after \x03, since the '9'
  // would otherwise be read as part of the hex escape.
  EXPECT_EQ(data(view.Records()[3]),
            "\x03"
            "9Hot\r\nline\x01"
            "BACK ");
  EXPECT_EQ(view.Records()[4].Opcode, 13);
  // length= sets just the length in the header; the three data bytes are still written, as the end
  // of the script shows below.
  EXPECT_EQ(view.Records()[4].DeclaredLength, -1);
  EXPECT_EQ(view.Records()[5].Offset, 77);
  const std::string script(built.Files.Script.begin(), built.Files.Script.end());
  // The last 11 bytes are the op record and the gap: one byte of opcode 13, four bytes of length
  // -1, three of "abc" and three of "gap".
  EXPECT_EQ(script.substr(script.size() - 11), std::string("\x0d\xff\xff\xff\xff"
                                                           "abc"
                                                           "gap"));
  ASSERT_EQ(view.Labels().size(), 3u);
  // Records are numbered from 1 in the label index but from 0 in Records(), so record 2 is
  // Records()[1]. Both labels before mark belong to it.
  EXPECT_EQ(view.Labels()[0].Entry.Record, 2);
  EXPECT_EQ(view.Labels()[1].Name(), "SAME RECORD");
  EXPECT_EQ(view.Labels()[1].Entry.Offset, view.Records()[1].Offset);
  const issue::LabelEntry& lost = view.Labels()[2].Entry;
  // A label with record= and offset= is written as given, even though this script has no record
  // 40.
  EXPECT_EQ(lost.Record, 40);
  EXPECT_EQ(lost.Offset, 12);
  EXPECT_EQ(lost.DeclaredLength, 9);
  // The declared length of 9 reaches past the four letters, so the name takes in the fill byte and
  // four zeros. The view needs its explicit size, as the zeros would end a plain literal.
  EXPECT_EQ(lost.Name, std::string_view("LOST\xFF\0\0\0\0", 9));
}

// Checks the three files byte by byte for the smallest issue, over an old script file that must
// not show through.
TEST(Build, ReplacesAnOldIssue) {
  TempDir dir;
  WriteText(dir / "src" / "script.txt", ":MAINMENU\nquit\n");
  WriteText(dir / "out" / "QUENDRAL.DAT", "old");
  const auto run = Tool({"build", (dir / "src").string(), (dir / "out").string()});
  ASSERT_EQ(run.Status, ExitOk) << run.Err;
  // A quit record is its opcode, 7, and a four-byte length of zero. It starts at offset 0, so the
  // record table is four zero bytes.
  EXPECT_EQ(dir.Read("out/QUENDRAL.DAT"), std::string("\x07\0\0\0\0", 5));
  EXPECT_EQ(dir.Read("out/QUENDRAL.ND1"), std::string(4, '\0'));
  // The name comes after the first eight bytes of an index entry, with its length in front.
  EXPECT_EQ(dir.Read("out/QUENDRAL.NDX").substr(8, 9), std::string("\x08MAINMENU"));
}

// Three builds over one tree: a screen behind a link that leads out, links that must be accepted
// or replaced, and a script that is itself a link leading out.
TEST(Build, ReadsOnlyFilesInsideTheTreeAndWritesThroughNoLink) {
  namespace fs = std::filesystem;
  TempDir dir;
  const fs::path src = dir / "src";
  fs::create_directories(src / "screens");
  // The outside file is a screen of the right size, so the link is the one reason left to refuse
  // it.
  issue::WriteFile(dir / "secret.bin", issue::FilledScreen('S', 7));
  issue::WriteFile(src / "pic.bin", issue::FilledScreen(' ', 7));
  fs::create_symlink(dir / "secret.bin", src / "out.bin");
  // The target is relative to the link's own directory: "../pic.bin" from screens is src/pic.bin,
  // still inside the tree despite its "..".
  fs::create_symlink("../pic.bin", src / "screens" / "in.bin");
  WriteText(src / "script.txt", "screen out.bin\nquit\n");
  auto run = Tool({"build", src.string(), (dir / "out").string()});
  EXPECT_EQ(run.Status, ExitProblems);
  EXPECT_NE(run.Err.find("cannot read out.bin: a symbolic link that leads out of the source tree"),
            std::string::npos)
      << run.Err;

  // A link that stays inside is followed; links in DIR are replaced, not written through.
  WriteText(src / "script.txt", ":MAINMENU\nscreen screens/in.bin\nquit\n");
  WriteText(dir / "victim", "keep");
  fs::create_directories(dir / "out");
  fs::create_symlink(dir / "victim", dir / "out" / "QUENDRAL.DAT");
  // The second link stands at a name with .new added, so a build that first writes under that name
  // must not follow it either.
  fs::create_symlink(dir / "victim", dir / "out" / "QUENDRAL.ND1.new");
  run = Tool({"build", src.string(), (dir / "out").string()});
  ASSERT_EQ(run.Status, ExitOk) << run.Err;
  EXPECT_EQ(dir.Read("victim"), "keep");
  EXPECT_FALSE(fs::is_symlink(dir / "out" / "QUENDRAL.DAT"));
  // The screen record is a 5-byte header and 4000 bytes of data; quit is a header alone.
  EXPECT_EQ(dir.Read("out/QUENDRAL.DAT").size(), 5u + 4000u + 5u);

  // The script itself is read only inside the tree too.
  fs::remove(src / "script.txt");
  WriteText(dir / "script.txt", "quit\n");
  fs::create_symlink(dir / "script.txt", src / "script.txt");
  run = Tool({"build", src.string(), (dir / "out2").string()});
  EXPECT_EQ(run.Status, ExitProblems);
  EXPECT_NE(run.Err.find("leads out of the source tree"), std::string::npos) << run.Err;
}

// A screen file as a text-art editor saves it: the screen, then perhaps the byte 1Ah and
// comment lines, then the 128-byte SAUCE record whose byte 104 counts the comment lines.
issue::Bytes ScreenWithSauce(bool end_of_file, int lines_declared, int lines_present,
                             std::string_view id = "SAUCE00") {
  // The declared and the present number of comment lines are separate arguments so that a case can
  // make them disagree.
  issue::Bytes file = issue::FilledScreen('#', 0x1F);
  if (end_of_file) file.push_back(0x1A);
  if (lines_present > 0) {
    // The comment block is a 5-byte mark and 64 bytes a line: two lines take 133 bytes.
    const std::string block = "COMNT" + std::string(64 * lines_present, 'c');
    file.insert(file.end(), block.begin(), block.end());
  }
  issue::Bytes record(128, ' ');
  std::copy(id.begin(), id.end(), record.begin());
  record[104] = static_cast<issue::Byte>(lines_declared);
  file.insert(file.end(), record.begin(), record.end());
  return file;
}

issue::Bytes ShortScreenWithSauce() {
  issue::Bytes file = ScreenWithSauce(false, 0, 0);
  // Leaves 3999 screen bytes before the record, one too few, while the record itself stays whole.
  file.erase(file.begin());
  return file;
}

// The record is cut off only when exactly 4000 bytes remain before it. CommentLines is 4000 + 1 +
// 133 + 128 = 4262 bytes and passes. A count of 3 with no block at all passes too, but a count of
// 3 over a block of two lines does not, because the extra bytes cannot be accounted for.
TEST(Build, AScreenMayEndInASauceRecordWhichIsLeftOutWithANote) {
  struct Case {
    const char* Name;
    issue::Bytes File;
    bool Accepted;
  };
  const Case cases[] = {
      {"RecordOnly", ScreenWithSauce(false, 0, 0), true},
      {"EndOfFileByteAndRecord", ScreenWithSauce(true, 0, 0), true},
      {"CommentLines", ScreenWithSauce(true, 2, 2), true},
      {"CommentCountWithoutItsBlock", ScreenWithSauce(false, 3, 0), true},
      {"CommentCountOfAnotherBlock", ScreenWithSauce(false, 3, 2), false},
      {"NotASauceId", ScreenWithSauce(false, 0, 0, "SAUCE01"), false},
      {"SauceAfterAShortScreen", ShortScreenWithSauce(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    // The same file serves as a screen and as a menu's picture, so both ways of reading a screen
    // have to drop the record.
    WriteText(dir / "src" / "script.txt",
              ":MAINMENU\nscreen art.bin\nmenu m.txt picture=art.bin\nquit\n");
    WriteText(dir / "src" / "m.txt", "PICTURE\nQ MAINMENU\n");
    issue::WriteFile(dir / "src" / "art.bin", c.File);
    const auto run = Tool({"build", (dir / "src").string(), (dir / "out").string()});
    if (!c.Accepted) {
      EXPECT_EQ(run.Status, ExitProblems);
      EXPECT_NE(run.Err.find("a screen is 4000 bytes"), std::string::npos) << run.Err;
      EXPECT_FALSE(dir.Has("out/QUENDRAL.DAT"));
      continue;
    }
    ASSERT_EQ(run.Status, ExitOk) << run.Out;
    // The note goes to the error output although the build succeeds.
    EXPECT_NE(run.Err.find("art.bin: note: the SAUCE record after the screen is left out"),
              std::string::npos)
        << run.Err;
    LoadedIssue loaded = LoadIssue(dir / "out");
    const IssueView view(loaded.Files);
    ASSERT_EQ(view.Records().size(), 3u);
    EXPECT_EQ(view.Records()[0].Data.size(), 4000u);
    // The last byte is the attribute of the last cell; had the record been kept, it would be a
    // blank.
    EXPECT_EQ(view.Records()[0].Data.back(), 0x1F);
    EXPECT_EQ(view.Records()[1].Data[4000], 'P');  // the picture, then the menu text
  }
}

TEST(Build, EndsWithTheCheckOfTheIssueItBuilt) {
  TempDir dir;
  WriteText(dir / "src" / "script.txt", ":MAINMENU\nquit\n");
  auto run = Tool({"build", (dir / "src").string(), (dir / "ok").string()});
  EXPECT_EQ(run.Status, ExitOk);
  // The leading newline makes sure that the summary is a line of its own after the build's other
  // output.
  EXPECT_NE(run.Out.find("\nissue OK: 1 records, 1 labels\n"), std::string::npos) << run.Out;
  // Built and written, but the reader would stumble: status 1, as check says.
  WriteText(dir / "src" / "script.txt", "goto NOWHERE\nquit\n");
  run = Tool({"build", (dir / "src").string(), (dir / "bad").string()});
  EXPECT_EQ(run.Status, ExitProblems);
  // Unlike an error in the source, a problem found by the check leaves the built files in place.
  EXPECT_TRUE(dir.Has("bad/QUENDRAL.DAT"));
  const auto check = Tool({"check", (dir / "bad").string()});
  EXPECT_EQ(check.Status, ExitProblems);
  // Build must repeat the whole report of a separate check run word for word, so the two commands
  // cannot drift apart.
  EXPECT_NE(run.Out.find(check.Out), std::string::npos) << run.Out;
}

}  // namespace
}  // namespace issue_tool
