// The text notation: written forms of bytes, reading them back, and the errors of a
// hand-written text.
#include <gtest/gtest.h>

#include <ostream>

#include "tools/issue/text_notation.h"
#include "tools_fixture.h"

namespace issue_tool {
namespace {

using tools_test::Bytes;

// Checks the notation that turns code page 437 bytes into UTF-8 text and back, in the forms File,
// Article and Quoted. One table pairs bytes with their exact text and runs both ways through
// WriteText and ReadText; a sweep over many byte pairs then asks only that reading undoes writing.
// DisplayBytes is one-way, so it is checked just for letting no control byte out. A second table
// feeds ReadText faulty text and expects a position, a message and no value.
struct FormCase {
  const char* Name;
  // A view made from a plain literal ends at its first zero byte, so a case that holds one must
  // give its length, as ActingAndBlankBytes does with 7.
  std::string_view Issue;  // bytes as the issue holds them
  TextForm Form;
  std::string_view Written;
};

// A case prints as its name: the same on every run.
void PrintTo(const FormCase& c, std::ostream* os) {
  *os << c.Name;
}

class WrittenForm : public ::testing::TestWithParam<FormCase> {};

TEST_P(WrittenForm, WritesAndReadsBack) {
  const FormCase& c = GetParam();
  const issue::Bytes bytes = Bytes(c.Issue);
  EXPECT_EQ(WriteText(bytes, c.Form), c.Written);
  const ReadTextResult back = ReadText(c.Written, c.Form);
  ASSERT_FALSE(back.Error) << back.Error->Message;
  EXPECT_EQ(back.Value, bytes);
}

// In the File form a backslash before the last line feed means the bytes end without a line end:
// "one\r\ntwo" becomes "one\ntwo\\\n". Byte 3 depends on the form: before a digit in an Article it
// is a colour name, in a File it is a heart. Test names come from Name, which must be unique and
// hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrittenForm,
    ::testing::Values(
        FormCase{"LineEnds", "one\r\ntwo\r\n", TextForm::File, "one\ntwo\n"},
        FormCase{"NoLastLineEnd", "one\r\ntwo", TextForm::File, "one\ntwo\\\n"},
        FormCase{"LoneCrAndLf", "a\rb\nc\r\n", TextForm::File, "a\\rb\\nc\n"},
        FormCase{"Glyphs", "\x01\x03\x7F\x82\xB0\xE1", TextForm::File, "☺♥⌂é░ß\\\n"},
        FormCase{"ActingAndBlankBytes", std::string_view("\x00\x07\x08\x1A\xFF\r\n", 7),
                 TextForm::File, "\\x00\\x07\\x08\\x1A\\xFF\n"},
        FormCase{"TabAndBackslash", "\ta\\b\r\n", TextForm::File, "\ta\\\\b\n"},
        FormCase{"ColourCodes",
                 "\x03"
                 "4Big\x03"
                 "0 small\r\n",
                 TextForm::Article, "{yellow}Big{grey} small\n"},
        FormCase{"ColourMarkWithoutDigit", "\x03x{\r\n", TextForm::Article, "\\x03x\\{\n"},
        FormCase{"BraceOutsideArticles",
                 "{a}\x03"
                 "1\r\n",
                 TextForm::File, "{a}♥1\n"},
        FormCase{"Quoted", "A \"b\"\r\n\t\x01\x82", TextForm::Quoted,
                 "A \\\"b\\\"\\r\\n\\t\\x01é"}),
    [](const auto& test) { return std::string(test.param.Name); });

TEST(WrittenForm, EveryByteSequenceReadsBackInEveryForm) {
  issue::Bytes all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<Byte>(i));
  // Every pair too: line ends, colour codes and escapes are pairs.
  for (int a : {3, 13, 10, 92, 123}) {
    // The five lead bytes are the colour mark, CR, LF, backslash and opening brace. Pairing each
    // with all 256 values covers both sides of each rule, such as 13 before 10 (a line end) and 13
    // before anything else (a lone CR).
    for (int b = 0; b < 256; ++b) {
      all.push_back(static_cast<Byte>(a));
      all.push_back(static_cast<Byte>(b));
    }
  }
  for (TextForm form : {TextForm::File, TextForm::Article, TextForm::Quoted}) {
    const ReadTextResult back = ReadText(WriteText(all, form), form);
    ASSERT_FALSE(back.Error) << back.Error->Message;
    EXPECT_EQ(back.Value, all);
  }
}

TEST(WrittenForm, DisplayEscapesEveryControlByte) {
  issue::Bytes controls;
  for (int i = 0; i < 32; ++i) controls.push_back(static_cast<Byte>(i));
  controls.push_back(127);
  controls.push_back(0x9B);  // the C1 control introducer, shown as its glyph ¢
  const std::string shown = DisplayBytes(controls);
  for (const char c : shown) {
    // The cast matters where char is signed: the UTF-8 bytes of ¢ would be negative there and
    // count as less than 32.
    EXPECT_FALSE(static_cast<unsigned char>(c) < 32 || c == 127) << shown;
  }
  EXPECT_NE(shown.find("¢"), std::string::npos);
}

struct ErrorCase {
  const char* Name;
  std::string_view Text;
  TextForm Form;
  int Line;
  // Counted from 1 in characters, not bytes: in "éé€" the euro sign is at column 3 although four
  // bytes come before it.
  int Column;
  std::string_view Message;
};

// A case prints as its name: the same on every run.
void PrintTo(const ErrorCase& c, std::ostream* os) {
  *os << c.Name;
}

class ReadTextError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ReadTextError, NamesLineAndColumn) {
  const ErrorCase& c = GetParam();
  const ReadTextResult read = ReadText(c.Text, c.Form);
  ASSERT_TRUE(read.Error) << c.Text;
  EXPECT_EQ(read.Error->Line, c.Line);
  EXPECT_EQ(read.Error->Column, c.Column);
  EXPECT_NE(read.Error->Message.find(c.Message), std::string::npos) << read.Error->Message;
  // An error leaves no partial result, even when earlier lines were good, as in "ok\nab€".
  EXPECT_TRUE(read.Value.empty());
}

// The position is where the faulty piece starts, not where reading gave up: "a {yellow" reports
// column 3, the brace, and "x\\x4" reports column 2, the backslash.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadTextError,
    ::testing::Values(
        ErrorCase{"NoCodePageForm", "ok\nab€", TextForm::File, 2, 3,
                  "U+20AC '€' has no code page 437 form"},
        ErrorCase{"ColumnsCountCharacters", "éé€", TextForm::File, 1, 3, "U+20AC"},
        ErrorCase{"UnknownColour", "a {yelow} b", TextForm::Article, 1, 3, "write \\{ for a brace"},
        ErrorCase{"UnclosedColour", "a {yellow", TextForm::Article, 1, 3, "colour code"},
        ErrorCase{"BadHex", "x\\x4", TextForm::File, 1, 2, "two hex digits"},
        ErrorCase{"UnknownEscape", "\\q", TextForm::File, 1, 1, "unknown escape \\q"},
        ErrorCase{"TrailingBackslash", "ab\\", TextForm::File, 1, 3, "backslash ends"},
        ErrorCase{"RawControl", "a\x01", TextForm::File, 1, 2, "write \\x01"},
        ErrorCase{"LoneCarriageReturn", "a\rb", TextForm::File, 1, 2,
                  "without a line feed; write \\r"},
        ErrorCase{"NotUtf8", "ab\xC3(", TextForm::File, 1, 3, "not UTF-8"},
        ErrorCase{"LineEndInQuoted", "a\nb", TextForm::Quoted, 1, 2, "line end"}),
    [](const auto& test) { return std::string(test.param.Name); });

}  // namespace
}  // namespace issue_tool
