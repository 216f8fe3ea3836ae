// The start-up queries through a pseudo-terminal that this test answers itself (tmux does
// not answer the query for synchronized output): each frame is one synchronized update
// where the terminal says it knows mode 2026, none where it does not, and a terminal that
// never answers is waited for a bounded time only.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>

#include "issue/writer.h"
#include "support/fixture.h"

namespace {

constexpr std::string_view Queries = "\x1b[?2026$p\x1b[c";
constexpr std::string_view BeginUpdate = "\x1b[?2026h";
constexpr std::string_view EndUpdate = "\x1b[?2026l";

class PtyRun {
 public:
  explicit PtyRun(const testing_support::TempDir& dir) {
    issue::IssueWriter w;
    w.Record(issue::OpShowScreen, issue::FilledScreen('*', 0x1E, "PICTURE"));
    w.Record(issue::OpQuit);
    w.WriteTo(dir.Path());
    winsize size{};
    size.ws_row = 26;
    size.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      setenv("TERM", "xterm-256color", 1);
      execl(QUENDRAL_BINARY, QUENDRAL_BINARY, dir.Path().c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~PtyRun() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  PtyRun(const PtyRun&) = delete;
  PtyRun& operator=(const PtyRun&) = delete;

  bool Started() const { return pid_ > 0; }

  // Reads what the reader writes until it holds want; false after the deadline.
  bool ReadUntil(std::string_view want, int timeout_ms = 10000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (output_.find(want) == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            deadline - std::chrono::steady_clock::now())
                            .count();
      if (left <= 0) return false;
      pollfd in{master_, POLLIN, 0};
      if (poll(&in, 1, static_cast<int>(left)) <= 0) continue;
      char chunk[4096];
      const ssize_t n = read(master_, chunk, sizeof chunk);
      if (n <= 0) return false;
      output_.append(chunk, static_cast<std::size_t>(n));
    }
    return true;
  }

  void Type(std::string_view bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // The exit status once the reader has ended.
  int Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  const std::string& Output() const { return output_; }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  std::string output_;
};

TEST(StartupQuery, EachFrameIsOneSynchronizedUpdateWhereTheTerminalKnowsTheMode) {
  struct Case {
    const char* Name;
    const char* Answer;  // nullptr: the terminal never answers
    bool Synchronized;
  };
  const Case cases[] = {
      {"mode 2026 known", "\x1b[?2026;2$y\x1b[?64;1;2c", true},
      {"mode 2026 unknown", "\x1b[?2026;0$y\x1b[?64;1;2c", false},
      {"device attributes only", "\x1b[?1;2c", false},
      {"no answer at all", nullptr, false},
  };
  for (const auto& c : cases) {
    testing_support::TempDir dir;
    PtyRun run(dir);
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(run.ReadUntil(Queries)) << c.Name << ": the queries go out in one batch";
    if (c.Answer != nullptr) run.Type(c.Answer);
    ASSERT_TRUE(run.ReadUntil("PICTURE")) << c.Name << ": the first frame is drawn";
    if (c.Synchronized) {
      ASSERT_TRUE(run.ReadUntil(EndUpdate)) << c.Name;
      const std::size_t begin = run.Output().find(BeginUpdate);
      EXPECT_LT(begin, run.Output().find("PICTURE")) << c.Name;
      EXPECT_GT(run.Output().find(EndUpdate), run.Output().find("PICTURE")) << c.Name;
    } else {
      EXPECT_EQ(run.Output().find(BeginUpdate), std::string::npos) << c.Name;
    }
    run.Type("x");  // a key ends the picture and the issue
    EXPECT_EQ(run.Wait(), 0) << c.Name;
  }
}

}  // namespace
