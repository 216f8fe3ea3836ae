// `quendral-issue text DIR|ARCHIVE [--format txt|md|json] [--output FILE] [--folder NAME]`:
// an issue's words (issue_text.h) as plain text, Markdown or JSON, described in docs/text.md.
// Records the reader could not play are named in the output and on standard error, the
// rest is still written, and the status is 1; 0 when all is readable.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "tools/issue/issue_text.h"

namespace CLI {
class App;
}

namespace issue_tool {

enum class TextFormat { Txt, Md, Json };

struct TextArgs {
  std::string Issue;
  std::optional<std::string> Folder;
  std::string Format = "txt";
  std::string Output;  // empty: standard output
};

CLI::App* AddTextCommand(CLI::App& app, TextArgs& args);
int RunTextCommand(const TextArgs& args, std::ostream& out, std::ostream& err);

// The words of an issue called name in a format.
std::string FormatIssueWords(const IssueWords& words, const std::string& name, TextFormat format);

}  // namespace issue_tool
