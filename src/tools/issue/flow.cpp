// Following play through the script; see flow.h.
#include "tools/issue/flow.h"

#include <fmt/format.h>

#include <algorithm>
#include <deque>
#include <set>

#include "tools/issue/issue_dir.h"
#include "tools/issue/text_notation.h"

namespace issue_tool {
namespace {

// DisplayBytes runs first, so label bytes reach a message in their display form, with the quotes
// added around it.
std::string Quoted(const std::string& label) {
  return fmt::format("\"{}\"", DisplayBytes(label));
}

}  // namespace

// Gives a phrase that CheckFlow builds its messages on, so a change of wording here changes those
// too. The Home key's label is put in as it stands, without quotes.
std::string WhyText(const FlowStep& step) {
  switch (step.Why) {
    case FlowStep::Cause::RunsOn:
      return "the script runs on";
    case FlowStep::Cause::Goto:
      return fmt::format("goto {}", Quoted(step.Label));
    case FlowStep::Cause::MenuLine:
      return fmt::format("menu line {} ({})", step.Line, Quoted(step.Label));
    case FlowStep::Cause::ReturnLabel:
      return fmt::format("the return label {}", Quoted(step.Label));
    case FlowStep::Cause::HomeKey:
      return fmt::format("the Home key ({})", step.Label);
  }
  return {};
}

// Works in two passes: a breadth-first walk from record 1 finds what play can reach and any step
// outside the script, then chains of reached records are searched for loops without a wait.
void CheckFlow(const IssueView& view, std::vector<Problem>& problems) {
  const auto count = static_cast<std::int64_t>(view.Records().size());
  // The walk starts at record 1, which an empty script does not have.
  if (count == 0) return;
  // Indexed by record number, which starts at 1; slot 0 is unused.
  std::vector<bool> reached(static_cast<std::size_t>(count) + 1, false);
  std::deque<std::int64_t> pending = {1};
  reached[1] = true;
  // Pairs of record and bad target, so two menu lines leading to the same missing record give one
  // problem.
  std::set<std::pair<int, std::int64_t>> reported;
  while (!pending.empty()) {
    // Only numbers from 1 to count are queued, so the lookup finds a record.
    const RecordView& r = *view.Record(pending.front());
    pending.pop_front();
    for (const FlowStep& step : NextSteps(view, r)) {
      if (step.To >= 1 && step.To <= count) {
        if (!reached[static_cast<std::size_t>(step.To)]) {
          reached[static_cast<std::size_t>(step.To)] = true;
          pending.push_back(step.To);
        }
      } else if (reported.emplace(r.Number, step.To).second) {
        // With 7 records, record 7 running on gives "after it the script runs on to record 8, past
        // the last record (7 records)".
        problems.push_back(
            {Severity::Error, std::string(ScriptFileName), fmt::format("record {}", r.Number),
             fmt::format(
                 "after it {} to record {}, {} ({} records): the reader stops with "
                 "error 201",
                 step.Why == FlowStep::Cause::RunsOn ? WhyText(step) : WhyText(step) + " leads",
                 step.To, step.To < 1 ? "which does not exist" : "past the last record", count)});
      }
    }
  }
  // Records that do not wait have at most one next record: follow each chain of them.
  enum class Mark : Byte { New, OnPath, Done };
  std::vector<Mark> marks(static_cast<std::size_t>(count) + 1, Mark::New);
  // Returns 0, which is no record's number, when the chain ends: at a wait, a choice of steps or a
  // target outside the script.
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
    // Meeting OnPath means this walk has come back to itself; Done means it joined a chain already
    // handled. If the path is 2, 5, 6 and 6 leads to 5, the loop is 5, 6 and record 6 is named.
    if (at != 0 && marks[static_cast<std::size_t>(at)] == Mark::OnPath) {
      std::vector<std::int64_t> loop(std::find(path.begin(), path.end(), at), path.end());
      const RecordView& last = *view.Record(loop.back());
      problems.push_back(
          {Severity::Error, std::string(ScriptFileName), fmt::format("record {}", last.Number),
           fmt::format("{} closes a loop of records {} that never waits for a key: the reader "
                       "hangs there",
                       WhyText(NextSteps(view, last).front()), fmt::join(loop, ", "))});
    }
    // Clearing OnPath keeps later walks from taking this path for their own.
    for (const std::int64_t n : path) marks[static_cast<std::size_t>(n)] = Mark::Done;
  }
}

}  // namespace issue_tool
