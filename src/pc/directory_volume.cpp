// The host directory that stands for the DOS current directory. Entries are reached
// through the directory's descriptor only (openat and friends), so no name can leave it;
// no file is opened through a symbolic link, and new files are created exclusively.
//
// A file opened to be emptied is rewritten in place: its old bytes stay until it is
// closed, when the tail beyond what was written is cut (only if there is one), while
// reads through the handle see only what was written. Truncating at the open and growing
// the file again costs a disk's file system a freeing and an allocation of every block
// at each menu or list the program shows.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "pc/created_files.h"
#include "pc/dos_errors.h"
#include "pc/dos_names.h"
#include "pc/volume.h"

namespace pc {
namespace {

class DirectoryVolume final : public Volume {
 public:
  explicit DirectoryVolume(int fd) : dir_(fd) {}
  ~DirectoryVolume() override {
    ForgetCreatedFiles(dir_);
    close(dir_);
  }
  DirectoryVolume(const DirectoryVolume&) = delete;
  DirectoryVolume& operator=(const DirectoryVolume&) = delete;

  VolumeEntry Find(std::string_view name) override {
    VolumeEntry entry;
    FindEach(std::span(&name, 1), std::span(&entry, 1));
    return entry;
  }

  // Each name as spelt first; the names not there so are looked for among the directory's
  // entries, ignoring case, in one pass: the first entry that matches a name is its.
  void FindEach(std::span<const std::string_view> names, std::span<VolumeEntry> entries) override {
    std::size_t missing = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
      entries[i] = VolumeEntry{};
      const std::string exact(names[i]);
      struct stat st {};
      if (fstatat(dir_, exact.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        Describe(entries[i], exact, st);
      } else {
        entries[i].Error = DosFileNotFound;
        ++missing;
      }
    }
    if (missing == 0) return;
    const int scan_fd = openat(dir_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (scan_fd < 0) return;
    DIR* scan = fdopendir(scan_fd);
    if (scan == nullptr) {
      close(scan_fd);
      return;
    }
    const dirent* found = nullptr;
    while (missing > 0 && (found = readdir(scan)) != nullptr) {
      for (std::size_t i = 0; i < names.size(); ++i) {
        struct stat st {};
        if (entries[i].Error != DosOk && SameDosName(found->d_name, names[i]) &&
            fstatat(dir_, found->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
          entries[i].Error = DosOk;
          Describe(entries[i], found->d_name, st);
          --missing;
        }
      }
    }
    closedir(scan);
  }

  int Open(const VolumeEntry& entry, const OpenRequest& request, int& handle,
           std::int64_t& size) override {
    if (entry.Kind == EntryKind::Link) return DosAccessDenied;
    // O_NOFOLLOW holds when the name became a link after the search; an emptied file is
    // rewritten only once the open file is known to be the one meant.
    const int flags =
        (request.ForWriting ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW;
    const int fd = openat(dir_, entry.Name.c_str(), flags);
    if (fd < 0) return DosErrorFromErrno(errno, HostOperation::Open);
    struct stat st {};
    const bool refused = fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||  // a directory, a device
                         (request.SingleLink && st.st_nlink != 1);
    if (refused) {
      close(fd);
      return DosAccessDenied;
    }
    if (request.Truncate && !request.ForWriting) {
      close(fd);
      return DosAccessDenied;  // emptying needs a file open for writing
    }
    handle = fd;
    size = st.st_size;
    if (request.Truncate) {
      size = 0;
      if (st.st_size > 0) rewritten_.push_back({fd, 0, st.st_size});
    }
    return DosOk;
  }

  int Create(std::string_view name, int& handle) override {
    const std::string host(name);
    const int fd =
        openat(dir_, host.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return DosErrorFromErrno(errno, HostOperation::Open);
    struct stat st {};
    if (fstat(fd, &st) == 0) NoteCreatedFile(dir_, host, st.st_dev, st.st_ino);
    handle = fd;
    return DosOk;
  }

  std::size_t Read(int handle, Byte* dest, std::size_t count, std::int64_t offset) override {
    if (const Rewritten* r = FindRewritten(handle)) {
      if (offset >= r->Written) return 0;  // the old bytes are no longer the file's
      count = std::min(count, static_cast<std::size_t>(r->Written - offset));
    }
    std::size_t done = 0;
    while (done < count) {
      const ssize_t n =
          pread(handle, dest + done, count - done, offset + static_cast<std::int64_t>(done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    return done;
  }

  int Write(int handle, const Byte* bytes, std::size_t count, std::int64_t offset) override {
    std::size_t done = 0;
    while (done < count) {
      const ssize_t n =
          pwrite(handle, bytes + done, count - done, offset + static_cast<std::int64_t>(done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return DosErrorFromErrno(errno, HostOperation::Write);
      if (n == 0) return DosDiskWriteError;
      done += static_cast<std::size_t>(n);
    }
    if (Rewritten* r = FindRewritten(handle)) {
      r->Written = std::max(r->Written, offset + static_cast<std::int64_t>(count));
    }
    return DosOk;
  }

  int Close(int handle) override {
    int error = DosOk;
    if (Rewritten* r = FindRewritten(handle)) {
      if (r->Written < r->OldSize && ftruncate(handle, r->Written) != 0) {
        error = DosErrorFromErrno(errno, HostOperation::Write);
      }
      *r = rewritten_.back();
      rewritten_.pop_back();
    }
    if (close(handle) != 0 && errno != EINTR && error == DosOk) {
      error = DosErrorFromErrno(errno, HostOperation::Write);
    }
    return error;
  }

  int Erase(const VolumeEntry& entry) override {
    if (unlinkat(dir_, entry.Name.c_str(), 0) != 0) {
      return DosErrorFromErrno(errno, HostOperation::Open);
    }
    ForgetCreatedFile(dir_, entry.Name);
    return DosOk;
  }

 private:
  static void Describe(VolumeEntry& entry, std::string name, const struct stat& st) {
    entry.Name = std::move(name);
    entry.Kind = S_ISREG(st.st_mode)   ? EntryKind::File
                 : S_ISDIR(st.st_mode) ? EntryKind::Directory
                 : S_ISLNK(st.st_mode) ? EntryKind::Link
                                       : EntryKind::Other;
    entry.ReadOnly = (st.st_mode & 0222) == 0;  // DOS's read-only attribute
  }

  // A file being rewritten in place: the bytes written so far, from the start, and the
  // length the file had when it was opened.
  struct Rewritten {
    int Handle = -1;
    std::int64_t Written = 0;
    std::int64_t OldSize = 0;
  };

  Rewritten* FindRewritten(int handle) {
    const auto it = std::find_if(rewritten_.begin(), rewritten_.end(),
                                 [handle](const Rewritten& r) { return r.Handle == handle; });
    return it == rewritten_.end() ? nullptr : &*it;
  }

  int dir_;
  std::vector<Rewritten> rewritten_;
};

}  // namespace

std::shared_ptr<Volume> OpenDirectoryVolume(const std::string& path, int* error) {
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    if (error != nullptr) *error = DosErrorFromErrno(errno, HostOperation::Open);
    return nullptr;
  }
  return std::make_shared<DirectoryVolume>(fd);
}

}  // namespace pc
