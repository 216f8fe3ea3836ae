/*
 * Runs the reader for tests, inside the test process or as a child process, and hands back its
 * exit code and what it showed or wrote. In process, a sink appends to the result's frames while
 * the reader runs, and the printer file is read once it has returned. A child works in a fresh
 * directory with its output sent to files there, read after it ends. Those directories vanish with
 * their objects, so results carry contents, not paths.
 */
#include "support/fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <sstream>

#include "player/run_reader.h"

namespace testing_support {
namespace {

// Holds a reference to the caller's vector, which must outlive the sink. Each frame is copied, so
// the reader may go on changing its own.
class CapturingSink final : public pc::FrameSink {
 public:
  explicit CapturingSink(std::vector<pc::Frame>& frames) : frames_(frames) {}
  void OnFrame(const pc::Frame& frame) override { frames_.push_back(frame); }

 private:
  std::vector<pc::Frame>& frames_;
};

// A file that cannot be opened reads as an empty string, so a run that printed nothing needs no
// special case.
std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

TempDir::TempDir() {
  std::random_device random;
  const auto base = std::filesystem::temp_directory_path();
  for (;;) {
    path_ = base / ("quendral-test-" + std::to_string(random()));
    // create_directory returns false when the name is taken, and the loop then tries another
    // number; other failures throw.
    if (std::filesystem::create_directory(path_)) break;
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  // A test may have taken rights away from the directory, which would stop the removal. Errors go
  // to ec because a destructor must not throw.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::Read(const std::string& name) const {
  return ReadWhole(path_ / name);
}

std::string RunResult::Row(const pc::Frame& frame, int row) {
  std::string text;
  for (int column = 1; column <= pc::ScreenColumns; ++column) {
    text.push_back(
        static_cast<char>(frame.Video[static_cast<std::size_t>(pc::CellOffset(column, row))]));
  }
  return text;
}

pc::Byte RunResult::Attr(const pc::Frame& frame, int column, int row) {
  return frame.Video[static_cast<std::size_t>(pc::CellOffset(column, row)) + 1];
}

namespace {

RunResult Run(const std::string& directory, std::shared_ptr<pc::Volume> volume,
              const RunOptions& options) {
  RunResult result;
  CapturingSink sink(result.Frames);
  // Printed is read from this directory, so it stays empty when options.Printer sends the output
  // elsewhere.
  TempDir printer_dir;
  pc::MachineConfig config;
  config.IssueDirectory = directory;
  config.IssueVolume = std::move(volume);
  config.Monochrome = options.Monochrome;
  config.ProgramArguments = options.Arguments;
  config.Printer.Path = options.Printer.value_or((printer_dir / "PRINTER.OUT").string());
  auto script = pc::ParseKeyScript(options.Keys);
  if (auto* keys = std::get_if<pc::KeyScript>(&script)) config.Keys = *keys;
  config.Sinks.push_back(&sink);
  result.ExitCode = quendral::RunReader(std::move(config));
  result.Printed = ReadWhole(printer_dir / "PRINTER.OUT");
  return result;
}

}  // namespace

RunResult RunInProcess(const TempDir& dir, const RunOptions& options) {
  return Run(dir.Path().string(), nullptr, options);
}

RunResult RunOnVolume(std::shared_ptr<pc::Volume> volume, const RunOptions& options) {
  return Run("", std::move(volume), options);
}

RunResult RunIssue(const issue::IssueWriter& writer, const RunOptions& options, TempDir* keep_dir) {
  TempDir own;
  // With keep_dir the files outlive this call and the test can look at them; otherwise own removes
  // them on return.
  TempDir& dir = keep_dir != nullptr ? *keep_dir : own;
  writer.WriteTo(dir.Path());
  return RunInProcess(dir, options);
}

namespace {

// Runs argv (its first word the program's path) as a process in work, standard output and
// error to files there.
ProgramOutput RunIn(const TempDir& work, std::vector<std::string> argv_strings) {
  const auto stdout_path = work / "stdout.txt";
  const auto stderr_path = work / "stderr.txt";
  const pid_t pid = fork();
  if (pid == 0) {
    // The child leaves through _exit, so output buffers and exit handlers copied from the test
    // process do not run a second time.
    if (chdir(work.Path().c_str()) != 0) _exit(127);
    if (std::freopen(stdout_path.c_str(), "w", stdout) == nullptr) _exit(127);
    if (std::freopen(stderr_path.c_str(), "w", stderr) == nullptr) _exit(127);
    std::vector<char*> argv;
    for (auto& s : argv_strings) argv.push_back(s.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ProgramOutput result;
  // A child ended by a signal has no exit status and gives -1.
  result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.Stdout = ReadWhole(stdout_path);
  result.Stderr = ReadWhole(stderr_path);
  return result;
}

}  // namespace

ProcessResult RunReader(const std::vector<std::string>& args) {
  TempDir work;
  const auto snapshots = work / "frames.jsonl";
  std::vector<std::string> argv_strings = {QUENDRAL_BINARY, "--snapshots", snapshots.string()};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  const ProgramOutput output = RunIn(work, std::move(argv_strings));
  ProcessResult result;
  result.ExitCode = output.ExitCode;
  result.Stderr = output.Stderr;
  std::istringstream lines(ReadWhole(snapshots));
  for (std::string line; std::getline(lines, line);) result.FrameLines.push_back(line);
  return result;
}

ProgramOutput RunProgram(const std::string& path, const std::vector<std::string>& args) {
  TempDir work;
  std::vector<std::string> argv_strings = {path};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  return RunIn(work, std::move(argv_strings));
}

}  // namespace testing_support
