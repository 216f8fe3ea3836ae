// Following play to the record the reader shows; see reading.h.
#include "tools/issue/reading.h"

#include <fmt/format.h>

#include "issue/play_flow.h"

namespace issue_tool {
namespace {

// Turns the stop that play_flow found into one result: an int only when a record is shown,
// otherwise a sentence saying why not, so callers test for the int alternative.
std::variant<int, std::string> Told(const IssueView& view, const issue::ShownRecord& shown) {
  const std::int64_t at = shown.At;
  switch (shown.How) {
    case issue::ShownRecord::Stop::Shows:
      return static_cast<int>(at);
    case issue::ShownRecord::Stop::PastEnd:
      return fmt::format("play runs past the last record (to record {}) and stops there", at);
    case issue::ShownRecord::Stop::OutsideScript:
      return fmt::format("record {} lies outside {}: the reader stops there", at,
                         issue::ScriptFileName);
    case issue::ShownRecord::Stop::Loops:
      return fmt::format("play never shows anything: it loops through record {}", at);
    case issue::ShownRecord::Stop::Quits:
      // The opcode is read through the record pointer, so a Quits stop must name a record the view
      // holds.
      return fmt::format("record {} ({}) ends the run", at, OpcodeName(view.Record(at)->Opcode));
    // Leaves the switch for the return below it.
    case issue::ShownRecord::Stop::Unreadable:
      break;
  }
  return fmt::format("record {} cannot be read whole: the reader stops there", at);
}

}  // namespace

// Starts at record from itself, which suits Home: it runs the main menu label's own record, not
// the one after it.
std::variant<int, std::string> ShownFrom(const IssueView& view, std::int64_t from) {
  return Told(view, issue::ShownRecordFrom(view, from));
}

std::variant<int, std::string> ShownAfterJump(const IssueView& view, std::string_view label) {
  return Told(view, issue::ShownRecordAfterJump(view, label));
}

}  // namespace issue_tool
