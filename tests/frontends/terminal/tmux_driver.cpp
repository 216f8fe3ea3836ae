/*
 * Each call builds a shell command line for the tmux client and reads its output through a pipe.
 * The constructor starts the server, later calls reach it by the same socket name, and the
 * destructor kills it. Error output and exit status are dropped, so a failed tmux command shows
 * only in what it returns or fails to change.
 */
#include "frontends/terminal/tmux_driver.h"

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace terminal_test {
namespace {

// Reads to the end of the output before pclose waits for the command. A pipe that cannot be opened
// gives an empty string, just as a silent command does.
std::string RunCapturing(const std::string& command) {
  std::string out;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  std::array<char, 4096> buffer{};
  std::size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
  pclose(pipe);
  return out;
}

// Together with the process id this keeps socket names apart, both within one test program and
// between programs running at once.
int next_socket = 0;

}  // namespace

std::string ShellQuote(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) {
    if (c == '\'') {
      // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one added,
      // and a new one opened: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

bool TmuxDriver::Available() {
  return std::system("tmux -V >/dev/null 2>&1") == 0;
}

TmuxDriver::TmuxDriver(int columns, int rows, const std::string& command,
                       const std::string& config_path)
    : socket_("quendral-test-" + std::to_string(getpid()) + "-" + std::to_string(next_socket++)) {
  {
    // The inner block closes the file, so its text is on disk before tmux reads it.
    std::ofstream config(config_path);
    config << "set -g status off\n"
              "set -g default-terminal tmux-256color\n"
              "set -g history-limit 100\n";
  }
  Tmux("-f " + ShellQuote(config_path) + " new-session -d -x " + std::to_string(columns) + " -y " +
       std::to_string(rows) + " " + ShellQuote(command));
}

TmuxDriver::~TmuxDriver() {
  Tmux("kill-server");
}

std::string TmuxDriver::Tmux(const std::string& arguments) {
  return RunCapturing("tmux -L " + socket_ + " " + arguments + " 2>/dev/null");
}

void TmuxDriver::SendKeys(const std::vector<std::string>& keys) {
  std::string arguments = "send-keys";
  for (const std::string& key : keys) {
    arguments += ' ';
    arguments += ShellQuote(key);
  }
  Tmux(arguments);
}

std::string TmuxDriver::Capture() {
  return Tmux("capture-pane -p -e -N");
}

std::string TmuxDriver::Query(const std::string& format) {
  std::string value = Tmux("display-message -p " + ShellQuote(format));
  while (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

void TmuxDriver::PipeOutput(const std::string& path) {
  // Quoted twice because two shells read it: the one behind popen strips the outer quotes, the one
  // tmux starts for cat strips the inner.
  Tmux("pipe-pane -O " + ShellQuote("cat >> " + ShellQuote(path)));
}

void TmuxDriver::Resize(int columns, int rows) {
  Tmux("resize-window -x " + std::to_string(columns) + " -y " + std::to_string(rows));
}

std::string TmuxDriver::Run(const std::string& command) {
  std::string out = RunCapturing(command);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

bool TmuxDriver::WaitUntil(const std::function<bool()>& ok, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (std::chrono::steady_clock::now() < deadline) {
    if (ok()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // One last look, for a condition that came true during the final sleep; even a timeout of 0
  // checks once.
  return ok();
}

}  // namespace terminal_test
