// Following play to the record the reader shows; see reading.h.
#include "tools/issue/reading.h"

#include <fmt/format.h>

#include <set>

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
      case issue::OpQuit:
      case issue::OpQuitAlt:
        return fmt::format("record {} ({}) ends the run", at, OpcodeName(r->Opcode));
      case issue::OpGoto: {
        const LabelView* label = view.Find(DecodeGoto(*r));
        // A label not found leaves the record number at 1.
        at = std::int64_t{label != nullptr ? label->Entry.Record : 1} + 1;
        break;
      }
      default:
        at = at + 1;
    }
  }
}

std::variant<int, std::string> ShownAfterJump(const IssueView& view, std::string_view label) {
  const LabelView* found = view.Find(label);
  return ShownFrom(view, std::int64_t{found != nullptr ? found->Entry.Record : 1} + 1);
}

}  // namespace issue_tool
