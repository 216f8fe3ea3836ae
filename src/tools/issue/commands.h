// The quendral-issue command line: show, check, unpack, build, export, render, web, text and
// site, each with --help. Exit status: 0 done (check: no errors), 1 the issue or source has
// errors or a file could not be written, 64 a wrong command line. The tool's output never
// carries raw issue bytes.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/exit_status.h"

namespace CLI {
class App;
}

namespace issue_tool {

inline constexpr int ExitOk = 0;
inline constexpr int ExitProblems = 1;
using cli::ExitUsage;

// --folder NAME on a subcommand that reads an issue from a directory or an archive.
void AddFolderOption(CLI::App* app, std::optional<std::string>& folder);

// args without the program name: {"check", "issues/7"}.
int RunTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace issue_tool
