#include "archive/issue_archive.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>

#include "archive/archive_library.h"
#include "pc/dos_names.h"
#include "pc/printable_text.h"

namespace issue_archive {
namespace {

struct ReaderDeleter {
  const ArchiveLibrary* Library = nullptr;
  void operator()(struct archive* a) const { Library->read_free(a); }
};
using Reader = std::unique_ptr<struct archive, ReaderDeleter>;

enum class DataRead { Done, OverLimit, Damaged };

// The library's message, printable, without the line end that some of its messages carry.
std::string LibraryMessage(const ArchiveLibrary& lib, struct archive* a, const char* otherwise) {
  std::string_view text = lib.error_string(a) ? lib.error_string(a) : otherwise;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  return pc::PrintableText(text);
}

// Reads the current entry's data, each block counted; into bytes when it is kept.
DataRead ReadData(const ArchiveLibrary& lib, struct archive* a, archive_entry* entry,
                  ArchiveEntries& listing, std::vector<pc::Byte>* bytes) {
  if (lib.entry_size_is_set(entry)) {
    const auto size = static_cast<std::uint64_t>(std::max<la_int64_t>(lib.entry_size(entry), 0));
    if (!listing.Fits(size)) return DataRead::OverLimit;
    if (bytes != nullptr) bytes->reserve(static_cast<std::size_t>(size));
  }
  std::array<pc::Byte, 65536> block{};
  while (true) {
    const la_ssize_t n = lib.read_data(a, block.data(), block.size());
    if (n == 0) return DataRead::Done;
    if (n < 0) return DataRead::Damaged;
    if (!listing.Take(static_cast<std::uint64_t>(n))) return DataRead::OverLimit;
    if (bytes != nullptr) bytes->insert(bytes->end(), block.begin(), block.begin() + n);
  }
}

// Warnings about the chosen folder's names: a name that several entries hold, and names
// that differ only in case, with the one the reader plays.
std::vector<std::string> NameNotes(const ChosenFolder& folder) {
  std::vector<std::string> notes;
  for (const auto& [name, entries] : folder.Repeated) {
    notes.push_back(pc::PrintableText(name) + ": the archive holds " + std::to_string(entries) +
                    " entries of this name; the last one is played");
  }
  std::map<std::string, std::vector<std::string>> spellings;  // folded name, names in order
  for (const auto& [name, number] : folder.Files) {
    std::string folded = name;
    std::transform(folded.begin(), folded.end(), folded.begin(), pc::FoldDosCase);
    spellings[folded].push_back(name);
  }
  for (const auto& [folded, names] : spellings) {
    if (names.size() < 2) continue;
    std::string note;
    for (const auto& name : names) note += (note.empty() ? "" : ", ") + pc::PrintableText(name);
    notes.push_back(note +
                    ": names that differ only in case; the one spelled as the program asks "
                    "plays, otherwise " +
                    pc::PrintableText(names.front()));
  }
  return notes;
}

EntryKind KindOf(const ArchiveLibrary& lib, archive_entry* entry) {
  const auto type = lib.entry_filetype(entry);
  if (type == AE_IFLNK || lib.entry_hardlink(entry) != nullptr) return EntryKind::Link;
  if (type == AE_IFDIR) return EntryKind::Folder;
  return type == AE_IFREG ? EntryKind::File : EntryKind::Other;
}

// Reads every entry; the data of those kept goes into kept (when given), by entry number.
std::optional<ArchiveError> ReadEntries(const ArchiveLibrary& lib, struct archive* a,
                                        const std::string& path, ArchiveEntries& listing,
                                        std::map<std::size_t, std::vector<pc::Byte>>* kept) {
  archive_entry* entry = nullptr;
  for (std::size_t number = 0;; ++number) {
    const int status = lib.read_next_header(a, &entry);
    if (status == ARCHIVE_EOF) return std::nullopt;
    if (status < ARCHIVE_WARN) {
      return ArchiveError{path + ": damaged or unreadable archive: " + LibraryMessage(lib, a, "?")};
    }
    const char* raw_name = lib.entry_pathname(entry);
    const std::string name = raw_name ? raw_name : "";
    bool keep = false;
    if (auto refused =
            listing.Enter(name, KindOf(lib, entry), lib.entry_is_encrypted(entry), keep)) {
      return refused;
    }
    // What is not kept is read all the same, counted: skipping a compressed entry
    // unpacks it too.
    std::vector<pc::Byte> bytes;
    keep = keep && kept != nullptr;
    switch (ReadData(lib, a, entry, listing, keep ? &bytes : nullptr)) {
      case DataRead::OverLimit:
        return listing.LimitError();
      case DataRead::Damaged:
        return ArchiveError{path + ": damaged entry " + pc::PrintableText(name) + ": " +
                            LibraryMessage(lib, a, "?")};
      case DataRead::Done:
        break;
    }
    if (keep) (*kept)[number] = std::move(bytes);
  }
}

// Reads the archive whole (within the limit) into listing, and the data of the entries it
// keeps into kept (when given). not_an_archive (when given) is set for a file that the
// library cannot open as an archive at all.
std::optional<ArchiveError> ReadIssueArchive(const std::string& path, ArchiveEntries& listing,
                                             std::map<std::size_t, std::vector<pc::Byte>>* kept,
                                             bool* not_an_archive) {
  std::string why_not;
  const ArchiveLibrary* library = LoadArchiveLibrary(why_not);
  if (library == nullptr) return ArchiveError{path + ": " + why_not};
  const ArchiveLibrary& lib = *library;
  Reader reader(lib.read_new(), ReaderDeleter{library});
  if (!reader) return ArchiveError{path + ": out of memory"};
  lib.read_support_filter_all(reader.get());
  // Every archive format, but none that takes plain text for an archive (mtree, raw).
  for (auto support :
       {lib.read_support_format_7zip, lib.read_support_format_ar, lib.read_support_format_cab,
        lib.read_support_format_cpio, lib.read_support_format_iso9660, lib.read_support_format_lha,
        lib.read_support_format_rar, lib.read_support_format_rar5, lib.read_support_format_tar,
        lib.read_support_format_xar, lib.read_support_format_zip}) {
    support(reader.get());
  }
  if (lib.read_open_filename(reader.get(), path.c_str(), 65536) != ARCHIVE_OK) {
    if (not_an_archive != nullptr) *not_an_archive = true;
    return ArchiveError{path + ": not an issue directory or a readable archive: " +
                        LibraryMessage(lib, reader.get(), "unknown format")};
  }
  return ReadEntries(lib, reader.get(), path, listing, kept);
}

}  // namespace

std::variant<ArchiveListing, ArchiveError> ListArchiveIssues(const std::string& path,
                                                             const ArchiveOptions& options) {
  ArchiveListing found;
  ArchiveEntries listing(path, options.UnpackedLimitBytes);
  if (auto error = ReadIssueArchive(path, listing, nullptr, &found.NotAnArchive)) {
    if (!found.NotAnArchive) return std::move(*error);
    return found;
  }
  found.Folders = listing.IssueFolders();
  return found;
}

std::variant<ArchiveIssue, ArchiveError> OpenIssueArchive(const std::string& path,
                                                          const ArchiveOptions& options) {
  ArchiveEntries listing(path, options.UnpackedLimitBytes);
  std::map<std::size_t, std::vector<pc::Byte>> kept;
  if (auto error = ReadIssueArchive(path, listing, &kept, nullptr)) return std::move(*error);
  ChosenFolder folder;
  if (auto error = listing.Choose(options.Folder, folder)) return std::move(*error);
  auto volume = std::make_shared<pc::MemoryVolume>();
  for (const auto& [name, number] : folder.Files) volume->AddFile(name, std::move(kept[number]));
  for (const auto& sub : folder.Subfolders) volume->AddDirectory(sub);
  return ArchiveIssue{std::move(volume), folder.Folder, NameNotes(folder)};
}

}  // namespace issue_archive
