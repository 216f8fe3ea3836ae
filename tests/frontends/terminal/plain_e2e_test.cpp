// The built reader with --plain: its lines against the frames the same run records, with
// standard output going to a file and in a real terminal (tmux).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/terminal/tmux_driver.h"
#include "issue/writer.h"
#include "support/fixture.h"

namespace {

using issue::IssueWriter;
using nlohmann::json;
using terminal_test::ShellQuote;
using terminal_test::TmuxDriver;

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

int Count(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

// A picture of every byte (controls among them), a menu over a picture, an article, a
// menu with no picture of its own, and console text that scrolls.
IssueWriter PlainIssue() {
  IssueWriter w;
  w.Record(issue::OpSetListFrame, issue::FilledScreen(' ', 0x17));
  issue::Bytes glyphs(4000);
  for (std::size_t i = 0; i < 2000; ++i) {
    glyphs[i * 2] = static_cast<issue::Byte>(i % 256);
    glyphs[i * 2 + 1] = 0x07;
  }
  w.Record(issue::OpShowScreen, glyphs);
  w.Label("MAINMENU");
  w.Record(issue::OpMenu, issue::MenuData("", {"A ARTICLE", "^ QUIT", "a UNREACHABLE"},
                                          issue::FilledScreen(' ', 0x1F, "MENU: A or Esc")));
  w.Label("ARTICLE");
  w.Record(0);
  std::string text;
  for (int i = 1; i <= 30; ++i) text += "Line " + std::to_string(i) + " of the article\r\n";
  w.Record(issue::OpList, issue::ListData(text, "MAINMENU"));
  w.Label("QUIT");
  w.Record(0);
  w.Record(issue::OpQuit);
  return w;
}

class PlainRun : public testing::Test {
 protected:
  void WriteIssue() {
    std::filesystem::create_directory(dir_ / "issue");
    PlainIssue().WriteTo(dir_ / "issue");
  }
  std::vector<json> Frames() const {
    std::vector<json> frames;
    for (const std::string& line : Lines(ReadFile(dir_ / "frames.jsonl"))) {
      frames.push_back(json::parse(line));
    }
    return frames;
  }
  testing_support::TempDir dir_;
};

TEST_F(PlainRun, ToAFileEveryScreensTextOnceAndTheMenusChoices) {
  WriteIssue();
  const std::string command = "cd " + ShellQuote(dir_.Path().string()) +
                              " && LC_ALL= LC_CTYPE= LANG=C.UTF-8 " + ShellQuote(QUENDRAL_BINARY) +
                              " --plain --keys 'Enter A PgDn Home Esc' --snapshots frames.jsonl "
                              "issue > out.txt 2> err.txt < /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile(dir_ / "err.txt");
  const std::string out = ReadFile(dir_ / "out.txt");
  for (unsigned char c : out) ASSERT_TRUE(c >= 0x20 || c == '\n') << "control byte " << int(c);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back(), '\n');
  const auto lines = Lines(out);
  // Every row with text of every frame was written as a line.
  for (const json& frame : Frames()) {
    for (const auto& row : frame["text"]) {
      const std::string text = TrimRight(row.get<std::string>());
      if (!text.empty()) {
        EXPECT_GE(Count(lines, text), 1) << "missing: " << text;
      }
    }
  }
  // The menu was shown twice; its choices after it each time, the unreachable one never.
  EXPECT_EQ(Count(lines, "MENU: A or Esc"), 2);
  EXPECT_EQ(Count(lines, "A  ARTICLE"), 2);
  EXPECT_EQ(Count(lines, "^  QUIT"), 2);
  EXPECT_EQ(Count(lines, "a  UNREACHABLE"), 0);
  const auto menu = std::find(lines.begin(), lines.end(), "MENU: A or Esc");
  ASSERT_NE(menu, lines.end());
  EXPECT_EQ(*(menu + 1), "A  ARTICLE");
  // The article's pages: a new page is a new screen, the page after it written whole.
  EXPECT_EQ(Count(lines, "                 Line 1 of the article"), 1);
  EXPECT_EQ(Count(lines, "                 Line 30 of the article"), 1);
}

TEST_F(PlainRun, ABadOptionIsRefusedWithPlainAsWithout) {
  WriteIssue();
  const std::string command = "cd " + ShellQuote(dir_.Path().string()) + " && " +
                              ShellQuote(QUENDRAL_BINARY) +
                              " --plain --keys 'Code:999' issue > out.txt 2> err.txt < /dev/null";
  EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 64);
  EXPECT_TRUE(ReadFile(dir_ / "out.txt").empty());
}

TEST_F(PlainRun, InATerminalKeysFromTheKeyboardAndTheCursorAtTheEnd) {
  if (!TmuxDriver::Available()) GTEST_SKIP() << "tmux is not installed";
  WriteIssue();
  const std::string work = ShellQuote(dir_.Path().string());
  const std::string command = "cd " + work +
                              " && stty -g > before; LC_ALL= LC_CTYPE= LANG=C.UTF-8 " +
                              ShellQuote(QUENDRAL_BINARY) +
                              " --plain --snapshots frames.jsonl issue 2>err.txt; echo $? > "
                              "status; stty -g > after.part; mv after.part after; exec sleep 600";
  auto tmux = std::make_unique<TmuxDriver>(80, 40, command, (dir_ / "tmux.conf").string());
  auto shows = [&](const std::string& text) {
    return TmuxDriver::WaitUntil([&] { return tmux->Capture().find(text) != std::string::npos; });
  };
  ASSERT_TRUE(TmuxDriver::WaitUntil([&] { return Frames().size() >= 1; }));
  tmux->SendKeys({"Enter"});
  ASSERT_TRUE(TmuxDriver::WaitUntil([&] { return Frames().size() >= 2; }));
  tmux->SendKeys({"Space"});
  ASSERT_TRUE(shows("^  QUIT")) << tmux->Capture();
  // The cursor waits at the end of the last line written: the last choice.
  EXPECT_EQ(tmux->Query("#{cursor_x}"), std::to_string(std::string("^  QUIT").size()))
      << tmux->Capture();
  tmux->SendKeys({"a"});
  ASSERT_TRUE(shows("Line 1 of the article")) << tmux->Capture();
  tmux->SendKeys({"Home"});
  ASSERT_TRUE(TmuxDriver::WaitUntil([&] { return Frames().size() >= 5; }));
  tmux->SendKeys({"Escape"});
  ASSERT_TRUE(TmuxDriver::WaitUntil([&] { return dir_.Has("after"); }));
  EXPECT_EQ(ReadFile(dir_ / "status"), "0\n") << ReadFile(dir_ / "err.txt");
  EXPECT_EQ(ReadFile(dir_ / "before"), ReadFile(dir_ / "after"));
  // No cursor addressing or colour reached the terminal: the frames' text is in the pane
  // as lines.
  const std::string pane = tmux->Capture();
  EXPECT_EQ(pane.find('\x1b'), std::string::npos);
  EXPECT_NE(pane.find("MENU: A or Esc"), std::string::npos);
}

}  // namespace
