// Reading an issue's words; see issue_text.h.
#include "tools/issue/issue_text.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <set>

#include "issue/play_flow.h"
#include "issue/record_rules.h"
#include "issue/record_titles.h"
#include "pc/cp437.h"
#include "tools/issue/reading.h"

namespace issue_tool {
namespace {

std::string Glyphs(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) text += pc::Cp437GlyphUtf8(static_cast<Byte>(c));
  return text;
}

// The pages of an article as the list viewer pages them: 21 lines a page, a next page while
// the text goes on behind the page shown.
std::vector<std::vector<std::string>> ArticlePages(std::span<const Byte> text) {
  std::vector<std::vector<std::string>> pages;
  issue::TextReader reader{text, 0};
  pc::String255 line;
  do {
    std::vector<std::string>& page = pages.emplace_back();
    for (std::size_t k = 0; k < ArticlePageLines && !issue::TextAtEnd(reader); ++k) {
      issue::ReadTextLine(reader, line);
      page.push_back(issue::ArticleLine(line.Bytes()));
    }
  } while (!issue::TextAtEnd(reader));
  return pages;
}

// The reader's record after a jump to name: the label's record + 1, or 2 without the label
// (a 32-bit record number that wraps, as the reader's does).
int JumpTarget(const IssueView& view, const std::string& name) {
  const LabelView* label = view.Find(name);
  const std::int32_t record = label != nullptr ? label->Entry.Record : 1;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(record) + 1u);
}

void NoteMissingLabel(const IssueView& view, RecordWords& words, const std::string& name,
                      std::string_view what) {
  if (view.Find(name) == nullptr) {
    words.Problems.push_back(
        fmt::format("{} jumps to the label {}, which the issue does not have (the reader goes "
                    "on at record 2)",
                    what, Glyphs(name)));
  }
}

RecordWords Read(const IssueView& view, const RecordView& r) {
  RecordWords words;
  words.Record = r.Number;
  for (const LabelView& label : view.Labels()) {
    if (label.Entry.Record == r.Number) words.Labels.push_back(Glyphs(label.Entry.Name));
  }
  if (!r.HeaderInFile) {
    words.Problems.push_back("its header lies outside QUENDRAL.DAT (runtime error 100)");
  } else if (r.OverBuffer) {
    words.Problems.push_back(
        fmt::format("a data length of {} is more than the record buffer holds (runtime error "
                    "201)",
                    r.DeclaredLength));
  } else if (!r.Complete()) {
    words.Problems.push_back("its data runs past the end of QUENDRAL.DAT (runtime error 100)");
  }
  switch (r.Opcode) {
    case issue::OpShowScreen:
    case issue::OpSetHelpScreen:
    case issue::OpSetListFrame:
      words.Kind = WordsKind::Picture;
      words.What = r.Opcode == issue::OpShowScreen      ? "screen"
                   : r.Opcode == issue::OpSetHelpScreen ? "help screen"
                                                        : "list frame";
      words.Lines = ScreenText(r.Data);
      words.Title = issue::RecordTitle(r);
      break;
    case issue::OpShowText:
      words.Kind = WordsKind::Text;
      words.What = "text";
      words.Lines = issue::WrittenText(r.Data);
      words.Title = issue::RecordTitle(r);
      break;
    case issue::OpMenu: {
      words.Kind = WordsKind::Menu;
      words.What = "menu";
      const MenuView menu = DecodeMenu(r);
      if (menu.HasPicture) words.Lines = ScreenText(menu.Picture);
      words.Title = issue::RecordTitle(r);
      for (const MenuChoice& choice : menu.Choices) {
        words.Choices.push_back({std::string(pc::Cp437GlyphUtf8(choice.Key)), Glyphs(choice.Label),
                                 JumpTarget(view, choice.Label)});
        NoteMissingLabel(view, words, choice.Label, fmt::format("menu line {}", choice.Line));
      }
      break;
    }
    case issue::OpList: {
      words.Kind = WordsKind::Article;
      words.What = "article";
      const ListView list = DecodeList(r);
      words.Pages = ArticlePages(list.Text);
      words.Title = issue::RecordTitle(r);
      words.Return = Glyphs(list.ReturnLabel);
      NoteMissingLabel(view, words, list.ReturnLabel, "its return label");
      break;
    }
    case issue::OpGoto:
      words.What = "goto";
      NoteMissingLabel(view, words, DecodeGoto(r), "it");
      break;
    default:
      words.What = OpcodeName(r.Opcode);
  }
  return words;
}

// Where play goes from record r, in the order a reader takes the ways (the reader's own
// next steps, without the Home key: a menu's lines in their order, a goto's label, an
// article's return label, else the next record).
std::vector<std::int64_t> NextRecords(const IssueView& view, const RecordView& r) {
  std::vector<std::int64_t> next;
  for (const issue::FlowStep& step : issue::NextSteps(view, r)) {
    if (step.Why != issue::FlowStep::Cause::HomeKey) next.push_back(step.To);
  }
  return next;
}

}  // namespace

const RecordWords* IssueWords::Find(int record) const {
  for (const RecordWords& r : Records) {
    if (r.Record == record) return &r;
  }
  return nullptr;
}

IssueWords ReadIssueWords(const IssueView& view) {
  IssueWords words;
  for (const RecordView& r : view.Records()) {
    RecordWords record = Read(view, r);
    for (const std::string& problem : record.Problems)
      words.Problems.push_back(fmt::format("record {}: {}", r.Number, problem));
    const bool content = r.Opcode == issue::OpShowScreen || r.Opcode == issue::OpSetHelpScreen ||
                         r.Opcode == issue::OpSetListFrame || r.Opcode == issue::OpShowText ||
                         r.Opcode == issue::OpMenu || r.Opcode == issue::OpList;
    if (content) words.Records.push_back(std::move(record));
  }
  // A record's labels: those whose jump shows it (an issue puts its labels on marks before
  // what they lead to), then those placed on it.
  std::map<int, std::vector<std::string>> leading;
  for (const LabelView& label : view.Labels()) {
    if (view.Find(label.Name()) != &label) continue;  // a jump finds the first of a name
    const auto shown = ShownAfterJump(view, label.Name());
    if (const int* at = std::get_if<int>(&shown)) {
      leading[*at].push_back(Glyphs(label.Entry.Name));
    }
  }
  for (RecordWords& r : words.Records) {
    std::vector<std::string>& names = leading[r.Record];
    for (std::string& name : r.Labels) {
      if (std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(std::move(name));
    }
    r.Labels = std::move(names);
  }

  // The contents: the choices of the menu the main menu label leads to (Home runs the
  // label's own record).
  if (const LabelView* main = view.Find(MainMenuLabel)) {
    const auto shown = ShownFrom(view, main->Entry.Record);
    const RecordWords* menu =
        std::holds_alternative<int>(shown) ? words.Find(std::get<int>(shown)) : nullptr;
    if (menu != nullptr && menu->Kind == WordsKind::Menu) {
      for (const ChoiceWords& choice : menu->Choices) {
        ContentsWords entry{choice.Key, choice.Label, choice.Record, 0, "", std::nullopt};
        const auto target = ShownFrom(view, choice.Record);
        if (const int* at = std::get_if<int>(&target)) {
          entry.Shows = *at;
          if (const RecordView* target_record = view.Record(*at))
            entry.Title = issue::TargetTitle(*target_record);
        }
        words.Contents.push_back(std::move(entry));
      }
    }
  }

  // Reading order: from record 1, each way in turn, depth first; then what play never meets.
  std::set<std::int64_t> met;
  std::set<int> listed;
  std::vector<std::int64_t> ahead = {1};
  while (!ahead.empty()) {
    const std::int64_t at = ahead.back();
    ahead.pop_back();
    const RecordView* r = view.Record(at);
    if (r == nullptr || !met.insert(at).second) continue;
    if (words.Find(r->Number) != nullptr && listed.insert(r->Number).second)
      words.ReadingOrder.push_back(r->Number);
    if (!r->HeaderInFile) continue;
    const std::vector<std::int64_t> next = NextRecords(view, *r);
    ahead.insert(ahead.end(), next.rbegin(), next.rend());
  }
  for (const RecordWords& r : words.Records) {
    if (listed.insert(r.Record).second) words.ReadingOrder.push_back(r.Record);
  }
  return words;
}

}  // namespace issue_tool
