// Issues straight from their archives: an archive file (any format the archive library
// reads, found from its content) is read into a volume in memory. The issue's files are
// looked for, ignoring case, in the archive's top folder or in the one folder below it
// that holds all three. Nothing is ever written to the disk.
//
// Refused, with a message: what is no archive, a damaged or truncated archive, an
// encrypted entry, an archive that holds no issue or several (unless a folder is named),
// and one whose entries unpack to more than the limit. Every entry counts against the
// limit while it is read, so a bomb stops early: its data (also of an entry that is not
// kept, such as one two folders down), its name, and a fixed cost for its place. Entry
// names with "..", absolute paths, drive letters, and links are skipped, and the first few
// are named in the message when the issue then lacks a file.
//
// A name that several entries of one folder hold: the last entry wins, as when the archive
// is unpacked. Names that differ only in case are all kept; the reader's lookup plays the
// one spelled exactly as the program asks, otherwise the first in byte order (capitals
// before small letters). Both cases are noted, for `quendral-issue check` to warn.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "archive/archive_entries.h"
#include "pc/memory_volume.h"

namespace issue_archive {

struct ArchiveOptions {
  std::optional<std::string> Folder;  // picks one of several issue folders
  std::uint64_t UnpackedLimitBytes = DefaultUnpackedLimitBytes;
};

struct ArchiveIssue {
  std::shared_ptr<pc::MemoryVolume> Volume;
  std::string Folder;              // "" for the top folder
  std::vector<std::string> Notes;  // repeated names and case variants in the folder, printable
};

// The folders of an archive that hold an issue ("" for the top folder), in byte order: the
// names that pick each with ArchiveOptions::Folder. A file that is no archive at all is no
// error: NotAnArchive is set and no folder listed.
struct ArchiveListing {
  std::vector<std::string> Folders;
  bool NotAnArchive = false;
};

std::variant<ArchiveListing, ArchiveError> ListArchiveIssues(const std::string& path,
                                                             const ArchiveOptions& options);

std::variant<ArchiveIssue, ArchiveError> OpenIssueArchive(const std::string& path,
                                                          const ArchiveOptions& options);

}  // namespace issue_archive
