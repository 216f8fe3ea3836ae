// The built reader in a terminal (tmux) while another process swaps a file of the issue
// folder under it: the list file is replaced by a link to a private file while the list
// waits for a key, and the next key that opens the list again must not show or print it.
// The swap happens once the list's page is recorded as a frame, so no timing is guessed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "frontends/terminal/tmux_driver.h"
#include "issue/writer.h"
#include "support/fixture.h"

namespace {

namespace fs = std::filesystem;
using issue::IssueWriter;
using terminal_test::ShellQuote;
using terminal_test::TmuxDriver;

constexpr std::string_view Secret = "SECRET";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::size_t WholeLines(const std::string& text) {
  std::size_t lines = 0;
  for (const char c : text) lines += c == '\n' ? 1 : 0;
  return lines;
}

// A list of two pages, shown at once.
IssueWriter TwoPageList() {
  IssueWriter w;
  w.Record(issue::OpSetListFrame, issue::FilledScreen(' ', 0x17));
  w.Label("BACK");
  std::string text;
  for (int i = 1; i <= 40; ++i) text += "article line " + std::to_string(i) + "\r\n";
  w.Record(issue::OpList, issue::ListData(text, "BACK"));
  w.Record(issue::OpQuit);
  return w;
}

struct Case {
  const char* Name;
  bool HardLink;    // else a symbolic link
  const char* Key;  // the key that opens the list file again
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.Name;
}

class SwappedFile : public testing::TestWithParam<Case> {};

TEST_P(SwappedFile, WhileTheListWaitsIsNeitherShownNorPrinted) {
  if (!TmuxDriver::Available()) GTEST_SKIP() << "tmux is not installed";
  const Case& c = GetParam();
  testing_support::TempDir dir;
  const fs::path issue_dir = dir / "issue";
  fs::create_directory(issue_dir);
  TwoPageList().WriteTo(issue_dir);
  std::string secret;
  for (int i = 1; i <= 40; ++i) secret += std::string(Secret) + " " + std::to_string(i) + "\r\n";
  issue::WriteFile(dir / "private", issue::ToBytes(secret));

  const std::string command = "cd " + ShellQuote(dir.Path().string()) + " && exec 2>stderr.txt; " +
                              ShellQuote(QUENDRAL_BINARY) +
                              " --snapshots frames.jsonl issue; echo $? > status; "
                              "echo > finished; exec sleep 600";
  TmuxDriver tmux(80, 26, command, (dir / "tmux.conf").string());
  ASSERT_TRUE(TmuxDriver::WaitUntil([&] {
    return WholeLines(ReadFile(dir / "frames.jsonl")) >= 1;
  })) << "the list page was never recorded";

  const fs::path list_file = issue_dir / "QUENDRAL.$$$";
  ASSERT_TRUE(fs::is_regular_file(list_file)) << ReadFile(dir / "frames.jsonl");
  fs::remove(list_file);
  if (c.HardLink) {
    fs::create_hard_link(dir / "private", list_file);
  } else {
    fs::create_symlink(dir / "private", list_file);
  }
  tmux.SendKeys({c.Key});
  EXPECT_TRUE(TmuxDriver::WaitUntil([&] { return fs::exists(dir / "finished"); }))
      << "the reader went on";

  EXPECT_EQ(ReadFile(dir / "status"), "5\n") << ReadFile(dir / "stderr.txt");
  const std::string frames = ReadFile(dir / "frames.jsonl");
  EXPECT_NE(frames.find("Runtime error 5"), std::string::npos);
  EXPECT_EQ(frames.find(Secret), std::string::npos) << "the private file was shown";
  EXPECT_EQ(ReadFile(dir / "QUENDRAL.PRN").find(Secret), std::string::npos)
      << "the private file was printed";
  EXPECT_EQ(ReadFile(dir / "private"), secret);
}

INSTANTIATE_TEST_SUITE_P(Links, SwappedFile,
                         testing::Values(Case{"SymbolicLinkThenNextPage", false, "PgDn"},
                                         Case{"SymbolicLinkThenPrint", false, "C-p"},
                                         Case{"HardLinkThenNextPage", true, "PgDn"},
                                         Case{"HardLinkThenPrint", true, "C-p"}),
                         [](const testing::TestParamInfo<Case>& param_info) {
                           return std::string(param_info.param.Name);
                         });

}  // namespace
