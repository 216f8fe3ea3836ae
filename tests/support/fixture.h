// Test support: a temporary issue directory, the program run in-process on it with a
// key script, and the built reader run as a process with its frames read back.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "issue/writer.h"
#include "pc/frames.h"
#include "pc/volume.h"

namespace testing_support {

// A fresh directory under the system's temporary directory, removed at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  bool Has(const std::string& name) const { return std::filesystem::exists(path_ / name); }
  std::string Read(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

struct RunOptions {
  std::string Keys;
  std::vector<std::string> Arguments;
  bool Monochrome = false;
  std::optional<std::string> Printer;  // default: PRINTER.OUT in the run's own directory
};

inline RunOptions Keys(std::string keys) {
  RunOptions options;
  options.Keys = std::move(keys);
  return options;
}

struct RunResult {
  int ExitCode = -1;
  std::vector<pc::Frame> Frames;
  std::string Printed;

  const pc::Frame& Last() const { return Frames.back(); }
  // Row (from 1) of a frame as CP437 bytes, trailing blanks kept.
  static std::string Row(const pc::Frame& frame, int row);
  static pc::Byte Attr(const pc::Frame& frame, int column, int row);
  // The text of a row, as Row, of the last frame.
  std::string LastRow(int row) const { return Row(Last(), row); }
};

// Runs the program in this process on the issue in dir (written first when given).
RunResult RunInProcess(const TempDir& dir, const RunOptions& options);
// The same on a volume (an issue read from an archive, for instance).
RunResult RunOnVolume(std::shared_ptr<pc::Volume> volume, const RunOptions& options);
RunResult RunIssue(const issue::IssueWriter& writer, const RunOptions& options,
                   TempDir* keep_dir = nullptr);

// Runs the built reader as a process; frames from its --snapshots file.
struct ProcessResult {
  int ExitCode = -1;
  std::string Stderr;
  std::vector<std::string> FrameLines;  // JSON lines
};
ProcessResult RunReader(const std::vector<std::string>& args);

// Runs a program as a process in a fresh working directory; its status and output.
struct ProgramOutput {
  int ExitCode = -1;
  std::string Stdout;
  std::string Stderr;
};
ProgramOutput RunProgram(const std::string& path, const std::vector<std::string>& args);

}  // namespace testing_support
