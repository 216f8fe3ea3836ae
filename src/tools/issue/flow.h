// The flow of play judged: from record 1, following the reader's own next steps
// (issue/play_flow.h), the two ways play goes wrong: running past the last record, and a
// loop of records that never waits for a key.
#pragma once

#include <string>
#include <vector>

#include "issue/play_flow.h"
#include "tools/issue/check.h"
#include "tools/issue/issue_view.h"

namespace issue_tool {

using issue::FlowStep;
using issue::NextSteps;
using issue::WaitsForKey;

// What sends the reader on: "goto \"LOOP\"", "menu line 2 (\"A\")", ...
std::string WhyText(const FlowStep& step);

void CheckFlow(const IssueView& view, std::vector<Problem>& problems);

}  // namespace issue_tool
