// Finding key paths by playing; see key_paths.h.
#include "tools/issue/key_paths.h"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "core/globals.h"
#include "issue/play_flow.h"
#include "pc/key_codes.h"
#include "pc/machine.h"
#include "pc/memory_volume.h"
#include "player/run_reader.h"

namespace issue_tool {
namespace {

// Where one play of a script ended: the last frame's wait, and the record it waits in.
struct Outcome {
  bool Waits = false;  // the script was used up while the program waited for a key
  std::int32_t Record = 0;
  pc::WaitContext Waiting;
};

class LastWait final : public pc::FrameSink {
 public:
  void OnFrame(const pc::Frame& frame) override {
    if (frame.Reason != pc::FrameReason::KeysExhausted) return;
    outcome_.Waits = true;
    outcome_.Waiting = frame.Waiting;
  }
  Outcome& Result() { return outcome_; }

 private:
  Outcome outcome_;
};

struct RecordCount {
  std::int32_t Last = 0;
  std::int64_t Count = 0;
};

void CountRecord(void* context, std::int32_t record) {
  auto& count = *static_cast<RecordCount*>(context);
  count.Last = record;
  ++count.Count;
}

pc::KeyStep Key(std::initializer_list<pc::Byte> codes) {
  return {pc::ScriptKey{false, std::vector<pc::Byte>(codes)}};
}

// The keys that lead on from a wait. A menu: each choice's key character, as one key press
// gives it (the menu tells only the choices a key press can make, letters in upper case).
// An article: Esc to its return label. Anywhere: Home, to the main menu. A screen, a
// pause or a key wait: Space, a key that no page of the reader acts on, so that a key a
// pause leaves waiting is passed over by the menu or article after it.
std::vector<pc::KeyStep> KeysFrom(const pc::WaitContext& waiting) {
  std::vector<pc::KeyStep> keys;
  switch (waiting.Place) {
    case pc::WaitPlace::Menu:
      for (int i = 0; i < waiting.ChoiceCount; ++i)
        keys.push_back(Key({waiting.Choices[static_cast<std::size_t>(i)].Key}));
      break;
    case pc::WaitPlace::List:
      keys.push_back(Key({pc::KeyEsc}));
      break;
    case pc::WaitPlace::Screen:
      keys.push_back(Key({pc::KeySpace}));
      break;
  }
  keys.push_back(Key({pc::ExtendedKeyCode, pc::ScanHome}));
  return keys;
}

// The record whose screen the reader shows at a wait, if any: a screen, a menu, an article
// waiting in their own record; a text at the pause or key wait right after it.
std::optional<int> ShownRecord(const issue::IssueView& view, const Outcome& outcome) {
  const issue::RecordView* r = view.Record(outcome.Record);
  if (r == nullptr) return std::nullopt;
  const pc::WaitPlace place = outcome.Waiting.Place;
  switch (r->Opcode) {
    case issue::OpShowScreen:
      if (place == pc::WaitPlace::Screen) return r->Number;
      break;
    case issue::OpMenu:
      if (place == pc::WaitPlace::Menu) return r->Number;
      break;
    case issue::OpList:
      if (place == pc::WaitPlace::List) return r->Number;
      break;
    case issue::OpPause:
    case issue::OpWaitKey: {
      const issue::RecordView* before = view.Record(r->Number - 1);
      if (before != nullptr && before->Opcode == issue::OpShowText) return before->Number;
      break;
    }
    default:
      break;
  }
  return std::nullopt;
}

// Records a key path may lead to: what ShownRecord can name.
std::size_t CountShowable(const issue::IssueView& view) {
  std::size_t count = 0;
  for (const issue::RecordView& r : view.Records()) {
    if (r.Opcode == issue::OpShowScreen || r.Opcode == issue::OpMenu || r.Opcode == issue::OpList) {
      ++count;
    } else if (r.Opcode == issue::OpShowText) {
      const issue::RecordView* next = view.Record(r.Number + 1);
      if (next != nullptr && (next->Opcode == issue::OpPause || next->Opcode == issue::OpWaitKey))
        ++count;
    }
  }
  return count;
}

// The record the reader shows when play goes on at record to, by the flow of play.
std::optional<std::int64_t> FlowShown(const issue::IssueView& view, std::int64_t to) {
  const issue::ShownRecord shown = issue::ShownRecordFrom(view, to);
  if (shown.How != issue::ShownRecord::Stop::Shows) return std::nullopt;
  return shown.At;
}

// Where the flow of play says each key character of the menu in record leads: the record
// the reader then shows.
std::map<pc::Byte, std::int64_t> MenuShows(const issue::IssueView& view, std::int32_t record) {
  std::map<pc::Byte, std::int64_t> shows;
  const issue::RecordView* r = view.Record(record);
  if (r == nullptr || r->Opcode != issue::OpMenu) return shows;
  std::map<int, pc::Byte> key_of_line;
  for (const issue::MenuChoice& choice : issue::DecodeMenu(*r).Choices)
    key_of_line.try_emplace(choice.Line, choice.Key);
  for (const issue::FlowStep& step : issue::NextSteps(view, *r)) {
    if (step.Why != issue::FlowStep::Cause::MenuLine) continue;
    const auto key = key_of_line.find(step.Line);
    if (key == key_of_line.end()) continue;
    if (const auto shown = FlowShown(view, step.To)) shows.try_emplace(key->second, *shown);
  }
  return shows;
}

bool IsHome(const pc::KeyStep& key) {
  return key.size() == 1 && key.front().Codes.size() == 2 &&
         key.front().Codes[0] == pc::ExtendedKeyCode && key.front().Codes[1] == pc::ScanHome;
}

class Search {
 public:
  Search(const issue::IssueFiles& files, const KeyPathLimits& limits)
      : view_(files),
        limits_(limits),
        volume_(issue::MemoryIssue(files)),
        showable_(CountShowable(view_)) {
    const issue::LabelView* main = view_.Find(issue::MainMenuLabel);
    home_shows_ = FlowShown(view_, main != nullptr ? main->Entry.Record : 1);
  }

  KeyPaths Run() {
    struct Node {
      pc::KeyScript Script;
      std::int32_t Record = 0;
      pc::WaitContext Waiting;
    };
    std::deque<Node> ahead;
    std::set<std::pair<std::int32_t, pc::WaitPlace>> seen;
    auto visit = [&](pc::KeyScript script) {
      const std::optional<Outcome> outcome = Play(script);
      if (!outcome || !outcome->Waits) return;
      if (!seen.insert({outcome->Record, outcome->Waiting.Place}).second) return;
      if (const std::optional<int> shown = ShownRecord(view_, *outcome))
        paths_.Scripts.try_emplace(*shown, pc::KeyScriptText(script));
      ahead.push_back({std::move(script), outcome->Record, outcome->Waiting});
    };
    visit({});
    // Until every record that can be shown has its keys.
    while (!ahead.empty() && !paths_.LimitReached && paths_.Scripts.size() < showable_) {
      Node node = std::move(ahead.front());
      ahead.pop_front();
      if (static_cast<int>(node.Script.size()) >= limits_.MaxSteps) {
        paths_.LimitReached = true;
        break;
      }
      // A key that the flow of play sends to a screen already reached (a menu's choice,
      // Home) is not played.
      const std::map<pc::Byte, std::int64_t> menu_shows = node.Waiting.Place == pc::WaitPlace::Menu
                                                              ? MenuShows(view_, node.Record)
                                                              : std::map<pc::Byte, std::int64_t>{};
      const auto reached = [&](std::optional<std::int64_t> shown) {
        return shown && paths_.Scripts.count(static_cast<int>(*shown)) != 0;
      };
      for (pc::KeyStep& key : KeysFrom(node.Waiting)) {
        if (IsHome(key) && reached(home_shows_)) continue;
        if (node.Waiting.Place == pc::WaitPlace::Menu && key.size() == 1 &&
            key.front().Codes.size() == 1) {
          const auto shown = menu_shows.find(key.front().Codes[0]);
          if (shown != menu_shows.end() && reached(shown->second)) continue;
        }
        pc::KeyScript next = node.Script;
        next.push_back(std::move(key));
        visit(std::move(next));
      }
    }
    return std::move(paths_);
  }

 private:
  // One play of script from the start; nullopt once a limit forbids it.
  std::optional<Outcome> Play(const pc::KeyScript& script) {
    const std::int64_t left = limits_.AllRecords - paths_.Records;
    if (paths_.Runs >= limits_.MaxRuns || left <= 0) {
      paths_.LimitReached = true;
      return std::nullopt;
    }
    ++paths_.Runs;
    LastWait last;
    RecordCount count;
    pc::MachineConfig config;
    config.IssueVolume = volume_;
    config.Keys = script;
    config.Sinks = {&last};
    config.Printer.Path = "/dev/null";
    config.TellWaitPlace = true;
    quendral::RunReader(std::move(config), std::min(left, limits_.RunRecords),
                        quendral::RecordObserver{CountRecord, &count});
    paths_.Records += count.Count;
    // The next play starts from the issue's own files: what this one wrote goes.
    for (const std::string_view name : quendral::TemporaryFileNames) {
      const pc::VolumeEntry entry = volume_->Find(name);
      if (entry.Error == 0) volume_->Erase(entry);
    }
    Outcome outcome = last.Result();
    outcome.Record = count.Last;
    return outcome;
  }

  issue::IssueView view_;
  KeyPathLimits limits_;
  std::shared_ptr<pc::MemoryVolume> volume_;
  KeyPaths paths_;
  std::size_t showable_ = 0;
  std::optional<std::int64_t> home_shows_;  // where Home leads, by the flow of play
};

}  // namespace

const std::string* KeyPaths::Find(int record) const {
  const auto found = Scripts.find(record);
  return found == Scripts.end() ? nullptr : &found->second;
}

KeyPaths FindKeyPaths(const issue::IssueFiles& files, const KeyPathLimits& limits) {
  return Search(files, limits).Run();
}

void AttachKeyPaths(IssueWords& words, const KeyPaths& paths) {
  for (RecordWords& r : words.Records) {
    if (const std::string* keys = paths.Find(r.Record)) r.Keys = *keys;
  }
  for (ContentsWords& c : words.Contents) {
    if (const std::string* keys = paths.Find(c.Shows)) c.Keys = *keys;
  }
}

}  // namespace issue_tool
