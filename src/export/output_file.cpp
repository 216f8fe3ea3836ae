// Whole-or-nothing file writes; see output_file.h.
#include "export/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace screen_export {

// Reduces names to file-name stems and writes files through a temporary that replaces the target
// only at the end. AtomicFile's constructor opens the temporary, Write appends to it, Commit
// closes and renames it, and the destructor removes whatever was not renamed. The first errno is
// kept in error_, stops further writing and the rename, and surfaces only in Commit's text, so
// callers have to check that. Both WriteFileAtomically overloads run this same sequence.
std::string NameStem(std::string_view name, std::size_t longest) {
  std::string stem;
  for (const char c : name) {
    if (stem.size() == longest) break;
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      stem += c;
    } else if (c >= 'A' && c <= 'Z') {
      stem += static_cast<char>(c - 'A' + 'a');
    } else if (!stem.empty() && stem.back() != '-') {
      stem += '-';
    }
  }
  while (!stem.empty() && stem.back() == '-') stem.pop_back();
  return stem;
}

AtomicFile::AtomicFile(std::filesystem::path path) : path_(std::move(path)) {
  const std::filesystem::path directory =
      path_.has_parent_path() ? path_.parent_path() : std::filesystem::path(".");
  // mkstemp replaces the six X's in place, so temporary_ then holds the real name. Sharing the
  // target's directory keeps the rename within one file system.
  temporary_ = (directory / fmt::format(".{}.XXXXXX", path_.filename().string())).string();
  fd_ = mkstemp(temporary_.data());
  if (fd_ < 0) {
    error_ = errno;
    temporary_.clear();
  }
}

AtomicFile::~AtomicFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

void AtomicFile::Write(std::string_view bytes) {
  std::size_t done = 0;
  while (error_ == 0 && done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      // A write interrupted by a signal is retried from the same offset; any other failure ends
      // the loop through error_.
      if (errno != EINTR) error_ = errno;
      continue;
    }
    done += static_cast<std::size_t>(n);
  }
  written_ += done;
}

std::string AtomicFile::Commit() {
  if (fd_ >= 0) {
    // Files are made readable as an ordinary new file would be (mkstemp gives 0600).
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (error_ == 0 && ::fchmod(fd_, 0666 & ~mask) != 0) error_ = errno;
    if (::close(fd_) != 0 && error_ == 0) error_ = errno;
    fd_ = -1;
    if (error_ == 0 && std::rename(temporary_.c_str(), path_.c_str()) != 0) error_ = errno;
    // Clearing the name tells the destructor that nothing is left to unlink; after a failure it
    // stays set.
    if (error_ == 0) temporary_.clear();
  }
  if (error_ != 0)
    return fmt::format("{}: cannot write: {}", path_.string(), std::strerror(error_));
  return {};
}

std::string WriteFileAtomically(const std::filesystem::path& path,
                                std::span<const std::uint8_t> bytes) {
  AtomicFile file(path);
  file.Write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  return file.Commit();
}

std::string WriteFileAtomically(const std::filesystem::path& path, std::string_view text) {
  return WriteFileAtomically(
      path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace screen_export
