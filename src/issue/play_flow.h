// The flow of play: from a record, where the reader can go next (the next record, a jump's
// label, the Home key's main menu label), by the rules the reader plays with. `quendral-issue
// check` follows it from record 1; the play tests and the play fuzz target hold the reader to
// it: every record the reader runs after another is one of that record's next steps.
//
//   for (const issue::FlowStep& step : issue::NextSteps(view, *view.Record(1)))
//     ...   // step.To: the record run next; step.Why: what sends the reader there
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "issue/issue_view.h"

namespace issue {

struct FlowStep {
  enum class Cause : Byte {
    RunsOn,       // the record after it
    Goto,         // a goto's label
    MenuLine,     // a menu line's label
    ReturnLabel,  // a list's return label
    HomeKey,      // Home: the main menu label's own record
  };
  std::int64_t To = 0;  // the record the reader runs next (may lie outside the table)
  Cause Why = Cause::RunsOn;
  std::string Label;  // the label jumped to (Goto, MenuLine, ReturnLabel)
  int Line = 0;       // the menu line (MenuLine)
};

// Where play can go after record r: none when the reader quits or stops there (a record it
// cannot read, a menu picture it cannot load). A menu offers every line a key character can
// choose (two codes typed ahead give any character) and, when it has a line at all, Home,
// whose flag holds until a line is chosen.
std::vector<FlowStep> NextSteps(const IssueView& view, const RecordView& r);

// Whether the reader, having run record from, may run record to next: to is one of from's
// next steps, taken as the reader's signed 32-bit record number. The tests and the play
// fuzz target hold every step of a run to it.
bool FlowAllows(const IssueView& view, std::int32_t from, std::int32_t to);

// Records that wait for a key (a screen, a menu, a list, a pause, a key wait).
bool WaitsForKey(Byte opcode);

// Where a reader's eyes go when play goes on at a record: the first record that shows a
// screen (a screen, a menu, a text, a list), over the records that draw nothing (marks, the
// help screen and list frame records, cursor records, gotos), or why play shows none.
struct ShownRecord {
  enum class Stop : Byte {
    Shows,          // At: the record shown
    PastEnd,        // At: the record beyond the table play runs to
    OutsideScript,  // At: a record whose header lies outside the script
    Loops,          // At: a record play comes back to without showing anything
    Quits,          // At: the quit record that ends the run
    Unreadable,     // At: a record the reader cannot read whole
  };
  Stop How = Stop::Shows;
  std::int64_t At = 0;
};
ShownRecord ShownRecordFrom(const IssueView& view, std::int64_t from);
// The same after a jump to label (the reader runs the record after the label's record).
ShownRecord ShownRecordAfterJump(const IssueView& view, std::string_view label);

}  // namespace issue
