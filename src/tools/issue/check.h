// Judging an issue: every problem the reader would meet playing it, from broken files to
// jumps into nothing, traps and endless loops, each with its file, its record or label and
// what goes wrong. Errors stop or hang the reader; warnings play, but not as an author meant.
#pragma once

#include <string>
#include <vector>

#include "tools/issue/issue_view.h"

namespace issue_tool {

enum class Severity { Warning, Error };

struct Problem {
  Severity Level = Severity::Error;
  std::string File;   // one of the issue's file names
  std::string Where;  // "record 7", "label START", or empty for the whole file
  std::string Message;
};

// "QUENDRAL.DAT: record 7: error: data runs past the end of the file (...)"
std::string FormatProblem(const Problem& problem);

std::vector<Problem> CheckIssue(const IssueView& view);

// One line: "issue OK: 12 records, 5 labels" or "2 errors, 1 warning".
std::string CheckSummary(const IssueView& view, const std::vector<Problem>& problems);
bool HasErrors(const std::vector<Problem>& problems);

}  // namespace issue_tool
