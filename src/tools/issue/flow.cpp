// Following play through the script; see flow.h.
#include "tools/issue/flow.h"

#include <fmt/format.h>

#include <deque>
#include <set>

#include "tools/issue/issue_dir.h"
#include "tools/issue/text_notation.h"

namespace issue_tool {
namespace {

// A jump runs the record after the label's record; a missing label leaves record 1 current.
FlowStep JumpStep(const IssueView& view, const std::string& label, std::string why) {
  const LabelView* found = view.Find(label);
  return {found != nullptr ? std::int64_t{found->Entry.Record} + 1 : 2, std::move(why)};
}

// The Home key makes MAINMENU's own record the next one.
FlowStep HomeStep(const IssueView& view) {
  const LabelView* found = view.Find(MainMenuLabel);
  return {found != nullptr ? std::int64_t{found->Entry.Record} : 1, "the Home key (MAINMENU)"};
}

std::string Quoted(const std::string& label) {
  return fmt::format("\"{}\"", DisplayBytes(label));
}

}  // namespace

bool WaitsForKey(Byte opcode) {
  switch (opcode) {
    case issue::OpShowScreen:
    case issue::OpMenu:
    case issue::OpList:
    case issue::OpPause:
    case issue::OpWaitKey:
      return true;
    default:
      return false;
  }
}

std::vector<FlowStep> NextSteps(const IssueView& view, const RecordView& r) {
  std::vector<FlowStep> steps;
  if (!r.Complete()) return steps;  // the reader stops here with a runtime error
  const FlowStep on{std::int64_t{r.Number} + 1, "the script runs on"};
  switch (r.Opcode) {
    case issue::OpQuit:
    case issue::OpQuitAlt:
      break;
    case issue::OpGoto: {
      const std::string label = DecodeGoto(r);
      steps.push_back(JumpStep(view, label, "goto " + Quoted(label)));
      break;
    }
    case issue::OpMenu: {
      const MenuView menu = DecodeMenu(r);
      if (menu.WantsPicture && !menu.HasPicture && r.DeclaredLength < issue::ScreenBytes) break;
      std::set<Byte> keys;
      for (const MenuChoice& choice : menu.Choices) {
        if (!MenuKeyReachable(choice.Key) || !keys.insert(choice.Key).second) continue;
        steps.push_back(
            JumpStep(view, choice.Label,
                     fmt::format("menu line {} ({})", choice.Line, Quoted(choice.Label))));
      }
      if (keys.contains('^')) steps.push_back(HomeStep(view));
      break;
    }
    case issue::OpList: {
      const ListView list = DecodeList(r);
      steps.push_back(
          JumpStep(view, list.ReturnLabel, "the return label " + Quoted(list.ReturnLabel)));
      steps.push_back(HomeStep(view));
      break;
    }
    case issue::OpShowScreen:
    case issue::OpWaitKey:
      steps.push_back(on);
      steps.push_back(HomeStep(view));
      break;
    default:
      steps.push_back(on);
      break;
  }
  return steps;
}

void CheckFlow(const IssueView& view, std::vector<Problem>& problems) {
  const auto count = static_cast<std::int64_t>(view.Records().size());
  if (count == 0) return;
  std::vector<bool> reached(static_cast<std::size_t>(count) + 1, false);
  std::deque<std::int64_t> pending = {1};
  reached[1] = true;
  std::set<std::pair<int, std::int64_t>> reported;
  while (!pending.empty()) {
    const RecordView& r = *view.Record(pending.front());
    pending.pop_front();
    for (const FlowStep& step : NextSteps(view, r)) {
      if (step.To >= 1 && step.To <= count) {
        if (!reached[static_cast<std::size_t>(step.To)]) {
          reached[static_cast<std::size_t>(step.To)] = true;
          pending.push_back(step.To);
        }
      } else if (reported.emplace(r.Number, step.To).second) {
        problems.push_back(
            {Severity::Error, std::string(ScriptFileName), fmt::format("record {}", r.Number),
             fmt::format("after it {} to record {}, {} ({} records): the reader stops with "
                         "error 201",
                         step.Why == "the script runs on" ? std::string("the script runs on")
                                                          : step.Why + " leads",
                         step.To, step.To < 1 ? "which does not exist" : "past the last record",
                         count)});
      }
    }
  }
  // Records that do not wait have at most one next record: follow each chain of them.
  enum class Mark : Byte { New, OnPath, Done };
  std::vector<Mark> marks(static_cast<std::size_t>(count) + 1, Mark::New);
  auto next_without_wait = [&view, count](std::int64_t number) -> std::int64_t {
    const RecordView& r = *view.Record(number);
    if (WaitsForKey(r.Opcode)) return 0;
    const auto steps = NextSteps(view, r);
    if (steps.size() != 1 || steps[0].To < 1 || steps[0].To > count) return 0;
    return WaitsForKey(view.Record(steps[0].To)->Opcode) ? 0 : steps[0].To;
  };
  for (std::int64_t start = 1; start <= count; ++start) {
    if (!reached[static_cast<std::size_t>(start)] ||
        marks[static_cast<std::size_t>(start)] != Mark::New)
      continue;
    std::vector<std::int64_t> path;
    std::int64_t at = start;
    while (at != 0 && marks[static_cast<std::size_t>(at)] == Mark::New) {
      marks[static_cast<std::size_t>(at)] = Mark::OnPath;
      path.push_back(at);
      at = next_without_wait(at);
    }
    if (at != 0 && marks[static_cast<std::size_t>(at)] == Mark::OnPath) {
      std::vector<std::int64_t> loop(std::find(path.begin(), path.end(), at), path.end());
      const RecordView& last = *view.Record(loop.back());
      problems.push_back(
          {Severity::Error, std::string(ScriptFileName), fmt::format("record {}", last.Number),
           fmt::format("{} closes a loop of records {} that never waits for a key: the reader "
                       "hangs there",
                       NextSteps(view, last).front().Why, fmt::join(loop, ", "))});
    }
    for (const std::int64_t n : path) marks[static_cast<std::size_t>(n)] = Mark::Done;
  }
}

}  // namespace issue_tool
