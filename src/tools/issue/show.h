// The `show` listing: every record (number, offset, opcode, data length, a short summary of
// what it does) and every label entry (name, record, offset), as aligned tables. Issue bytes
// are shown escaped, never raw.
#pragma once

#include <string>

#include "tools/issue/issue_view.h"

namespace issue_tool {

std::string ShowIssue(const IssueView& view);

// A summary of one record in a few words: a menu's choices, a list's first line and return
// label, a goto's label.
std::string SummariseRecord(const RecordView& record);

}  // namespace issue_tool
