// Paths, names and frame text quoted by the tools reach the terminal printable only: an
// escape sequence in a file name (ESC ] 0 sets a terminal's title, ESC ] 52 writes its
// clipboard) shows as '?', and messages of several lines keep their line ends.
#include <gtest/gtest.h>

#include <sstream>

#include "pc/printable_text.h"
#include "tools/frames/frames_printer.h"
#include "tools_fixture.h"

namespace issue_tool {
namespace {

using testing_support::TempDir;
using tools_test::Tool;

// Runs the command line tools and the frame printer on names and text that hold terminal escapes,
// then inspects what they print. The path tests feed an escape-laden path to a subcommand through
// Tool and scan both output streams with FirstControl; the frame tests call the printer directly
// on string streams. A test passes when control bytes have become '?' while the harmless rest of
// the text is still there, so dropping the text altogether would fail as well.
constexpr std::string_view Title = "\x1b]0;owned\x07";
constexpr std::string_view Clipboard = "\x1b]52;c;ZWNobyBoaQ==\x1b\\";

// The first byte a terminal might obey (a control other than a line end), or npos.
std::size_t FirstControl(std::string_view text) {
  // The cast matters where char is signed: a byte such as 0xC3 of a UTF-8 letter would be negative
  // there, compare below 0x20 and be reported as a control.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // A tab counts as a control here, a line end does not, and bytes from 0x80 up pass.
    if ((c < 0x20 && c != '\n') || c == 0x7F) return i;
  }
  return std::string_view::npos;
}

// Status defaults to the code for a failed run, since most cases name a path that does not exist;
// the cases that end otherwise give their own.
struct PathCase {
  std::string Name;
  std::vector<std::string> Args;  // "@" stands for the hostile path, "#" for a good issue
  int Status = ExitProblems;
};

void PrintTo(const PathCase& c, std::ostream* os) {
  *os << c.Name;
}

class EscapeInPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(EscapeInPath, IsQuotedPrintable) {
  TempDir dir;
  // The smallest issue the cases need: one label on an opcode 0 record, and a goto back to it.
  issue::IssueWriter w;
  w.Label("MAINMENU");
  w.Record(0);
  w.Record(issue::OpGoto, issue::GotoData("MAINMENU"));
  const auto good = dir.Path() / "issue";
  ASSERT_EQ(SaveIssue(good, w.Build()), "");
  for (std::string_view escape : {Title, Clipboard}) {
    // Neither escape holds a slash, so the whole of it stays inside one file name between x and y.
    const std::string hostile = (dir.Path() / std::string("x").append(escape).append("y")).string();
    std::vector<std::string> args;
    for (const std::string& a : GetParam().Args) {
      args.push_back(a == "@" ? hostile : a == "#" ? good.string() : a);
    }
    const auto run = Tool(args);
    EXPECT_EQ(run.Status, GetParam().Status) << run.Err;
    // Both streams are joined because a subcommand may name the path in its normal output or in
    // its error message.
    const std::string shown = run.Out + run.Err;
    EXPECT_EQ(FirstControl(shown), std::string_view::npos) << shown;
    // ESC turns into '?' and the ']' after it stays, so "x?]" proves that the path was shown and
    // not left out.
    EXPECT_NE(shown.find("x?]"), std::string::npos) << shown;  // the path, quoted
    // The unpack case creates this path. For a path that was never made, remove_all returns 0 and
    // does not fail.
    std::filesystem::remove_all(hostile);
  }
}

// "@" moves through the argument positions: source, target, option value and surplus argument. The
// lambda turns Name into the test's name, so names must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    EverySubcommand, EscapeInPath,
    ::testing::Values(PathCase{"Show", {"show", "@"}}, PathCase{"Check", {"check", "@"}},
                      PathCase{"Unpack", {"unpack", "#", "@"}, ExitOk},
                      PathCase{"Build", {"build", "@", "#"}},
                      PathCase{"Export", {"export", "@", "out"}},
                      PathCase{"Render", {"render", "@", "out.png"}},
                      PathCase{"RenderTarget", {"render", "#", "@"}, ExitUsage},
                      PathCase{"Web", {"web", "#", "site", "--player", "@"}},
                      PathCase{"Usage", {"show", "#", "@"}, ExitUsage}),
    [](const auto& test) { return test.param.Name; });

TEST(OutsideText, AMessageOfSeveralLinesKeepsItsLineEnds) {
  std::ostringstream target;
  {
    // The inner block ends the stream's life before target is read, so text it might hold back
    // until then is counted too.
    pc::PrintableStream out(target);
    out << "several issues:\n  a\x1b[2J\n  b" << '\t' << "\xff";
  }
  // ESC, the tab and the byte 0xFF, which cannot occur in UTF-8, each give one '?'; both line ends
  // stay.
  EXPECT_EQ(target.str(), "several issues:\n  a?[2J\n  b??");
  // Replacement goes byte by byte: a lone 0x9B gives one mark and the two-byte UTF-8 form of the
  // same control gives two, three in all.
  EXPECT_EQ(pc::PrintableLines("one\n\x9b\xc2\x9btwo\n"), "one\n???two\n");
}

struct FramesCase {
  std::string Name;
  std::string Input;
};

void PrintTo(const FramesCase& c, std::ostream* os) {
  *os << c.Name;
}

class MalformedFrame : public ::testing::TestWithParam<FramesCase> {};

// The bad input is the second line, so the test also shows that a good frame before it is still
// printed and that lines are counted from 1.
TEST_P(MalformedFrame, EndsWithAMessage) {
  std::istringstream in(R"({"frame": 1, "reason": "wait", "text": ["ok"]})"
                        "\n" +
                        GetParam().Input + "\n");
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(frames_tool::PrintFrames(in, out, err), frames_tool::ExitNotFrames);
  EXPECT_EQ(out.str(), "frame 1 (wait)\n|ok|\n");
  EXPECT_EQ(err.str(), "quendral-frames: line 2 is not a frame\n");
}

// The empty case shows that a blank line is refused, not skipped. The last case is well-formed
// JSON with 14 bytes around a row of MaxLineBytes letters, so its length is the one thing wrong
// with it.
INSTANTIATE_TEST_SUITE_P(
    Frames, MalformedFrame,
    ::testing::Values(FramesCase{"NotJson", "{\"text\": ["}, FramesCase{"Empty", ""},
                      FramesCase{"AnArray", "[1, 2]"}, FramesCase{"NoText", "{\"frame\": 2}"},
                      FramesCase{"TextAString", R"({"text": "row"})"},
                      FramesCase{"RowANumber", R"({"text": ["a", 7]})"},
                      FramesCase{"ReasonANumber", R"({"reason": 5, "text": []})"},
                      FramesCase{
                          "LongerThanAFrame",
                          R"({"text": [")" + std::string(frames_tool::MaxLineBytes, 'a') + "\"]}"}),
    [](const auto& test) { return test.param.Name; });

TEST(OutsideText, FrameTextAndFileNamesArePrintedPrintable) {
  std::istringstream in(
      R"({"frame": 4, "reason": "exit\u001b]0;t\u0007", "exit_code": 0, "cursor": [1, 2],)"
      R"( "text": ["\u001b]52;c;eA==\u0007☺", "é"]})");
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(frames_tool::PrintFrames(in, out, err), frames_tool::ExitOk);
  EXPECT_EQ(out.str(),
            "frame 4 (exit?]0;t?) exit code 0, cursor [1,2]\n"
            "|?]52;c;eA==?☺|\n"
            "|é|\n");
  EXPECT_EQ(err.str(), "");

  TempDir dir;
  std::ostringstream none;
  // The temporary folder is empty, so the file cannot be opened and its name has to appear in the
  // message. err was checked to be empty just before, so it holds that message alone.
  EXPECT_EQ(frames_tool::RunFrames({(dir.Path() / std::string(Title)).string()}, none, err),
            frames_tool::ExitUnreadable);
  EXPECT_EQ(FirstControl(err.str()), std::string_view::npos) << err.str();
  EXPECT_NE(err.str().find("cannot read"), std::string::npos);
}

}  // namespace
}  // namespace issue_tool
