// A run of the reader on a hostile issue, watched from outside: the issue directory, a
// sibling directory holding a file that links may point at, the printer's own directory,
// and an empty directory that is the process's working directory during the run. After
// the run, the sibling and the working directory must be as they were.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "issue/writer.h"
#include "support/fixture.h"

namespace robustness {

namespace fs = std::filesystem;

inline constexpr std::string_view VictimBytes = "keep these bytes";

class Sandbox {
 public:
  Sandbox() { issue::WriteFile(sibling_ / "victim", issue::ToBytes(VictimBytes)); }

  const testing_support::TempDir& Issue() const { return issue_; }
  fs::path IssuePath(const std::string& name) const { return issue_ / name; }
  fs::path SiblingPath(const std::string& name) const { return sibling_ / name; }

  // Writes the issue (when given) and plays it in this process.
  testing_support::RunResult Run(const issue::IssueWriter* writer,
                                 testing_support::RunOptions options = {}) {
    if (writer != nullptr) writer->WriteTo(issue_.Path());
    options.Printer = (printer_ / "PRINTER.OUT").string();
    const fs::path before = fs::current_path();
    fs::current_path(cwd_.Path());
    testing_support::RunResult run = testing_support::RunInProcess(issue_, options);
    fs::current_path(before);
    return run;
  }

  // Nothing beside the issue directory was written: the sibling holds its one file with
  // its bytes, the working directory is empty, the printer wrote its own file only.
  void ExpectNothingOutside(const std::string& what) const {
    std::vector<std::string> sibling_names;
    for (const auto& e : fs::directory_iterator(sibling_.Path())) {
      sibling_names.push_back(e.path().filename().string());
    }
    EXPECT_EQ(sibling_names, std::vector<std::string>{"victim"}) << what;
    EXPECT_EQ(sibling_.Read("victim"), VictimBytes) << what;
    EXPECT_TRUE(fs::is_empty(cwd_.Path())) << what << ": the working directory was written";
    for (const auto& e : fs::directory_iterator(printer_.Path())) {
      EXPECT_EQ(e.path().filename(), "PRINTER.OUT") << what;
    }
  }

 private:
  testing_support::TempDir issue_;
  testing_support::TempDir sibling_;
  testing_support::TempDir printer_;
  testing_support::TempDir cwd_;
};

// "Runtime error N" from the last frame, or "" when it shows none.
inline std::string RuntimeError(const testing_support::RunResult& run) {
  if (run.Frames.empty()) return "no frame";
  for (int row = 1; row <= 25; ++row) {
    const std::string text = run.LastRow(row);
    const auto at = text.find("Runtime error ");
    if (at != std::string::npos) return text.substr(at, text.find(" at ", at) - at);
  }
  return "";
}

// The run ended with exit_code and, for a runtime error, its report on the last frame.
inline void ExpectEnd(const testing_support::RunResult& run, int exit_code,
                      const std::string& what) {
  EXPECT_EQ(run.ExitCode, exit_code) << what;
  const bool is_runtime_error =
      exit_code != 0 && exit_code != 124 && exit_code != 125 && exit_code != 255;
  EXPECT_EQ(RuntimeError(run), is_runtime_error ? "Runtime error " + std::to_string(exit_code) : "")
      << what;
}

}  // namespace robustness
