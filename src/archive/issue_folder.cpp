/*
 * Copies the wanted entries of one directory into a MemoryVolume. CopyIssueFolder opens the
 * directory, walks it through a second descriptor and keeps the entries whose name pc::SameDosName
 * matches to one in names; ReadWhole then loads each regular file relative to the first
 * descriptor. One byte budget runs through all the files, so the limit holds for their sum, and
 * the first file that fails ends the whole copy with an ArchiveError.
 */
#include "archive/issue_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "pc/dos_names.h"
#include "pc/printable_text.h"

namespace issue_archive {
namespace {

// Closes its descriptor on every return path. Copying is deleted because two owners would close
// the same number twice; a negative value from a failed open is held but not closed.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

ArchiveError Failure(const std::string& path, const std::string& what) {
  return ArchiveError{pc::PrintableText(path) + ": " + what};
}

// Reads the whole regular file name in dir, at most budget bytes; false when it cannot.
bool ReadWhole(int dir, const char* name, std::uint64_t& budget, std::vector<pc::Byte>& bytes,
               bool& too_large) {
  // The entry may have changed since the caller looked at it: O_NOFOLLOW refuses a link,
  // O_NONBLOCK keeps a FIFO from blocking the open, and fstat checks what was really opened.
  const Descriptor file(openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat st {};
  if (file.Get() < 0 || fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  std::array<pc::Byte, 65536> chunk{};
  for (;;) {
    const ssize_t n = read(file.Get(), chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    // Counts the bytes read rather than the size fstat gave, so a file that grows meanwhile is
    // still held to the limit. With 10 bytes left, a read of 10 passes and a read of 11 sets
    // too_large.
    if (static_cast<std::uint64_t>(n) > budget) {
      too_large = true;
      return false;
    }
    budget -= static_cast<std::uint64_t>(n);
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + n);
  }
}

}  // namespace

std::variant<ArchiveIssue, ArchiveError> CopyIssueFolder(const std::string& path,
                                                         std::span<const std::string_view> names,
                                                         std::uint64_t limit_bytes) {
  const Descriptor dir(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Get() < 0) return Failure(path, std::string("cannot open: ") + std::strerror(errno));
  // The stream takes over its descriptor and closedir closes it, so the scan gets one of its own
  // and dir stays open for the calls relative to it.
  const int scan_fd = openat(dir.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::unique_ptr<DIR, DirCloser> scan(scan_fd < 0 ? nullptr : fdopendir(scan_fd));
  if (!scan) {
    // A failed fdopendir leaves the descriptor with the caller.
    if (scan_fd >= 0) close(scan_fd);
    return Failure(path, std::string("cannot read the folder: ") + std::strerror(errno));
  }
  auto volume = std::make_shared<pc::MemoryVolume>();
  std::uint64_t budget = limit_bytes;
  while (const dirent* found = readdir(scan.get())) {
    const std::string_view name = found->d_name;
    const bool wanted = std::any_of(names.begin(), names.end(), [&](std::string_view want) {
      return pc::SameDosName(name, want);
    });
    struct stat st {};
    // Without AT_SYMLINK_NOFOLLOW a link would take its target's type and pass the tests below.
    if (!wanted || fstatat(dir.Get(), found->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      volume->AddDirectory(std::string(name));
    } else if (S_ISREG(st.st_mode)) {
      std::vector<pc::Byte> bytes;
      bool too_large = false;
      if (!ReadWhole(dir.Get(), found->d_name, budget, bytes, too_large)) {
        if (too_large) {
          return Failure(path, "its issue files hold more than " +
                                   std::to_string(limit_bytes >> 20) +
                                   " MiB (--max-unpacked-mib raises the limit)");
        }
        return Failure(path, "cannot read " + std::string(name) + ": " + std::strerror(errno));
      }
      volume->AddFile(std::string(name), std::move(bytes));
    }
  }
  return ArchiveIssue{std::move(volume), "", {}};
}

}  // namespace issue_archive
