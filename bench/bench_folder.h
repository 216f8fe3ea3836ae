// Folders for a benchmark's files: under the temporary directory, named for the benchmark and
// the process, and removed with all they hold when the benchmark program ends.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace bench {

// quendral-bench-NAME-PID under the temporary directory, created if need be.
inline std::filesystem::path TemporaryFolder(const std::string& name) {
  struct Folders {
    std::vector<std::filesystem::path> Made;
    Folders() = default;
    Folders(const Folders&) = delete;
    Folders& operator=(const Folders&) = delete;
    ~Folders() {
      for (const std::filesystem::path& dir : Made) {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
      }
    }
  };
  static Folders folders;
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("quendral-bench-" + name + "-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  folders.Made.push_back(dir);
  return dir;
}

}  // namespace bench
