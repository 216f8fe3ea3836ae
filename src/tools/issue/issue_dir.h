// An issue's three files in a directory: found by DOS name as the reader finds them (case
// ignored, an exact match first), read whole, and written so that a failed write leaves the
// old files in place.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "issue/writer.h"

namespace issue_tool {

inline constexpr std::string_view ScriptFileName = issue::ScriptFileName;
inline constexpr std::string_view TableFileName = issue::RecordTableFileName;
inline constexpr std::string_view IndexFileName = issue::LabelIndexFileName;

struct LoadedIssue {
  issue::IssueFiles Files;
  std::string Error;               // empty when all three files were read
  std::vector<std::string> Notes;  // from an archive: names held twice or in two cases
};

// The issue in a directory, or in an archive file (read into memory, never unpacked); folder
// picks one of several issue folders in an archive, as the reader's --folder does (given
// with a directory, it is an error).
// Whether a read may go through a symbolic link as the path's last name.
enum class LastLink { Follow, Refuse };

LoadedIssue LoadIssue(const std::filesystem::path& directory,
                      const std::optional<std::string>& folder = std::nullopt,
                      LastLink links = LastLink::Follow);

// Writes the three files through fresh temporary names (never through a link put in the
// way) and renames them into place. Returns an error message, empty on success.
std::string SaveIssue(const std::filesystem::path& directory, const issue::IssueFiles& files);

// Reads a whole regular file, at most 1 GiB; nullopt with a message in error if it cannot.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::string& error,
                                         LastLink links = LastLink::Follow);

}  // namespace issue_tool
