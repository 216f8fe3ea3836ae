/*
 * Sorts an archive's entries, by name and kind alone, into a map from folder to the names found in
 * it, and then picks one folder to play. Enter charges an entry to a budget shared with Take,
 * drops what cannot belong to an issue and records the rest in folders_. IssueFolders and Choose
 * only read that map, so their answer is complete once the last entry has been entered.
 */
#include "archive/archive_entries.h"

#include <algorithm>
#include <array>
#include <string>

#include "issue/format.h"
#include "pc/dos_names.h"
#include "pc/printable_text.h"

namespace issue_archive {
namespace {

using issue::IssueFileNames;

// What an entry costs against the limit besides its data: its name, and its place in the
// lists kept while reading. So an archive of many entries, or of long names, is refused
// as early as one of large files.
constexpr std::uint64_t EntryCostBytes = 256;
// A refusal names at most this many skipped entries.
constexpr std::size_t ListedSkippedEntries = 5;

// An entry's path: its first two parts ("." and empty parts left out) and how many there are.
struct PathParts {
  // Views into the path given to SafeParts, so they must be copied before that path goes away.
  std::array<std::string_view, 2> First;
  // Goes on counting past 2, which is how Enter recognises an entry that lies too deep.
  std::size_t Count = 0;
};

// nullopt for a name that could leave the archive's place: "..", an absolute path, a drive.
std::optional<PathParts> SafeParts(std::string_view path) {
  if (path.empty() || path[0] == '/' || path[0] == '\\') return std::nullopt;
  if (path.size() >= 2 && path[1] == ':') return std::nullopt;  // a drive letter
  PathParts parts;
  std::size_t start = 0;
  // Runs one step past the end so that the last part is closed like the others. "./A//B/C" gives
  // First "A" and "B" with Count 3; "./" gives Count 0.
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && path[i] == '\0') return std::nullopt;
    if (i < path.size() && path[i] != '/' && path[i] != '\\') continue;
    const std::string_view part = path.substr(start, i - start);
    start = i + 1;
    if (part == "..") return std::nullopt;
    if (part.empty() || part == ".") continue;
    if (parts.Count < 2) parts.First[parts.Count] = part;
    ++parts.Count;
  }
  return parts;
}

// Each wanted name needs a match, and other files do no harm. It is a template because the map's
// type is private to ArchiveEntries.
template <typename Names>
bool HoldsIssue(const Names& files) {
  return std::all_of(IssueFileNames.begin(), IssueFileNames.end(), [&](std::string_view want) {
    return std::any_of(files.begin(), files.end(),
                       [&](const auto& f) { return pc::SameDosName(f.first, want); });
  });
}

}  // namespace

std::string Joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const std::string_view part : parts) text.append(part);
  return text;
}

std::string FolderLabel(const std::string& folder) {
  return folder.empty() ? std::string("(top folder)") : pc::PrintableText(folder);
}

ArchiveEntries::ArchiveEntries(std::string archive_name, std::uint64_t limit_bytes)
    : name_(std::move(archive_name)), limit_(limit_bytes) {}

// A refused amount is not added, so used_ never passes limit_ and the subtraction in Left cannot
// wrap.
bool ArchiveEntries::Take(std::uint64_t bytes) {
  if (!Fits(bytes)) return false;
  used_ += bytes;
  return true;
}

ArchiveError ArchiveEntries::LimitError() const {
  return ArchiveError{Joined({name_, ": unpacks to more than ", std::to_string(limit_ >> 20),
                              " MiB (--max-unpacked-mib raises the limit)"})};
}

std::optional<ArchiveError> ArchiveEntries::Enter(std::string_view name, EntryKind kind,
                                                  bool encrypted, bool& kept) {
  kept = false;
  // Counts refused and skipped entries too, because ReadEntries stores data under its own running
  // count and the two must agree.
  const std::size_t number = entries_++;
  // Charged before the entry is judged, so skipped ones also use up the limit: a name of 10 bytes
  // costs 266.
  if (!Take(name.size() + EntryCostBytes)) return LimitError();
  if (encrypted) {
    return ArchiveError{
        Joined({name_, ": encrypted entry ", pc::PrintableText(name), " (not supported)"})};
  }
  const auto parts = SafeParts(name);
  // An unsafe name or a link costs only this entry, not the whole archive; it is remembered for
  // the message Choose gives when no issue is found.
  if (!parts || kind == EntryKind::Link) {
    if (skipped_.size() < ListedSkippedEntries) {
      skipped_.push_back(Joined(
          {pc::PrintableText(name), kind == EntryKind::Link ? " (a link)" : " (unsafe name)"}));
    }
    ++skipped_count_;
    return std::nullopt;
  }
  const std::size_t count = parts->Count;
  // Drops the top folder itself (count 0), whatever lies below one folder, and kinds such as
  // devices, without listing them as skipped.
  if (count == 0 || count > 2 || (kind != EntryKind::File && kind != EntryKind::Folder)) {
    return std::nullopt;
  }
  // A folder entry, or a file's folder, is a subfolder of the folder above it.
  if (kind == EntryKind::Folder || count == 2) {
    // Folder "A/B" puts "B" under "A"; folder "A" and file "A/X" both put "A" under the top
    // folder, whose key is "".
    const bool deeper = kind == EntryKind::Folder && count == 2;
    const std::string above(deeper ? parts->First[0] : std::string_view());
    ++folders_[above].Subfolders[std::string(parts->First[deeper ? 1 : 0])].Entries;
  }
  if (kind == EntryKind::Folder) return std::nullopt;
  const std::string folder(count == 2 ? parts->First[0] : std::string_view());
  Named& file = folders_[folder].Files[std::string(parts->First[count - 1])];
  file.Entry = number;  // the last of several entries of one name wins
  ++file.Entries;
  kept = true;
  return std::nullopt;
}

std::vector<std::string> ArchiveEntries::IssueFolders() const {
  std::vector<std::string> found;
  for (const auto& [folder, contents] : folders_) {
    if (HoldsIssue(contents.Files)) found.push_back(folder);
  }
  return found;
}

std::optional<ArchiveError> ArchiveEntries::Choose(const std::optional<std::string>& folder,
                                                   ChosenFolder& chosen) const {
  // Must outlive found, which points into it.
  const std::vector<std::string> issue_folders = IssueFolders();
  const std::string* found = nullptr;
  if (folder) {
    for (const auto& f : issue_folders) {
      // The first match in byte order is kept when several folders differ only in case.
      if (found == nullptr && pc::SameDosName(f, *folder)) found = &f;
    }
    if (found == nullptr) {
      return ArchiveError{
          Joined({name_, ": no issue in folder '", pc::PrintableText(*folder), "'"})};
    }
  } else if (issue_folders.size() == 1) {
    found = &issue_folders[0];
  } else if (issue_folders.empty()) {
    std::string message =
        Joined({name_, ": no issue found (", IssueFileNames[0], ", ", IssueFileNames[1], " and ",
                IssueFileNames[2], " in the top folder or one folder below it)"});
    for (const auto& skipped : skipped_) message.append("\n  skipped: ").append(skipped);
    // With 8 skipped entries, 5 are listed and this line adds "and 3 more skipped".
    if (skipped_count_ > skipped_.size()) {
      message.append(
          Joined({"\n  and ", std::to_string(skipped_count_ - skipped_.size()), " more skipped"}));
    }
    return ArchiveError{message};
  } else {
    std::string message = Joined({name_, ": several issues; choose one with --folder NAME:"});
    for (const auto& f : issue_folders) message.append("\n  ").append(FolderLabel(f));
    return ArchiveError{message};
  }
  chosen.Folder = *found;
  // The name came from the keys of folders_, so at() finds it.
  const Folder& contents = folders_.at(*found);
  for (const auto& [name, file] : contents.Files) {
    chosen.Files.emplace_back(name, file.Entry);
    if (file.Entries > 1) chosen.Repeated.emplace_back(name, file.Entries);
  }
  for (const auto& [name, sub] : contents.Subfolders) {
    // A name held by both a file and a subfolder, in the same spelling, stays a file.
    if (!contents.Files.contains(name)) chosen.Subfolders.push_back(name);
  }
  return std::nullopt;
}

}  // namespace issue_archive
