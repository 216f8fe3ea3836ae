/*
 * Pins down how the bytes of issue records are cut into jump names, list and menu texts, labels,
 * pictures and coloured pieces, mostly at the lengths and odd bytes where a cut could go wrong.
 * Most tests hand bytes straight to one function; the decoded menu instead goes through the writer
 * and the view, so it also needs those two to agree. The last test checks the opcode table against
 * its lookups and the read lengths.
 */
#include "issue/record_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "issue/issue_view.h"
#include "issue/writer.h"

namespace {

using issue::Byte;
using issue::Bytes;

struct JumpCase {
  std::string Name;
  std::string Data;
  // The length given to JumpName, which may be negative or reach past the data.
  std::int32_t Limit = 0;
  std::string Expected;
};

// GoogleTest finds this by the argument's type and prints the name in its messages instead of the
// raw fields.
void PrintTo(const JumpCase& c, std::ostream* os) {
  *os << c.Name;
}

class JumpNames : public testing::TestWithParam<JumpCase> {};

TEST_P(JumpNames, CutAsAJumpLooksThemUp) {
  const JumpCase& c = GetParam();
  const Bytes data = issue::ToBytes(c.Data);
  EXPECT_EQ(issue::JumpName(data, c.Limit).View(), c.Expected);
}

// A name holds at most one byte less than the limit, so a limit of 1 leaves nothing. In the last
// case 250 letters and five spaces fill the 255 bytes, XYZ is cut off, and trimming leaves the 250
// letters. The names become parts of test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, JumpNames,
    testing::Values(JumpCase{"EndedByCrLf", "MAINMENU\r\n", 10, "MAINMENU"},
                    JumpCase{"TrailingSpacesGo", "MAINMENU  \r", 11, "MAINMENU"},
                    JumpCase{"LeadingSpaceStays", " MAINMENU\r", 10, " MAINMENU"},
                    JumpCase{"CrFirstIsEmpty", "\rMAINMENU", 9, ""},
                    JumpCase{"LimitOfOneIsEmpty", "AB\r", 1, ""},
                    JumpCase{"NegativeLimitIsEmpty", "AB\r", -5, ""},
                    JumpCase{"LimitPastTheDataStopsAtItsEnd", "AB", 100, "AB"},
                    // The first 255 bytes are the name; spaces behind them are trimmed.
                    JumpCase{"KeepsThe255First", std::string(250, 'A') + "     XYZ\r", 300,
                             std::string(250, 'A')}),
    [](const testing::TestParamInfo<JumpCase>& param_info) { return param_info.param.Name; });

// With no CR the limit alone ends the name: a limit of 8 leaves 7 letters. JumpNameOf takes the
// same data without a limit and keeps all 8.
TEST(JumpNames, NoCrLosesTheLastByteExactly) {
  const Bytes data = issue::ToBytes("MAINMENU");
  EXPECT_EQ(issue::JumpName(data, 8).View(), "MAINMEN");
  EXPECT_EQ(issue::JumpNameOf(data).View(), "MAINMENU");
}

TEST(ListSplit, TextSeparatorAndReturnLabel) {
  struct Case {
    std::string Data;
    std::string Text;
    bool HasSeparator;
    std::string Return;
  };
  // The literals are split after \x01 because a hex escape takes in every hex digit that follows,
  // and B, A and C are such digits.
  const std::vector<Case> cases = {
      {"Hello\x01"
       "BACK",
       "Hello", true, "BACK"},
      {"\x01"
       "BACK",
       "", true, "BACK"},  // the text is empty
      {"A\x01"
       "B\x01"
       "C",
       "A", true,
       "B\x01"
       "C"},                                        // the second byte 1 is the label's
      {"Text\x01", "Text", true, ""},               // an empty label
      {"No separator", "No separator", false, ""},  // all text, no label
      {"", "", false, ""},
      {"T\x01" + std::string(40, 'L'), "T", true, std::string(30, 'L')},  // 30 kept
  };
  for (const Case& c : cases) {
    const Bytes data = issue::ToBytes(c.Data);
    const issue::ListSplit split = issue::SplitList(data);
    EXPECT_EQ(std::string(split.Text.begin(), split.Text.end()), c.Text) << c.Text;
    EXPECT_EQ(split.HasSeparator, c.HasSeparator) << c.Text;
    EXPECT_EQ(split.ReturnLabel.View(), c.Return) << c.Text;
  }
}

TEST(MenuSplit, APictureOnlyOver4000Bytes) {
  // At exactly ScreenBytes everything is text; the picture needs at least one byte more.
  const Bytes exactly(issue::ScreenBytes, 'x');
  const issue::MenuSplit at = issue::SplitMenu(exactly, issue::ScreenBytes);
  EXPECT_FALSE(at.HasPicture);
  EXPECT_EQ(at.Text.size(), exactly.size());

  // The picture takes exactly ScreenBytes, which leaves the single extra byte as text.
  const Bytes over(issue::ScreenBytes + 1, 'y');
  const issue::MenuSplit past = issue::SplitMenu(over, issue::ScreenBytes + 1);
  EXPECT_TRUE(past.HasPicture);
  EXPECT_EQ(past.Picture.size(), std::size_t{issue::ScreenBytes});
  EXPECT_EQ(past.Text.size(), 1u);
}

TEST(MenuLines, ScreenLineAndChoiceLines) {
  // Only the exact capitals NUL turn the picture off; an empty line, small letters, a trailing
  // space or a further letter leave it on.
  EXPECT_FALSE(issue::WantsPicture(issue::ToBytes("NUL")));
  for (const char* line : {"", "nul", "NUL ", "NULL"}) {
    EXPECT_TRUE(issue::WantsPicture(issue::ToBytes(line))) << line;
  }
  const issue::ChoiceLine empty = issue::ReadChoiceLine({});
  EXPECT_FALSE(empty.HasKey);
  // The first byte is the key, the second is passed over, be it a space or a colon, and the label
  // starts at the third, cut to 30 bytes.
  const issue::ChoiceLine short_line = issue::ReadChoiceLine(issue::ToBytes("A "));
  EXPECT_TRUE(short_line.HasKey);
  EXPECT_EQ(short_line.Key, 'A');
  EXPECT_TRUE(short_line.Label.Empty());
  const issue::ChoiceLine long_line =
      issue::ReadChoiceLine(issue::ToBytes("B:" + std::string(40, 'Z')));
  EXPECT_EQ(long_line.Key, 'B');
  EXPECT_EQ(long_line.Label.View(), std::string(30, 'Z'));
}

TEST(MenuLines, DecodedMenuReadsLinesAsTheTextFileDoes) {
  const Bytes data = issue::ToBytes(
      "NUL\r\nA ALPHA\r\n\r\nb BETA  \nX\x1A"
      "C GAMMA\r\n");
  issue::IssueWriter w;
  w.Record(issue::OpMenu, data);
  const issue::IssueFiles files = w.Build();
  const issue::IssueView view(files);
  // The single record written above is read back as number 1.
  const issue::MenuView menu = issue::DecodeMenu(*view.Record(1));
  EXPECT_FALSE(menu.WantsPicture);
  ASSERT_EQ(menu.Choices.size(), 2u);  // the empty line has no key; byte 26 ends the text
  EXPECT_EQ(menu.Choices[0].Label, "ALPHA");
  EXPECT_EQ(menu.Choices[1].Line, 4);
  EXPECT_EQ(menu.Choices[1].Key, 'b');
  EXPECT_EQ(menu.Choices[1].Label, "BETA  \nX");  // a lone LF stays in the line
}

// A colour line as pieces: a character as itself, a TAB as "<tab>", a colour as "#n".
std::string Pieces(std::string_view line) {
  std::string out;
  issue::ForEachColourPiece(issue::ToBytes(line), [&out](const issue::ColourPiece& p) {
    switch (p.What) {
      case issue::ColourPiece::Kind::Character:
        out += static_cast<char>(p.Character);
        break;
      case issue::ColourPiece::Kind::Tab:
        out += "<tab>";
        break;
      case issue::ColourPiece::Kind::Colour:
        out += '#';
        // Nothing marks the number's end, so a test line should not have a digit as the character
        // right after a colour.
        out += std::to_string(p.Colour);
        break;
    }
  });
  return out;
}

TEST(ColourLines, PiecesUpToTheMarkTheScanLandsOn) {
  // Byte 3 and the character behind it form one colour code, here the digit 4 for colour 14; byte
  // 14 is the mark that ends the line.
  EXPECT_EQ(Pieces("X\x03"
                   "4Y\x0E"),
            "X#14Y");
  EXPECT_EQ(Pieces("X\x03"
                   "AY\x0E"),
            "XY");  // a code with a letter is dropped whole
  EXPECT_EQ(Pieces("\x0E"
                   "A\x0E"
                   "B"),
            "\x0E"
            "A");  // a mark at the start is shown
  // The first byte 14 is used up by the colour code, so the scan runs on to the second and B is
  // still shown.
  EXPECT_EQ(Pieces("A\x03\x0E"
                   "B\x0E"),
            "AB");                  // the mark as a code's second byte
  EXPECT_EQ(Pieces("A\x03"), "A");  // the line's end counts as the mark
  EXPECT_EQ(Pieces("\tA\x0E"), "<tab>A");
  for (int digit = 0; digit <= 9; ++digit) {
    EXPECT_EQ(issue::ColourOfDigit(static_cast<Byte>('0' + digit)),
              issue::ColourCodeTable[static_cast<std::size_t>(digit)]);
  }
}

TEST(Opcodes, TheTableNamesEachOpcodeOnceAndSaysWhatItReads) {
  for (const issue::OpcodeInfo& info : issue::Opcodes) {
    // Comparing addresses also catches a repeated opcode, since the lookup can return only one of
    // the two entries.
    EXPECT_EQ(issue::FindOpcode(info.Opcode), &info) << info.Name;
    EXPECT_EQ(issue::OpcodeOfName(info.Name), info.Opcode) << info.Name;
  }
  // Opcode 13 has no entry in the table, yet it still counts as reading into the buffer.
  EXPECT_EQ(issue::FindOpcode(13), nullptr);
  EXPECT_TRUE(issue::ReadsIntoBuffer(13));
  EXPECT_FALSE(issue::ReadsIntoBuffer(issue::OpList));
  // The help screen reads a full screen even when the stated length is 0; a list's negative length
  // reads nothing, and OpShowScreen reads the 12 bytes stated.
  EXPECT_EQ(issue::DataReadBytes(issue::OpSetHelpScreen, 0), issue::ScreenBytes);
  EXPECT_EQ(issue::DataReadBytes(issue::OpList, -4), 0);
  EXPECT_EQ(issue::DataReadBytes(issue::OpShowScreen, 12), 12);
}

}  // namespace
