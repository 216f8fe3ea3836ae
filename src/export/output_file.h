// Writing an output file whole or not at all: the bytes go to a temporary name in the same
// directory, which is renamed over the target only when everything was written, so a failed
// export never leaves a half-written picture or page behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace screen_export {

// A name as a file name's stem: ASCII letters (lower-cased) and digits, every other run of
// characters one hyphen, none at either end, at most longest characters; empty when nothing
// is left. "Reading This!" -> "reading-this".
std::string NameStem(std::string_view name, std::size_t longest);

// Returns an error message naming the file, empty on success.
std::string WriteFileAtomically(const std::filesystem::path& path,
                                std::span<const std::uint8_t> bytes);
std::string WriteFileAtomically(const std::filesystem::path& path, std::string_view text);

// The same for a file written piece by piece (one too large to hold whole): its fresh
// temporary is renamed into place by Commit, and removed if Commit is never reached.
//
//   AtomicFile file(out / "index.js");
//   file.Write("...");  ...
//   if (const std::string error = file.Commit(); !error.empty()) ...
class AtomicFile {
 public:
  explicit AtomicFile(std::filesystem::path path);
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  ~AtomicFile();

  // Appends bytes; after a failure it writes nothing more and Commit reports it.
  void Write(std::string_view bytes);
  std::uint64_t BytesWritten() const { return written_; }
  // Puts the file in place; an error message naming the file, empty on success.
  std::string Commit();

 private:
  std::filesystem::path path_;
  std::string temporary_;
  int fd_ = -1;
  int error_ = 0;
  std::uint64_t written_ = 0;
};

}  // namespace screen_export
