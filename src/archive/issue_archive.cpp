#include "archive/issue_archive.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <set>

#include "archive/archive_library.h"
#include "issue/format.h"
#include "pc/dos_names.h"
#include "pc/printable_text.h"

namespace issue_archive {
namespace {

using issue::IssueFileNames;

struct ReaderDeleter {
  const ArchiveLibrary* Library = nullptr;
  void operator()(struct archive* a) const { Library->read_free(a); }
};
using Reader = std::unique_ptr<struct archive, ReaderDeleter>;

// Splits an entry's path; nullopt for a name that could leave the archive's place.
std::optional<std::vector<std::string>> SafeComponents(std::string_view path) {
  if (path.empty() || path[0] == '/' || path[0] == '\\') return std::nullopt;
  if (path.size() >= 2 && path[1] == ':') return std::nullopt;  // a drive letter
  std::vector<std::string> parts;
  std::string part;
  auto flush = [&]() -> bool {
    if (part == "..") return false;
    if (!part.empty() && part != ".") parts.push_back(part);
    part.clear();
    return true;
  };
  for (char c : path) {
    if (c == '/' || c == '\\') {
      if (!flush()) return std::nullopt;
    } else if (c == '\0') {
      return std::nullopt;
    } else {
      part.push_back(c);
    }
  }
  if (!flush()) return std::nullopt;
  return parts;
}

// What an entry costs against the limit besides its data: its name, and its place in the
// lists kept while reading. So an archive of many entries, or of long names, is refused
// as early as one of large files.
constexpr std::uint64_t EntryCostBytes = 256;
// A refusal names at most this many skipped entries.
constexpr std::size_t ListedSkippedEntries = 5;

struct Contents {
  std::map<std::string, std::map<std::string, std::vector<pc::Byte>>> Files;  // folder, name
  std::map<std::string, std::set<std::string>> Folders;                       // folder, subfolders
  std::map<std::string, std::map<std::string, int>> Repeats;  // folder, name: more entries
  std::vector<std::string> Skipped;                           // the first few, printable
  std::size_t SkippedCount = 0;
};

bool HoldsIssue(const std::map<std::string, std::vector<pc::Byte>>& files) {
  return std::all_of(IssueFileNames.begin(), IssueFileNames.end(), [&](std::string_view want) {
    return std::any_of(files.begin(), files.end(),
                       [&](const auto& f) { return pc::SameDosName(f.first, want); });
  });
}

void Skip(Contents& contents, std::string_view name, std::string_view why) {
  if (contents.Skipped.size() < ListedSkippedEntries) {
    contents.Skipped.push_back(pc::PrintableText(name) + std::string(why));
  }
  ++contents.SkippedCount;
}

// The bytes the archive unpacks to so far, against the limit.
class Unpacked {
 public:
  explicit Unpacked(std::uint64_t limit) : limit_(limit) {}
  bool Take(std::uint64_t bytes) {
    if (bytes > limit_ - used_) return false;
    used_ += bytes;
    return true;
  }
  std::uint64_t Left() const { return limit_ - used_; }

 private:
  std::uint64_t limit_;
  std::uint64_t used_ = 0;
};

enum class DataRead { Done, OverLimit, Damaged };

// Reads the current entry's data, each block counted; into bytes when it is kept.
DataRead ReadData(const ArchiveLibrary& lib, struct archive* a, archive_entry* entry,
                  Unpacked& unpacked, std::vector<pc::Byte>* bytes) {
  if (lib.entry_size_is_set(entry)) {
    const auto size = static_cast<std::uint64_t>(std::max<la_int64_t>(lib.entry_size(entry), 0));
    if (size > unpacked.Left()) return DataRead::OverLimit;
    if (bytes != nullptr) bytes->reserve(static_cast<std::size_t>(size));
  }
  std::array<pc::Byte, 65536> block{};
  while (true) {
    const la_ssize_t n = lib.read_data(a, block.data(), block.size());
    if (n == 0) return DataRead::Done;
    if (n < 0) return DataRead::Damaged;
    if (!unpacked.Take(static_cast<std::uint64_t>(n))) return DataRead::OverLimit;
    if (bytes != nullptr) bytes->insert(bytes->end(), block.begin(), block.begin() + n);
  }
}

std::optional<ArchiveError> ReadEntries(const ArchiveLibrary& lib, struct archive* a,
                                        const ArchiveOptions& options, const std::string& path,
                                        Contents& contents) {
  Unpacked unpacked(options.UnpackedLimitBytes);
  const auto limit_error = [&] {
    return ArchiveError{path + ": unpacks to more than " +
                        std::to_string(options.UnpackedLimitBytes >> 20) +
                        " MiB (--max-unpacked-mib raises the limit)"};
  };
  archive_entry* entry = nullptr;
  while (true) {
    const int status = lib.read_next_header(a, &entry);
    if (status == ARCHIVE_EOF) return std::nullopt;
    if (status < ARCHIVE_WARN) {
      return ArchiveError{path + ": damaged or unreadable archive: " +
                          pc::PrintableText(lib.error_string(a) ? lib.error_string(a) : "?")};
    }
    const char* raw_name = lib.entry_pathname(entry);
    const std::string name = raw_name ? raw_name : "";
    if (!unpacked.Take(name.size() + EntryCostBytes)) return limit_error();
    if (lib.entry_is_encrypted(entry)) {
      return ArchiveError{path + ": encrypted entry " + pc::PrintableText(name) +
                          " (not supported)"};
    }
    const auto type = lib.entry_filetype(entry);
    const auto parts = SafeComponents(name);
    const bool is_link = type == AE_IFLNK || lib.entry_hardlink(entry) != nullptr;
    std::vector<pc::Byte> bytes;
    const bool kept =
        parts && !is_link && type == AE_IFREG && !parts->empty() && parts->size() <= 2;
    if (!parts || is_link) {
      Skip(contents, name, is_link ? " (a link)" : " (unsafe name)");
    } else if (type == AE_IFDIR) {
      if (parts->size() == 1) contents.Folders[""].insert((*parts)[0]);
      if (parts->size() == 2) contents.Folders[(*parts)[0]].insert((*parts)[1]);
    } else if (kept && parts->size() == 2) {
      contents.Folders[""].insert((*parts)[0]);
    }
    // What is not kept is read all the same, counted: skipping a compressed entry
    // unpacks it too.
    switch (ReadData(lib, a, entry, unpacked, kept ? &bytes : nullptr)) {
      case DataRead::OverLimit:
        return limit_error();
      case DataRead::Damaged:
        return ArchiveError{path + ": damaged entry " + pc::PrintableText(name) + ": " +
                            pc::PrintableText(lib.error_string(a) ? lib.error_string(a) : "?")};
      case DataRead::Done:
        break;
    }
    if (!kept) continue;
    const std::string folder = parts->size() == 2 ? (*parts)[0] : "";
    auto& files = contents.Files[folder];
    if (files.contains(parts->back())) ++contents.Repeats[folder][parts->back()];
    files[parts->back()] = std::move(bytes);  // the last of several entries of one name wins
  }
}

// Warnings about the chosen folder's names: a name that several entries hold, and names
// that differ only in case, with the one the reader plays.
std::vector<std::string> NameNotes(const Contents& contents, const std::string& folder) {
  std::vector<std::string> notes;
  if (const auto repeats = contents.Repeats.find(folder); repeats != contents.Repeats.end()) {
    for (const auto& [name, more] : repeats->second) {
      notes.push_back(pc::PrintableText(name) + ": the archive holds " + std::to_string(more + 1) +
                      " entries of this name; the last one is played");
    }
  }
  const auto files = contents.Files.find(folder);
  if (files == contents.Files.end()) return notes;
  std::map<std::string, std::vector<std::string>> spellings;  // folded name, names in order
  for (const auto& [name, bytes] : files->second) {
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

// The archive read whole (within the limit) and the folders of it that hold an issue.
struct ReadArchive {
  Contents Entries;
  std::vector<std::string> IssueFolders;
};

std::variant<ReadArchive, ArchiveError> ReadIssueArchive(const std::string& path,
                                                         const ArchiveOptions& options,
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
                        pc::PrintableText(lib.error_string(reader.get())
                                              ? lib.error_string(reader.get())
                                              : "unknown format")};
  }
  ReadArchive read;
  if (auto error = ReadEntries(lib, reader.get(), options, path, read.Entries)) return *error;
  for (const auto& [folder, files] : read.Entries.Files) {
    if (HoldsIssue(files)) read.IssueFolders.push_back(folder);
  }
  return read;
}

}  // namespace

std::variant<ArchiveListing, ArchiveError> ListArchiveIssues(const std::string& path,
                                                             const ArchiveOptions& options) {
  ArchiveListing listing;
  auto read = ReadIssueArchive(path, options, &listing.NotAnArchive);
  if (auto* error = std::get_if<ArchiveError>(&read)) {
    if (!listing.NotAnArchive) return *error;
    return listing;
  }
  listing.Folders = std::move(std::get<ReadArchive>(read).IssueFolders);
  return listing;
}

std::variant<ArchiveIssue, ArchiveError> OpenIssueArchive(const std::string& path,
                                                          const ArchiveOptions& options) {
  auto read = ReadIssueArchive(path, options, nullptr);
  if (auto* error = std::get_if<ArchiveError>(&read)) return *error;
  Contents& contents = std::get<ReadArchive>(read).Entries;
  const std::vector<std::string>& issue_folders = std::get<ReadArchive>(read).IssueFolders;
  std::string chosen;
  if (options.Folder) {
    const auto it = std::find_if(issue_folders.begin(), issue_folders.end(), [&](const auto& f) {
      return f == *options.Folder || pc::SameDosName(f, *options.Folder);
    });
    if (it == issue_folders.end()) {
      return ArchiveError{path + ": no issue in folder '" + pc::PrintableText(*options.Folder) +
                          "'"};
    }
    chosen = *it;
  } else if (issue_folders.size() == 1) {
    chosen = issue_folders[0];
  } else if (issue_folders.empty()) {
    std::string message = path + ": no issue found (" + std::string(IssueFileNames[0]) + ", " +
                          std::string(IssueFileNames[1]) + " and " +
                          std::string(IssueFileNames[2]) +
                          " in the top folder or one folder below it)";
    for (const auto& skipped : contents.Skipped) message += "\n  skipped: " + skipped;
    if (contents.SkippedCount > contents.Skipped.size()) {
      message += "\n  and " + std::to_string(contents.SkippedCount - contents.Skipped.size()) +
                 " more skipped";
    }
    return ArchiveError{message};
  } else {
    std::string message = path + ": several issues; choose one with --folder NAME:";
    for (const auto& folder : issue_folders) {
      message +=
          "\n  " + (folder.empty() ? std::string("(top folder)") : pc::PrintableText(folder));
    }
    return ArchiveError{message};
  }

  std::vector<std::string> notes = NameNotes(contents, chosen);
  auto volume = std::make_shared<pc::MemoryVolume>();
  for (auto& [name, bytes] : contents.Files[chosen]) volume->AddFile(name, std::move(bytes));
  for (const auto& sub : contents.Folders[chosen]) {
    if (!volume->FileBytes(sub)) volume->AddDirectory(sub);
  }
  return ArchiveIssue{std::move(volume), chosen, std::move(notes)};
}

}  // namespace issue_archive
