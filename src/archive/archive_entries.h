// What an archive's entries make of an issue, whoever reads the archive: the reader's archive
// library (issue_archive.cpp) or the web page's ZIP reader. Entries are handed over in archive
// order; this decides which are kept and where, counts each against the unpacked limit
// (its name, a fixed cost for its place, and its data as it is read), refuses encrypted
// ones, skips unsafe names and links, and chooses the issue's folder: the top folder, or the
// one folder below it that holds the three issue files. It holds names and entry numbers,
// never data: the reader keeps the bytes of the entries it is told to keep.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace issue_archive {

inline constexpr std::uint64_t DefaultUnpackedLimitBytes = 64ull << 20;

struct ArchiveError {
  std::string Message;  // one or more lines, without a trailing line end
};

enum class EntryKind { File, Folder, Link, Other };

// The folder chosen to play: the entries whose data it holds, by number (from 0, in
// archive order) under their names in the folder, the last entry of a repeated name.
struct ChosenFolder {
  std::string Folder;                                      // "" for the top folder
  std::vector<std::pair<std::string, std::size_t>> Files;  // name in the folder, entry number
  std::vector<std::string> Subfolders;                     // those that are no file's name
  std::vector<std::pair<std::string, int>> Repeated;       // names several entries hold: how many
};

// How a refusal or a choice shows a folder: printable, "(top folder)" for "".
std::string FolderLabel(const std::string& folder);

// The parts one after the other (messages are made with this: it costs the web player less
// than chains of +).
std::string Joined(std::initializer_list<std::string_view> parts);

class ArchiveEntries {
 public:
  // archive_name: how messages name the archive (a path, as the user gave it).
  ArchiveEntries(std::string archive_name, std::uint64_t limit_bytes);

  // The next entry. Its name and place count against the limit; an encrypted entry refuses
  // the archive. Returns the refusal, if any; kept tells whether its data is to be kept.
  std::optional<ArchiveError> Enter(std::string_view name, EntryKind kind, bool encrypted,
                                    bool& kept);
  // The entry's data as it is read, and its size where the archive states it first: false
  // once the archive unpacks to more than the limit (LimitError then says so).
  bool Take(std::uint64_t bytes);
  bool Fits(std::uint64_t declared_bytes) const { return declared_bytes <= Left(); }
  std::uint64_t Left() const { return limit_ - used_; }
  ArchiveError LimitError() const;

  // The folders that hold an issue, in byte order.
  std::vector<std::string> IssueFolders() const;
  // The issue's folder: the one named (ignoring case), else the only one there is; the
  // refusal when there is none.
  std::optional<ArchiveError> Choose(const std::optional<std::string>& folder,
                                     ChosenFolder& chosen) const;

 private:
  struct Named {
    std::size_t Entry = 0;  // the last entry of the name
    int Entries = 0;
  };
  using Names = std::map<std::string, Named>;
  struct Folder {
    Names Files;
    Names Subfolders;
  };
  std::string name_;
  std::uint64_t limit_;
  std::uint64_t used_ = 0;
  std::size_t entries_ = 0;
  std::map<std::string, Folder> folders_;
  std::vector<std::string> skipped_;  // the first few, printable
  std::size_t skipped_count_ = 0;
};

}  // namespace issue_archive
