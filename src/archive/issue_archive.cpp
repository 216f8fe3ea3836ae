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

struct Contents {
  std::map<std::string, std::map<std::string, std::vector<pc::Byte>>> Files;  // folder, name
  std::map<std::string, std::set<std::string>> Folders;                       // folder, subfolders
  std::vector<std::string> Skipped;
};

bool HoldsIssue(const std::map<std::string, std::vector<pc::Byte>>& files) {
  return std::all_of(IssueFileNames.begin(), IssueFileNames.end(), [&](std::string_view want) {
    return std::any_of(files.begin(), files.end(),
                       [&](const auto& f) { return pc::SameDosName(f.first, want); });
  });
}

std::optional<ArchiveError> ReadEntries(const ArchiveLibrary& lib, struct archive* a,
                                        const ArchiveOptions& options, const std::string& path,
                                        Contents& contents) {
  std::uint64_t unpacked = 0;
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
    if (lib.entry_is_encrypted(entry)) {
      return ArchiveError{path + ": encrypted entry " + pc::PrintableText(name) +
                          " (not supported)"};
    }
    const auto type = lib.entry_filetype(entry);
    const auto parts = SafeComponents(name);
    const bool is_link = type == AE_IFLNK || lib.entry_hardlink(entry) != nullptr;
    if (!parts || is_link) {
      contents.Skipped.push_back(pc::PrintableText(name) +
                                 (is_link ? " (a link)" : " (unsafe name)"));
      lib.read_data_skip(a);
      continue;
    }
    if (type == AE_IFDIR) {
      if (parts->size() == 1) contents.Folders[""].insert((*parts)[0]);
      if (parts->size() == 2) contents.Folders[(*parts)[0]].insert((*parts)[1]);
      continue;
    }
    if (type != AE_IFREG || parts->empty() || parts->size() > 2) {
      lib.read_data_skip(a);
      continue;
    }
    if (parts->size() == 2) contents.Folders[""].insert((*parts)[0]);
    if (lib.entry_size_is_set(entry) &&
        static_cast<std::uint64_t>(lib.entry_size(entry)) > options.UnpackedLimitBytes - unpacked) {
      return limit_error();
    }
    std::vector<pc::Byte> bytes;
    std::array<pc::Byte, 65536> block{};
    while (true) {
      const la_ssize_t n = lib.read_data(a, block.data(), block.size());
      if (n == 0) break;
      if (n < 0) {
        return ArchiveError{path + ": damaged entry " + pc::PrintableText(name) + ": " +
                            pc::PrintableText(lib.error_string(a) ? lib.error_string(a) : "?")};
      }
      unpacked += static_cast<std::uint64_t>(n);
      if (unpacked > options.UnpackedLimitBytes) return limit_error();
      bytes.insert(bytes.end(), block.begin(), block.begin() + n);
    }
    const std::string folder = parts->size() == 2 ? (*parts)[0] : "";
    contents.Files[folder][parts->back()] = std::move(bytes);
  }
}

}  // namespace

std::variant<ArchiveIssue, ArchiveError> OpenIssueArchive(const std::string& path,
                                                          const ArchiveOptions& options) {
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
    return ArchiveError{path + ": not an issue directory or a readable archive: " +
                        pc::PrintableText(lib.error_string(reader.get())
                                              ? lib.error_string(reader.get())
                                              : "unknown format")};
  }
  Contents contents;
  if (auto error = ReadEntries(lib, reader.get(), options, path, contents)) return *error;

  std::vector<std::string> issue_folders;
  for (const auto& [folder, files] : contents.Files) {
    if (HoldsIssue(files)) issue_folders.push_back(folder);
  }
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
    return ArchiveError{message};
  } else {
    std::string message = path + ": several issues; choose one with --folder NAME:";
    for (const auto& folder : issue_folders) {
      message +=
          "\n  " + (folder.empty() ? std::string("(top folder)") : pc::PrintableText(folder));
    }
    return ArchiveError{message};
  }

  auto volume = std::make_shared<pc::MemoryVolume>();
  for (auto& [name, bytes] : contents.Files[chosen]) volume->AddFile(name, std::move(bytes));
  for (const auto& sub : contents.Folders[chosen]) {
    if (!volume->FileBytes(sub)) volume->AddDirectory(sub);
  }
  return ArchiveIssue{std::move(volume), chosen};
}

}  // namespace issue_archive
