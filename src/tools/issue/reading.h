// Where a reader's eyes go: the record whose screen the reader shows after a jump, found by
// following play over the records that draw nothing (marks, the help screen and list frame
// records, cursor records, gotos) by the reader's own rules.
//
//   const auto shown = ShownAfterJump(view, "MAINMENU");   // the menu the label leads to
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "tools/issue/issue_view.h"

namespace issue_tool {

// The record the reader shows first when play goes on at record from; a message when it
// never shows one (play ends, runs past the last record, or loops without showing).
std::variant<int, std::string> ShownFrom(const IssueView& view, std::int64_t from);

// The same after a jump to label (the reader runs the record after the label's record).
std::variant<int, std::string> ShownAfterJump(const IssueView& view, std::string_view label);

}  // namespace issue_tool
