/*
 * Keeps a fixed table of the files created in this run, so that they can be deleted when the run
 * is ended from outside. Noting a file fills a free entry and sets its flag last; forgetting
 * clears flags and leaves the files alone. Removal deletes a file only if its name still leads to
 * the noted device and inode.
 */
#include "pc/created_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstring>

#include "pc/dos_files.h"

namespace pc {
namespace {

// The three temporary files, with room to spare for names the program may spell otherwise.
constexpr std::size_t CreatedFileCapacity = 16;

struct CreatedFile {
  volatile std::sig_atomic_t InUse = 0;  // set last, cleared first: a handler sees whole entries
  int DirFd = -1;
  std::array<char, DosNameLimit + 1> Name{};
  dev_t Device = 0;
  ino_t Inode = 0;
};

std::array<CreatedFile, CreatedFileCapacity> created;

bool SameName(const CreatedFile& file, std::string_view name) {
  return std::strlen(file.Name.data()) == name.size() &&
         std::memcmp(file.Name.data(), name.data(), name.size()) == 0;
}

}  // namespace

void NoteCreatedFile(int dir_fd, std::string_view name, dev_t device, ino_t inode) {
  if (name.size() > DosNameLimit) return;
  // A name created again replaces its old entry, whose inode would no longer match.
  ForgetCreatedFile(dir_fd, name);
  // When all 16 entries are in use the loop ends without storing anything, and the file is not
  // removed later.
  for (CreatedFile& file : created) {
    if (file.InUse != 0) continue;
    file.DirFd = dir_fd;
    std::memcpy(file.Name.data(), name.data(), name.size());
    file.Name[name.size()] = '\0';
    file.Device = device;
    file.Inode = inode;
    file.InUse = 1;
    return;
  }
}

void ForgetCreatedFile(int dir_fd, std::string_view name) {
  for (CreatedFile& file : created) {
    if (file.InUse != 0 && file.DirFd == dir_fd && SameName(file, name)) file.InUse = 0;
  }
}

void ForgetCreatedFiles(int dir_fd) {
  for (CreatedFile& file : created) {
    // Entries must go before their directory descriptor closes, as the system can reuse its number
    // for another directory.
    if (dir_fd < 0 || file.DirFd == dir_fd) file.InUse = 0;
  }
}

void RemoveCreatedFiles() {
  for (CreatedFile& file : created) {
    if (file.InUse == 0) continue;
    file.InUse = 0;
    struct stat st {};
    if (fstatat(file.DirFd, file.Name.data(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode) && st.st_dev == file.Device && st.st_ino == file.Inode) {
      unlinkat(file.DirFd, file.Name.data(), 0);
    }
  }
}

}  // namespace pc
