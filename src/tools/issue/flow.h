// The flow of play: from record 1, where each record can send the reader next (the next
// record, a jump's label, the Home key's MAINMENU), and the two ways play goes wrong there:
// running past the last record, and a loop of records that never waits for a key.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/issue/check.h"
#include "tools/issue/issue_view.h"

namespace issue_tool {

struct FlowStep {
  std::int64_t To = 0;  // the record the reader runs next
  std::string Why;      // "goto LOOP", "menu key 'A'", ...
};

// Where play can go after record r (none when the reader quits or stops there).
std::vector<FlowStep> NextSteps(const IssueView& view, const RecordView& r);

// Records that wait for a key (a screen, a menu, a list, a pause, a key wait).
bool WaitsForKey(Byte opcode);

void CheckFlow(const IssueView& view, std::vector<Problem>& problems);

}  // namespace issue_tool
