// The files this run has created in a host directory (the temporary files), so that an end
// from outside the program (SIGTERM, SIGHUP, a forced end) can remove them. The table is a
// fixed block that a signal handler may read; the file services note and forget entries,
// and a program that ends by itself forgets them all: what it leaves is its own business.
#pragma once

#include <sys/types.h>

#include <string_view>

namespace pc {

// A file of this name was created in the directory dir_fd as the file (device, inode).
void NoteCreatedFile(int dir_fd, std::string_view name, dev_t device, ino_t inode);
// The program erased it: it is no longer ours to remove.
void ForgetCreatedFile(int dir_fd, std::string_view name);
// Forgets the files of one directory (its descriptor is about to close), or all (-1).
void ForgetCreatedFiles(int dir_fd = -1);
// Removes every noted file that is still the file created (never a link put in its place,
// never another file of the same name) and forgets them. Safe in a signal handler.
void RemoveCreatedFiles();

}  // namespace pc
