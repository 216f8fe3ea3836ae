// unpack then build: byte-identical files for issues whose records lie back to back in table
// order, odd ones included; the same records and labels for any other issue.
#include <gtest/gtest.h>

#include <ostream>

#include "tools/issue/issue_view.h"
#include "tools/issue/source_tree.h"
#include "tools_fixture.h"

namespace issue_tool {
namespace {

using testing_support::TempDir;
using tools_test::Bytes;
using tools_test::RawIssue;

// Unpacks issues into a source tree, builds them again and compares the result with what went in.
// UnpackAndBuild is the shared path; its Error has to be checked before its Files mean anything.
// ExpectSameFiles then asks for equal bytes, while ExpectSameRecordsAndLabels reads both sides
// through IssueView and allows offsets to move, for issues whose records are not laid out in table
// order. The input comes either from the regular writer or from RawIssue, which can declare
// lengths and offsets that do not fit the data.
std::string Screen(char ch) {
  return std::string(issue::ScreenBytes, ch);
}

std::string AllBytes() {
  std::string s;
  // The counter is an int because one of 8 bits would wrap from 255 to 0 and never end the loop.
  for (int i = 0; i < 256; ++i) s.push_back(static_cast<char>(i));
  return s;
}

// Error is empty when both steps worked. After a failed unpack, Files is left empty.
struct Rebuilt {
  issue::IssueFiles Files;
  std::string Error;
};

Rebuilt UnpackAndBuild(const issue::IssueFiles& files) {
  TempDir dir;
  Rebuilt result;
  result.Error = UnpackIssue(files, dir / "src");
  // A tree that was not fully written is not built: the build's errors would hide the first cause.
  if (!result.Error.empty()) return result;
  BuildResult built = BuildIssue(dir / "src");
  // Build errors are gathered one per line, so a failing assertion prints the whole list.
  for (const SourceError& e : built.Errors) result.Error += FormatSourceError(e) + "\n";
  // Files is filled in even when the build reported errors, which is why callers assert on Error
  // first.
  result.Files = std::move(built.Files);
  return result;
}

// Records count from 1 in the order written here, marks included: the help screen is record 2 and
// the text is record 10. The file names expected in UnpackedTreeIsReadable depend on that, so
// inserting a record early on changes them.
issue::IssueFiles GeneratedIssue() {
  issue::IssueWriter w;
  w.Record(issue::OpHideCursor);
  w.Record(issue::OpSetHelpScreen, issue::FilledScreen(0xB1, 0x1F, "HELP"));
  w.Record(issue::OpSetListFrame, issue::FilledScreen(' ', 0x07, "FRAME"));
  w.Label("MAINMENU");
  w.Record(0);
  w.Record(issue::OpMenu, issue::MenuData("PICTURE", {"A ARTICLE", "T TEXT", "^ QUIT"},
                                          issue::FilledScreen(0xDB, 0x4E)));
  w.Label("ARTICLE");
  w.Record(0);
  // The literal is split after \x03 because a hex escape takes as many hex digits as follow;
  // unsplit, the 4 would become part of it.
  w.Record(issue::OpList, issue::ListData("\x03"
                                          "4Title\r\n\tbody {x}\r\n\x0e",
                                          "MAINMENU"));
  w.Label("TEXT");
  w.Record(0);
  w.Record(issue::OpClearScreen);
  // Control bytes and a byte above 0x7F stand inside the text to show that they survive the way
  // through a readable text file.
  w.Record(issue::OpShowText, "Hello \x01\x82\r\nbell\x07\r\n");
  w.Record(issue::OpShowScreen, issue::FilledScreen('x', 0x70));
  w.Record(issue::OpPause);
  w.Record(issue::OpWaitKey);
  w.Record(issue::OpGoto, issue::GotoData("MAINMENU"));
  w.Label("QUIT");
  w.Record(0);
  w.Record(issue::OpShowCursor);
  w.Record(issue::OpQuitAlt);
  w.Record(issue::OpQuit);
  return w.Build();
}

// The three files are compared separately, so a failure tells whether the script, the record table
// or the label index differs.
void ExpectSameFiles(const issue::IssueFiles& original, const issue::IssueFiles& rebuilt) {
  EXPECT_EQ(rebuilt.Script, original.Script);
  EXPECT_EQ(rebuilt.RecordTable, original.RecordTable);
  EXPECT_EQ(rebuilt.LabelIndex, original.LabelIndex);
}

TEST(RoundTrip, GeneratedIssueIsByteIdentical) {
  const issue::IssueFiles files = GeneratedIssue();
  const Rebuilt rebuilt = UnpackAndBuild(files);
  ASSERT_EQ(rebuilt.Error, "");
  ExpectSameFiles(files, rebuilt.Files);
}

TEST(RoundTrip, UnpackedTreeIsReadable) {
  TempDir dir;
  ASSERT_EQ(UnpackIssue(GeneratedIssue(), dir / "src"), "");
  const std::string script = dir.Read("src/script.txt");
  // Each expected piece starts and ends with a line end, so it matches whole script lines and not
  // a part of a longer one. The menu and the list, right after their label's mark, are named after
  // the label; the text, with a clear-screen in between, is named by its record number.
  for (const char* line : {"\nhelp-screen screens/help-screen-2.bin\n", "\n:MAINMENU\nmark\n",
                           "\nmenu menus/mainmenu.txt picture=screens/mainmenu.bin\n",
                           "\nlist lists/article.txt return=MAINMENU\n", "\ngoto MAINMENU\n",
                           "\ntext texts/text-10.txt\n", "\nquit-alt\nquit\n"}) {
    EXPECT_NE(script.find(line), std::string::npos) << line << "\n" << script;
  }
  // The colour code \x03 4 reads as {yellow}, so a literal brace needs a backslash. The data ends
  // without CR LF after the note sign, and the backslash at the end of that line records this.
  EXPECT_EQ(dir.Read("src/lists/article.txt"), "{yellow}Title\n\tbody \\{x}\n♫\\\n");
  EXPECT_EQ(dir.Read("src/menus/mainmenu.txt"), "PICTURE\nA ARTICLE\nT TEXT\n^ QUIT\n");
  // The menu record holds picture and entries together; the size shows that the picture file got
  // the screen alone and none of the entry text.
  EXPECT_EQ(dir.Read("src/screens/mainmenu.bin").size(), 4000u);
}

struct OddCase {
  const char* Name;
  RawIssue Issue;
};

// A case prints as its name: the same on every run.
void PrintTo(const OddCase& c, std::ostream* os) {
  *os << c.Name;
}

class OddIssueRoundTrip : public ::testing::TestWithParam<OddCase> {};

// Byte identity is expected even here because these records lie back to back in table order,
// whatever their lengths claim.
TEST_P(OddIssueRoundTrip, IsByteIdentical) {
  const issue::IssueFiles& files = GetParam().Issue.Files;
  const Rebuilt rebuilt = UnpackAndBuild(files);
  ASSERT_EQ(rebuilt.Error, "");
  ExpectSameFiles(files, rebuilt.Files);
}

// The form of Record with a number declares a length apart from the data: LengthShorterThanSpan
// declares 3 for ten bytes, LengthLongerThanSpan 50 for three. In BytesBeforeFirstRecord the entry
// 4 skips the four bytes of "lead". Literals with zero bytes inside are given an explicit size,
// since they would otherwise end at the first zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, OddIssueRoundTrip,
    ::testing::Values(
        OddCase{"LengthShorterThanSpan", RawIssue().Record(issue::OpShowText, 3, "abcdefghij")},
        OddCase{"LengthLongerThanSpan",
                RawIssue().Record(issue::OpShowText, 50, "abc").Record(issue::OpQuit, "")},
        OddCase{"HelpScreenWithLengthZero",
                RawIssue().Record(issue::OpSetHelpScreen, 0, Screen('h')).Record(issue::OpQuit, "")},
        OddCase{"ListFrameCutAtEnd", RawIssue().Record(issue::OpSetListFrame, 4000, "short")},
        OddCase{"ScreensOfOtherSizes", RawIssue()
                                           .Record(issue::OpShowScreen, Screen('a').substr(0, 3000))
                                           .Record(issue::OpShowScreen, Screen('b') + "tail")},
        OddCase{"OpcodesWithoutAction",
                RawIssue().Record(13, "data of thirteen").Record(200, AllBytes()).Record(0, "x")},
        OddCase{"NegativeLength", RawIssue().Record(issue::OpPause, -7, "junk")},
        OddCase{"ActionRecordWithData", RawIssue().Record(issue::OpQuit, "why")},
        OddCase{"BytesBeforeFirstRecord",
                RawIssue().Script("lead").Entry(4).Script(std::string("\x07\0\0\0\0", 5))},
        OddCase{"NoRecordsButScript", RawIssue().Script("orphan bytes")},
        OddCase{"TableAndIndexTails",
                [] {
                  RawIssue r;
                  r.Record(issue::OpQuit, "").Label(1, "QUIT");
                  // One byte is too short for a 32-bit offset, so it is a tail after the last
                  // entry, as are the two bytes added to the label index. Both tails must come
                  // back unchanged.
                  r.Files.RecordTable.push_back(0xAB);
                  r.Files.LabelIndex.push_back(0xCD);
                  r.Files.LabelIndex.push_back(0x00);
                  return r;
                }()},
        OddCase{"OddLabelEntries",
                RawIssue()
                    .Record(0, "")
                    .Record(issue::OpQuit, "")
                    .Label(2, "SECOND")
                    .Label(1, "FIRST")                          // out of record order
                    .Label(1, 0, 25, "ABCDEFGHIJKLMNOPQRST")    // declared over 20
                    .Label(2, 3, 4, std::string("NAME\0junk", 9))  // fill bytes, wrong offset
                    .Label(99, 1234, 3, "FAR")                  // no such record
                    .Label(-1, -5, 0, "")                       // empty name
                    .Label(2, "SECOND")                         // a duplicate
                    .Label(2, "sp ace\"q\x01\x82")},
        OddCase{"GotoShapes", RawIssue()
                                  .Record(issue::OpGoto, "NO END")
                                  .Record(issue::OpGoto, "TRAIL  \r")
                                  .Record(issue::OpGoto, "A\rafter")
                                  .Record(issue::OpGoto, "")},
        OddCase{"ListShapes",
                RawIssue()
                    .Record(issue::OpList, "no separator")
                    .Record(issue::OpList, "x\x01")
                    .Record(issue::OpList, "\x03x\x03\x03" "9{brace}\x01RET\x01\x0d odd")
                    .Record(issue::OpList, std::string("\0\xff", 2) + "\x01" "L")},
        OddCase{"MenuShapes",
                RawIssue()
                    .Record(issue::OpMenu, Screen('m'))
                    .Record(issue::OpMenu, Screen('p') + "PIC\r\nA X\x1a junk\nlf\r")
                    .Record(issue::OpMenu, "NUL\nA X")},
        OddCase{"TextOfEveryByte", RawIssue().Record(issue::OpShowText, AllBytes())}),
    [](const auto& test) { return std::string(test.param.Name); });

// Records and labels as the reader finds them.
void ExpectSameRecordsAndLabels(const issue::IssueFiles& original,
                                const issue::IssueFiles& rebuilt) {
  // The views refer to issues that the caller keeps alive for the whole comparison.
  const IssueView a(original);
  const IssueView b(rebuilt);
  // A failed ASSERT leaves this helper only; the calling test goes on. Here it keeps the loop from
  // indexing past the shorter list.
  ASSERT_EQ(a.Records().size(), b.Records().size());
  for (std::size_t k = 0; k < a.Records().size(); ++k) {
    const RecordView& x = a.Records()[k];
    const RecordView& y = b.Records()[k];
    SCOPED_TRACE("record " + std::to_string(x.Number));
    ASSERT_EQ(x.HeaderInFile, y.HeaderInFile);
    if (!x.HeaderInFile) {
      // Outside before, outside after: a negative offset as it was, any other as far past
      // the new end as it passed the old one (at the end itself if it cut a header short).
      if (x.Offset < 0) {
        EXPECT_EQ(x.Offset, y.Offset);
      } else {
        const auto old_size = static_cast<std::int64_t>(original.Script.size());
        const auto new_size = static_cast<std::int64_t>(rebuilt.Script.size());
        // An offset of 10 in a script of 8 bytes passes the end by 2 and must pass the new end by
        // 2 as well. The max with 0 covers an offset inside the old script whose header was cut
        // short: it moves to the new end itself.
        EXPECT_EQ(y.Offset - new_size, std::max<std::int64_t>(x.Offset - old_size, 0));
      }
      // Without a header in the file there is no opcode, length or data to compare.
      continue;
    }
    EXPECT_EQ(x.Opcode, y.Opcode);
    // The declared length is compared apart from the data because it need not match the number of
    // bytes present.
    EXPECT_EQ(x.DeclaredLength, y.DeclaredLength);
    // The form of std::equal with four iterators also fails when the lengths differ; with three it
    // could read past the shorter data.
    EXPECT_TRUE(std::equal(x.Data.begin(), x.Data.end(), y.Data.begin(), y.Data.end()));
  }
  ASSERT_EQ(a.Labels().size(), b.Labels().size());
  for (std::size_t k = 0; k < a.Labels().size(); ++k) {
    const issue::LabelEntry& x = a.Labels()[k].Entry;
    const issue::LabelEntry& y = b.Labels()[k].Entry;
    EXPECT_EQ(x.Name, y.Name);
    EXPECT_EQ(x.Record, y.Record);
    EXPECT_EQ(x.DeclaredLength, y.DeclaredLength);
    const RecordView* ra = a.Record(x.Record);
    // A label whose offset agreed with its record's must agree with the record's new place. One
    // that disagreed has no place to follow, so its number has to stay as it was.
    if (ra != nullptr && ra->Offset == x.Offset) {
      EXPECT_EQ(y.Offset, b.Record(y.Record)->Offset);
    } else {
      EXPECT_EQ(y.Offset, x.Offset);
    }
  }
}

TEST(RoundTrip, RecordsOutOfFileOrderKeepRecordsAndLabels) {
  RawIssue r;
  r.Record(issue::OpShowText, "first").Record(issue::OpGoto, "FIRST\r").Record(issue::OpQuit, "");
  r.Label(1, "FIRST").Label(3, "QUIT").Label(2, 999, 4, "ODD!");
  // Table order: 3, 1, 1 again, an offset outside the file, one inside a record's data.
  r.Files.RecordTable.clear();
  const std::int32_t offsets[] = {15, 0, 0, 5000, -4, 2};
  for (const std::int32_t o : offsets) r.Entry(o);
  r.Files.LabelIndex.clear();
  // The first three labels carry the offset of the record they name, such as 5000 for record 4.
  // The last gives 7 where record 2 has 0, so it takes the other branch of the label comparison.
  r.Label(2, 0, 5, "FIRST").Label(1, 15, 4, "QUIT").Label(4, 5000, 3, "OUT").Label(2, 7, 3, "ODD");
  const Rebuilt rebuilt = UnpackAndBuild(r.Files);
  ASSERT_EQ(rebuilt.Error, "");
  ExpectSameRecordsAndLabels(r.Files, rebuilt.Files);
  // Laid out again, the rebuilt issue lies back to back and now round-trips byte for byte.
  const Rebuilt again = UnpackAndBuild(rebuilt.Files);
  ASSERT_EQ(again.Error, "");
  ExpectSameFiles(rebuilt.Files, again.Files);
}

TEST(RoundTrip, AnEntryPastTheEndStaysPastTheEndWhenLaidOutAgain) {
  // Two entries share a record whose data runs past the end; the others point past the end.
  RawIssue r;
  r.Files.Script = {0xFF, 0x00, 0xBB, 0x01, 0x04, 0x4C, 0x00, 0x00};
  // The script has 8 bytes, so 10 lies 2 past its end, and 2147483647 is the largest offset a
  // signed 32-bit entry can hold.
  for (const std::int32_t o : {0, 0, 10, 2147483647}) r.Entry(o);
  const Rebuilt rebuilt = UnpackAndBuild(r.Files);
  ASSERT_EQ(rebuilt.Error, "");
  const IssueView view(rebuilt.Files);
  ASSERT_EQ(view.Records().size(), 4u);
  EXPECT_FALSE(view.Records()[2].HeaderInFile);
  // The script may change size when the shared record is laid out again, so the distance of 2 is
  // measured from the new end.
  EXPECT_GE(view.Records()[2].Offset, static_cast<std::int64_t>(rebuilt.Files.Script.size()) + 2);
  // This entry passed the old end by 2147483639. Added to a longer script, that would overflow 32
  // bits, so the offset has to stop at the largest value.
  EXPECT_EQ(view.Records()[3].Offset, 2147483647);  // as far as an offset goes
}

TEST(RoundTrip, UnpackRefusesADirectoryThatHoldsFiles) {
  TempDir dir;
  tools_test::WriteText(dir / "src" / "keep.txt", "mine");
  const std::string error = UnpackIssue(GeneratedIssue(), dir / "src");
  // The refusal must come before anything is written: the file already there keeps its text and no
  // script appears beside it.
  EXPECT_NE(error.find("not empty"), std::string::npos) << error;
  EXPECT_EQ(dir.Read("src/keep.txt"), "mine");
  EXPECT_FALSE(dir.Has("src/script.txt"));
}

}  // namespace
}  // namespace issue_tool
