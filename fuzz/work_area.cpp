/*
 * Keeps one uniquely named scratch directory for the whole process and hands out subdirectories of
 * it. Callers get the same path, with its old contents, each time they ask for the same name, so
 * they empty it themselves between uses.
 */
#include "work_area.h"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>

namespace quendral_fuzz {
namespace {

namespace fs = std::filesystem;

class Area {
 public:
  Area() {
    std::string pattern = (fs::temp_directory_path() / "quendral-fuzz-XXXXXX").string();
    // mkdtemp replaces the X characters in pattern itself, so the string then holds the real path.
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    root_ = pattern;
  }
  ~Area() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  Area(const Area&) = delete;
  Area& operator=(const Area&) = delete;
  const fs::path& Root() const { return root_; }

 private:
  fs::path root_;
};

}  // namespace

fs::path WorkArea(std::string_view subdirectory) {
  static Area area;
  fs::path path = area.Root() / subdirectory;
  std::error_code ec;
  fs::create_directories(path, ec);
  return path;
}

void EmptyDirectory(const fs::path& directory) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(directory, ec)) fs::remove_all(entry.path(), ec);
}

}  // namespace quendral_fuzz
