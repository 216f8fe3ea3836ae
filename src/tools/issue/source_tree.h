// An issue's source tree: SRC/script.txt, one line per record and label, and the files it
// names (screens as 4000-byte .bin files, which may end in a SAUCE record that is left out; texts,
// menus and lists as UTF-8 text in the text notation). docs/issue-source.md describes the format;
// build.cpp and unpack.cpp hold the two directions.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "issue/writer.h"

namespace issue_tool {

inline constexpr std::string_view ScriptSourceName = "script.txt";

struct SourceError {
  std::string File;  // as the user named it: "examples/demo/script.txt"
  int Line = 0;      // 0: the file as a whole
  int Column = 0;
  std::string Message;
};

// "examples/demo/script.txt:12:8: error: unknown record kind 'scren'"
std::string FormatSourceError(const SourceError& error);

struct BuildResult {
  issue::IssueFiles Files;
  std::vector<SourceError> Errors;  // when not empty, Files is not to be used
  std::vector<std::string> Notes;   // printable: "SRC/title.bin: note: ..."
};

BuildResult BuildIssue(const std::filesystem::path& source_directory);

// Writes the source tree of an issue into directory (which must be empty or absent).
// Returns an error message, empty on success.
std::string UnpackIssue(const issue::IssueFiles& files, const std::filesystem::path& directory);

}  // namespace issue_tool
