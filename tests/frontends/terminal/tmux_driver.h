// Drives a detached tmux server of its own (a private socket, no user configuration) with
// one pane running a command: keys in, the screen out, waits by polling with a deadline.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace terminal_test {

class TmuxDriver {
 public:
  static bool Available();
  // Starts command (run by sh) in a pane of columns x rows.
  TmuxDriver(int columns, int rows, const std::string& command, const std::string& config_path);
  ~TmuxDriver();
  TmuxDriver(const TmuxDriver&) = delete;
  TmuxDriver& operator=(const TmuxDriver&) = delete;

  // tmux key names: "F1", "Home", "Escape", "C-c", "a".
  void SendKeys(const std::vector<std::string>& keys);
  // The pane as text with SGR colours, one line per row, trailing blanks kept.
  std::string Capture();
  // A tmux format for the pane: "#{cursor_y}", "#{pane_dead}".
  std::string Query(const std::string& format);
  void Resize(int columns, int rows);
  // From now on, every byte the pane's program writes is appended to path as well.
  void PipeOutput(const std::string& path);
  // Polls until ok() or the deadline; true when ok.
  static bool WaitUntil(const std::function<bool()>& ok, int timeout_ms = 15000);
  // Runs a shell command; its standard output without the last line end.
  static std::string Run(const std::string& command);

 private:
  std::string Tmux(const std::string& arguments);
  std::string socket_;
};

// Quotes a word for sh.
std::string ShellQuote(const std::string& word);

}  // namespace terminal_test
