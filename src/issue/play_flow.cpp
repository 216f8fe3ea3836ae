// Following play from record to record; see play_flow.h.
#include "issue/play_flow.h"

#include <set>
#include <utility>
#include <vector>

namespace issue {
namespace {

// A jump made by a record's action runs the record after the label's record; a missing
// label leaves record 1 current.
FlowStep JumpStep(const IssueView& view, const std::string& label, FlowStep::Cause why,
                  int line = 0) {
  const LabelView* found = view.Find(label);
  return {found != nullptr ? std::int64_t{found->Entry.Record} + 1 : 2, why, label, line};
}

// The Home key's jump comes after the loop's step: the main menu label's own record.
FlowStep HomeStep(const IssueView& view) {
  const LabelView* found = view.Find(MainMenuLabel);
  return {found != nullptr ? std::int64_t{found->Entry.Record} : 1, FlowStep::Cause::HomeKey,
          std::string(MainMenuLabel), 0};
}

}  // namespace

bool WaitsForKey(Byte opcode) {
  switch (opcode) {
    case OpShowScreen:
    case OpMenu:
    case OpList:
    case OpPause:
    case OpWaitKey:
      return true;
    default:
      return false;
  }
}

std::vector<FlowStep> NextSteps(const IssueView& view, const RecordView& r) {
  std::vector<FlowStep> steps;
  if (!r.Complete()) return steps;  // the reader stops here with a runtime error
  const FlowStep on{std::int64_t{r.Number} + 1, FlowStep::Cause::RunsOn, {}, 0};
  switch (r.Opcode) {
    case OpQuit:
    case OpQuitAlt:
      break;
    case OpGoto:
      steps.push_back(JumpStep(view, DecodeGoto(r), FlowStep::Cause::Goto));
      break;
    case OpMenu: {
      const MenuView menu = DecodeMenu(r);
      if (menu.WantsPicture && !menu.HasPicture && r.DeclaredLength < ScreenBytes) break;
      std::set<Byte> keys;
      for (const MenuChoice& choice : menu.Choices) {
        if (!keys.insert(choice.Key).second) continue;  // the first line of a key wins
        steps.push_back(JumpStep(view, choice.Label, FlowStep::Cause::MenuLine, choice.Line));
      }
      if (!keys.empty()) steps.push_back(HomeStep(view));
      break;
    }
    case OpList:
      steps.push_back(JumpStep(view, DecodeList(r).ReturnLabel, FlowStep::Cause::ReturnLabel));
      steps.push_back(HomeStep(view));
      break;
    case OpShowScreen:
    case OpWaitKey:
      steps.push_back(on);
      steps.push_back(HomeStep(view));
      break;
    default:
      steps.push_back(on);
      break;
  }
  return steps;
}

bool FlowAllows(const IssueView& view, std::int32_t from, std::int32_t to) {
  const RecordView* r = view.Record(from);
  if (r == nullptr) return false;
  for (const FlowStep& step : NextSteps(view, *r)) {
    // The main loop's record number wraps as a signed 32-bit count.
    if (static_cast<std::int32_t>(static_cast<std::uint32_t>(step.To)) == to) return true;
  }
  return false;
}

ShownRecord ShownRecordFrom(const IssueView& view, std::int64_t from) {
  std::set<std::int64_t> passed;
  for (std::int64_t at = from;;) {
    const RecordView* r = view.Record(at);
    if (r == nullptr) return {ShownRecord::Stop::PastEnd, at};
    if (!r->HeaderInFile) return {ShownRecord::Stop::OutsideScript, at};
    if (!passed.insert(at).second) return {ShownRecord::Stop::Loops, at};
    switch (r->Opcode) {
      case OpShowScreen:
      case OpMenu:
      case OpShowText:
      case OpList:
        return {ShownRecord::Stop::Shows, at};
      default:
        break;
    }
    // Any other record runs on to one place: the next record, or a goto's label.
    const std::vector<FlowStep> steps = NextSteps(view, *r);
    if (steps.empty()) {
      const bool quits = r->Opcode == OpQuit || r->Opcode == OpQuitAlt;
      return {quits ? ShownRecord::Stop::Quits : ShownRecord::Stop::Unreadable, at};
    }
    at = steps.front().To;
  }
}

ShownRecord ShownRecordAfterJump(const IssueView& view, std::string_view label) {
  const LabelView* found = view.Find(label);
  return ShownRecordFrom(view, std::int64_t{found != nullptr ? found->Entry.Record : 1} + 1);
}

}  // namespace issue
