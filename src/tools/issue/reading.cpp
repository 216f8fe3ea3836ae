// Following play to the record the reader shows; see reading.h.
#include "tools/issue/reading.h"

#include <fmt/format.h>

#include <set>
#include <vector>

#include "issue/play_flow.h"

namespace issue_tool {

std::variant<int, std::string> ShownFrom(const IssueView& view, std::int64_t from) {
  std::set<std::int64_t> passed;
  for (std::int64_t at = from;;) {
    const RecordView* r = view.Record(at);
    if (r == nullptr) {
      return fmt::format("play runs past the last record (to record {}) and stops there", at);
    }
    if (!r->HeaderInFile) {
      return fmt::format("record {} lies outside {}: the reader stops there", at,
                         issue::ScriptFileName);
    }
    if (!passed.insert(at).second) {
      return fmt::format("play never shows anything: it loops through record {}", at);
    }
    switch (r->Opcode) {
      case issue::OpShowScreen:
      case issue::OpMenu:
      case issue::OpShowText:
      case issue::OpList:
        return r->Number;
      default:
        break;
    }
    // Any other record runs on to one place: the next record, or a goto's label.
    const std::vector<issue::FlowStep> steps = issue::NextSteps(view, *r);
    if (steps.empty()) {
      if (r->Opcode == issue::OpQuit || r->Opcode == issue::OpQuitAlt) {
        return fmt::format("record {} ({}) ends the run", at, OpcodeName(r->Opcode));
      }
      return fmt::format("record {} cannot be read whole: the reader stops there", at);
    }
    at = steps.front().To;
  }
}

std::variant<int, std::string> ShownAfterJump(const IssueView& view, std::string_view label) {
  const LabelView* found = view.Find(label);
  return ShownFrom(view, std::int64_t{found != nullptr ? found->Entry.Record : 1} + 1);
}

}  // namespace issue_tool
