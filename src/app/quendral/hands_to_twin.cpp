// The reader linked whole: runs that need shared libraries are handed to the twin (twin.h).
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/quendral/twin.h"
#include "cli/exit_status.h"
#include "pc/printable_text.h"
#include "pc/program.h"

namespace quendral_app {
namespace {

// The twin's file: TwinFromReader from the folder of this program's own file, or "" when
// that file cannot be told.
std::string TwinPath() {
  std::array<char, 4096> self{};
  const ssize_t n = readlink("/proc/self/exe", self.data(), self.size());
  // readlink adds no end mark and cuts a long path without an error, so a result that fills the
  // buffer counts as cut and is refused.
  if (n <= 0 || static_cast<std::size_t>(n) >= self.size()) return {};
  const std::string reader(self.data(), static_cast<std::size_t>(n));
  const auto slash = reader.rfind('/');
  if (slash == std::string::npos) return {};
  // The folder keeps its slash, and the twin's relative path is joined to it. Normalizing works on
  // the text alone and does not look at the disk.
  return std::filesystem::path(reader.substr(0, slash + 1) + QUENDRAL_TWIN_FROM_READER)
      .lexically_normal()
      .string();
}

}  // namespace

// Returns nullopt when this build can play the run itself. A hand-off that succeeds does not
// return, so a number is the exit status for one that failed.
std::optional<int> HandOffIfNeeded(const SharedLibraryNeeds& needs, char** argv) {
  if (needs.Archive.empty() && needs.ConvertedCharset.empty()) return std::nullopt;
  const std::string twin = TwinPath();
  // This error is reported when there is no path to try.
  int error = ENOENT;
  if (!twin.empty()) {
    // The twin gets the same arguments and reads the command line afresh. execv returns only on
    // failure, and errno is saved before later calls can change it.
    execv(twin.c_str(), argv);
    error = errno;
  }
  const std::string shown = twin.empty()
                                ? std::string("the reader's twin (its own file cannot be told)")
                                : pc::PrintableText(twin);
  // When both needs are present, the archive is the one reported, and its exit status is used.
  if (!needs.Archive.empty()) {
    std::fprintf(stderr, "quendral: --issue: %s: cannot start %s to read archives: %s\n",
                 pc::PrintableText(needs.Archive).c_str(), shown.c_str(), std::strerror(error));
    return cli::ExitUsage;
  }
  std::fprintf(stderr,
               "quendral: cannot start %s to write in the terminal's character set %s: %s "
               "(--utf8 takes the terminal to speak UTF-8)\n",
               shown.c_str(), pc::PrintableText(needs.ConvertedCharset).c_str(),
               std::strerror(error));
  return pc::ExitPlatformFailure;
}

// Refuses every path. main hands a run with an archive to the twin before it would open the
// archive, so that run does not reach this call.
std::variant<issue_archive::ArchiveIssue, issue_archive::ArchiveError> OpenArchive(
    const std::string& path, const issue_archive::ArchiveOptions&) {
  return issue_archive::ArchiveError{path + ": this build reads archives through its twin"};
}

}  // namespace quendral_app
