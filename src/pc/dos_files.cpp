#include "pc/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "pc/dos_errors.h"
#include "pc/machine.h"

namespace pc {
namespace {

constexpr Byte AttributeDirectory = 0x10;
constexpr Byte TextEndMark = 26;

struct Lookup {
  int Error = DosOk;
  std::string Entry;  // the host's name of the entry
  struct stat Stat {};
};

char FoldCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool SameDosName(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return FoldCase(x) == FoldCase(y);
         });
}

// The DOS name as the host spells it in the current directory.
Lookup LookUp(std::string_view dos_name) {
  Lookup result;
  std::string name(dos_name.substr(0, DosNameLimit));
  if (name.empty() || name.find('\0') != std::string::npos) {
    result.Error = DosFileNotFound;
    return result;
  }
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
      name == "." || name == "..") {
    result.Error = DosPathNotFound;  // only names in the current directory exist here
    return result;
  }
  const int dir = PC.Dos.DirectoryFd;
  if (fstatat(dir, name.c_str(), &result.Stat, AT_SYMLINK_NOFOLLOW) == 0) {
    result.Entry = std::move(name);
    return result;
  }
  result.Error = DosFileNotFound;
  const int scan_fd = openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (scan_fd < 0) return result;
  DIR* scan = fdopendir(scan_fd);
  if (scan == nullptr) {
    close(scan_fd);
    return result;
  }
  while (const dirent* entry = readdir(scan)) {
    if (SameDosName(entry->d_name, name) &&
        fstatat(dir, entry->d_name, &result.Stat, AT_SYMLINK_NOFOLLOW) == 0) {
      result.Entry = entry->d_name;
      result.Error = DosOk;
      break;
    }
  }
  closedir(scan);
  return result;
}

bool IsReadOnly(const struct stat& st) { return (st.st_mode & 0222) == 0; }

int OpenFound(DosFile& file, const Lookup& found, int flags, std::int32_t unit_size) {
  const int fd = openat(PC.Dos.DirectoryFd, found.Entry.c_str(), flags | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return DosErrorFromErrno(errno, HostOperation::Open);
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return DosAccessDenied;  // a directory or a device is no file to open
  }
  file.Fd = fd;
  file.UnitSize = unit_size < 1 ? 1 : unit_size;
  file.Position = 0;
  file.Size = st.st_size;
  file.Mode = DosFile::BufferMode::Empty;
  file.BufferLength = 0;
  return DosOk;
}

int FlushWrites(DosFile& file) {
  if (file.Mode != DosFile::BufferMode::Writing) return DosOk;
  std::size_t done = 0;
  int error = DosOk;
  while (done < file.BufferLength) {
    const ssize_t n = pwrite(file.Fd, file.Buffer.data() + done, file.BufferLength - done,
                             file.BufferStart + static_cast<std::int64_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? DosErrorFromErrno(errno, HostOperation::Write) : DosDiskWriteError;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  file.Mode = DosFile::BufferMode::Empty;
  file.BufferLength = 0;
  return error;
}

// Reads up to count bytes at offset straight from the host; returns how many.
std::size_t HostRead(int fd, Byte* dest, std::size_t count, std::int64_t offset) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = pread(fd, dest + done, count - done, offset + static_cast<std::int64_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

// Makes the buffer hold the bytes from position on; returns how many it holds there.
std::size_t BufferedFrom(DosFile& file, std::int64_t position) {
  if (file.Mode == DosFile::BufferMode::Reading && position >= file.BufferStart &&
      position < file.BufferStart + static_cast<std::int64_t>(file.BufferLength)) {
    return file.BufferLength - static_cast<std::size_t>(position - file.BufferStart);
  }
  file.BufferStart = position;
  file.BufferLength = HostRead(file.Fd, file.Buffer.data(), FileBufferSize, position);
  file.Mode = DosFile::BufferMode::Reading;
  return file.BufferLength;
}

}  // namespace

DosFile::~DosFile() {
  if (Fd >= 0) close(Fd);
}

int DosReset(DosFile& file, std::string_view name, std::int32_t unit_size) {
  if (file.IsOpen()) DosClose(file);
  const Lookup found = LookUp(name);
  if (found.Error != DosOk) return found.Error;
  if (S_ISDIR(found.Stat.st_mode) || IsReadOnly(found.Stat)) return DosAccessDenied;
  return OpenFound(file, found, O_RDWR, unit_size);
}

int DosResetReadOnly(DosFile& file, std::string_view name) {
  if (file.IsOpen()) DosClose(file);
  const Lookup found = LookUp(name);
  if (found.Error != DosOk) return found.Error;
  if (S_ISDIR(found.Stat.st_mode)) return DosAccessDenied;
  return OpenFound(file, found, O_RDONLY, 1);
}

int DosRewrite(DosFile& file, std::string_view name, std::int32_t unit_size) {
  if (file.IsOpen()) DosClose(file);
  const Lookup found = LookUp(name);
  if (found.Error == DosOk) {
    if (S_ISLNK(found.Stat.st_mode) || !S_ISREG(found.Stat.st_mode) || IsReadOnly(found.Stat)) {
      return DosAccessDenied;
    }
    return OpenFound(file, found, O_RDWR | O_TRUNC | O_NOFOLLOW, unit_size);
  }
  if (found.Error != DosFileNotFound) return found.Error;
  Lookup created;
  created.Entry = std::string(name.substr(0, DosNameLimit));
  const int fd = openat(PC.Dos.DirectoryFd, created.Entry.c_str(),
                        O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return DosErrorFromErrno(errno, HostOperation::Open);
  close(fd);
  return OpenFound(file, created, O_RDWR | O_NOFOLLOW, unit_size);
}

int DosRead(DosFile& file, std::span<Byte> dest) {
  if (!file.IsOpen()) return DosFileNotOpen;
  if (dest.empty()) return DosOk;
  if (const int error = FlushWrites(file); error != DosOk) return error;
  if (file.Position < 0) return DosReadPastEnd;
  std::size_t done = 0;
  if (dest.size() >= FileBufferSize) {
    done = HostRead(file.Fd, dest.data(), dest.size(), file.Position);
  } else {
    while (done < dest.size()) {
      const std::int64_t at = file.Position + static_cast<std::int64_t>(done);
      const std::size_t held = BufferedFrom(file, at);
      if (held == 0) break;
      const std::size_t take = std::min(held, dest.size() - done);
      std::memcpy(dest.data() + done,
                  file.Buffer.data() + static_cast<std::size_t>(at - file.BufferStart), take);
      done += take;
    }
  }
  file.Position += static_cast<std::int64_t>(done);
  return done == dest.size() ? DosOk : DosReadPastEnd;
}

int DosWrite(DosFile& file, std::span<const Byte> bytes) {
  if (!file.IsOpen()) return DosFileNotOpen;
  if (bytes.empty()) return DosOk;
  if (file.Position < 0) return DosDiskWriteError;
  const bool contiguous =
      file.Mode == DosFile::BufferMode::Writing &&
      file.BufferStart + static_cast<std::int64_t>(file.BufferLength) == file.Position;
  if (!contiguous) {
    if (const int error = FlushWrites(file); error != DosOk) return error;
    file.Mode = DosFile::BufferMode::Writing;
    file.BufferStart = file.Position;
    file.BufferLength = 0;
  }
  for (std::size_t done = 0; done < bytes.size();) {
    if (file.BufferLength == FileBufferSize) {
      const std::int64_t next = file.BufferStart + static_cast<std::int64_t>(file.BufferLength);
      if (const int error = FlushWrites(file); error != DosOk) return error;
      file.Mode = DosFile::BufferMode::Writing;
      file.BufferStart = next;
    }
    const std::size_t take = std::min(FileBufferSize - file.BufferLength, bytes.size() - done);
    std::memcpy(file.Buffer.data() + file.BufferLength, bytes.data() + done, take);
    file.BufferLength += take;
    done += take;
  }
  file.Position += static_cast<std::int64_t>(bytes.size());
  file.Size = std::max(file.Size, file.Position);
  return DosOk;
}

int DosSeek(DosFile& file, std::int64_t unit) {
  if (!file.IsOpen()) return DosFileNotOpen;
  file.Position = unit * file.UnitSize;
  return DosOk;
}

bool DosEof(const DosFile& file) { return file.Position < 0 || file.Position >= file.Size; }

int DosClose(DosFile& file) {
  if (!file.IsOpen()) return DosFileNotOpen;
  const int error = FlushWrites(file);
  close(file.Fd);
  file.Fd = -1;
  file.Mode = DosFile::BufferMode::Empty;
  file.BufferLength = 0;
  return error;
}

int DosErase(std::string_view name) {
  const Lookup found = LookUp(name);
  if (found.Error != DosOk) return found.Error;
  if (S_ISDIR(found.Stat.st_mode)) return DosAccessDenied;
  if (!S_ISLNK(found.Stat.st_mode) && IsReadOnly(found.Stat)) return DosAccessDenied;
  if (unlinkat(PC.Dos.DirectoryFd, found.Entry.c_str(), 0) != 0) {
    return DosErrorFromErrno(errno, HostOperation::Open);
  }
  return DosOk;
}

int DosFindFirst(std::string_view name, Byte attribute_mask) {
  const Lookup found = LookUp(name);
  if (found.Error != DosOk) return found.Error;
  if (S_ISDIR(found.Stat.st_mode) && (attribute_mask & AttributeDirectory) == 0) {
    return DosFileNotFound;
  }
  return DosOk;
}

int TextReset(TextFile& text, std::string_view name) {
  return DosResetReadOnly(text.File, name);
}

int TextReadLine(TextFile& text, String255& line) {
  line.Clear();
  DosFile& file = text.File;
  if (!file.IsOpen()) return DosFileNotOpen;
  if (const int error = FlushWrites(file); error != DosOk) return error;
  // Pre-condition of the buffer walk: a position at or past the end reads nothing.
  auto next_byte = [&file]() -> std::optional<Byte> {
    if (file.Position < 0 || BufferedFrom(file, file.Position) == 0) return std::nullopt;
    return file.Buffer[static_cast<std::size_t>(file.Position - file.BufferStart)];
  };
  while (true) {
    const auto b = next_byte();
    if (!b || *b == TextEndMark) return DosOk;  // the end of the text stays where it is
    ++file.Position;
    if (*b == 13) {
      const auto lf = next_byte();
      if (lf && *lf == 10) ++file.Position;
      return DosOk;
    }
    line.Append(*b);  // bytes past the 255th are skipped up to the line end
  }
}

bool TextEof(TextFile& text) {
  DosFile& file = text.File;
  if (!file.IsOpen() || file.Position < 0) return true;
  if (FlushWrites(file) != DosOk) return true;
  if (BufferedFrom(file, file.Position) == 0) return true;
  return file.Buffer[static_cast<std::size_t>(file.Position - file.BufferStart)] == TextEndMark;
}

int TextClose(TextFile& text) { return DosClose(text.File); }

}  // namespace pc
