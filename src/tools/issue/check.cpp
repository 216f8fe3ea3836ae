// The checks of single records, label entries and the files' sizes; the flow of play (where
// the script can go from record 1) is judged in flow.cpp.
#include "tools/issue/check.h"

#include <fmt/format.h>

#include <map>

#include "tools/issue/flow.h"
#include "tools/issue/issue_dir.h"
#include "tools/issue/text_notation.h"

namespace issue_tool {
namespace {

// Keeps a reference to the caller's vector and appends to it, so the vector must outlive the
// Reporter and problems stay in the order they were found. The file name is copied, while the
// place and the message are moved in.
class Reporter {
 public:
  explicit Reporter(std::vector<Problem>& problems) : problems_(problems) {}
  void Error(std::string_view file, std::string where, std::string message) {
    problems_.push_back({Severity::Error, std::string(file), std::move(where), std::move(message)});
  }
  void Warning(std::string_view file, std::string where, std::string message) {
    problems_.push_back(
        {Severity::Warning, std::string(file), std::move(where), std::move(message)});
  }

 private:
  std::vector<Problem>& problems_;
};

std::string RecordWhere(const RecordView& r) {
  return fmt::format("record {}", r.Number);
}

// A count as the messages write it: 26,300.
std::string Grouped(int n) {
  const std::string digits = std::to_string(n);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before a digit when the digits still to come, this one included, are a multiple
    // of three. For 26300 that holds at i = 2, with three left, giving "26,300"; i > 0 keeps 300
    // from becoming ",300". The count must not be negative, since a minus sign would be counted as
    // a digit.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped.push_back(',');
    grouped.push_back(digits[i]);
  }
  return grouped;
}

std::string KeyText(Byte key) {
  return fmt::format("'{}'", DisplayBytes(std::span(&key, 1)));
}

// The tests are independent and none returns early, so one table can give several problems, and
// CheckIssue still goes on to the records the view holds.
void CheckFiles(const IssueView& view, Reporter& report) {
  const auto& files = view.Files();
  if (view.TableTailBytes() != 0) {
    report.Error(TableFileName, "",
                 fmt::format("length {} is not a multiple of {}: loading stops with error 100",
                             files.RecordTable.size(), issue::TableEntryBytes));
  }
  if (view.Records().size() > issue::RecordTableEntries) {
    report.Error(TableFileName, "",
                 fmt::format("{} entries, more than {}: loading stops with error 201",
                             view.Records().size(), Grouped(issue::RecordTableEntries)));
  }
  if (view.Records().empty()) {
    report.Error(TableFileName, "", "no records: the reader stops with error 201 at record 1");
  }
  if (view.IndexTailBytes() != 0) {
    report.Error(IndexFileName, "",
                 fmt::format("length {} is not a multiple of {}: a label search that reaches the "
                             "broken last entry stops with error 100",
                             files.LabelIndex.size(), issue::LabelEntryBytes));
  }
}

// Shared by menu lines, gotos and list return labels; the text in what opens the message. The
// problem is filed under the script record that holds the jump, not under the label index.
void CheckJump(const IssueView& view, Reporter& report, const RecordView& r,
               const std::string& what, const std::string& label) {
  if (view.Find(label) != nullptr) return;
  report.Error(ScriptFileName, RecordWhere(r),
               fmt::format("{} jumps to \"{}\", which is not in the label index (the reader "
                           "goes on at record 2)",
                           what, DisplayBytes(label)));
}

// Relies on CheckRecord having turned away records with a missing header, too much data for the
// buffer or data cut off by the end of the file.
void CheckMenu(const IssueView& view, Reporter& report, const RecordView& r) {
  const MenuView menu = DecodeMenu(r);
  const std::string where = RecordWhere(r);
  if (menu.WantsPicture && !menu.HasPicture) {
    // The length decides how bad the missing picture is. A menu of 300 bytes cannot fill a screen,
    // so showing it stops the reader; with 4000 bytes there is enough to show, though it is the
    // menu's own text, and play goes on.
    if (r.DeclaredLength < issue::ScreenBytes) {
      report.Error(ScriptFileName, where,
                   fmt::format("the screen line \"{}\" asks for a picture, but the menu holds "
                               "{} bytes and no picture: showing it stops with error 100 (write "
                               "NUL for a menu without a picture)",
                               DisplayBytes(menu.ScreenLine), r.DeclaredLength));
    } else {
      report.Warning(ScriptFileName, where,
                     "the screen line asks for a picture, but a menu of 4000 bytes has none: "
                     "its own text is shown as the picture");
    }
  } else if (menu.HasPicture && !menu.WantsPicture) {
    report.Warning(ScriptFileName, where,
                   "the menu holds a picture, but its screen line NUL "
                   "never shows it");
  }
  bool can_leave = false;
  bool has_escape = false;
  std::map<Byte, int> first_line_of_key;
  for (const MenuChoice& choice : menu.Choices) {
    // A line whose key cannot arrive is dropped before it touches the flags or the map: it does
    // not count as a way out, does not claim its key, and its label is not looked up.
    if (!MenuKeyReachable(choice.Key)) {
      report.Warning(ScriptFileName, where,
                     fmt::format("menu line {}: key {} is never chosen (keys arrive upper-cased, "
                                 "Esc as '^', Enter as '<')",
                                 choice.Line, KeyText(choice.Key)));
      continue;
    }
    // Set before the label is checked, so a line that jumps to an unknown label still counts as a
    // way out: the reader leaves the menu and goes on at record 2.
    can_leave = true;
    has_escape = has_escape || choice.Key == '^';
    if (const auto [it, added] = first_line_of_key.emplace(choice.Key, choice.Line); !added) {
      report.Warning(ScriptFileName, where,
                     fmt::format("menu line {}: key {} is already on line {}; only the first "
                                 "line is chosen",
                                 choice.Line, KeyText(choice.Key), it->second));
      continue;
    }
    CheckJump(view, report, r,
              fmt::format("menu line {} (key {})", choice.Line, KeyText(choice.Key)), choice.Label);
  }
  // A menu without any way out gets this error alone; the missing '^' line is worth a warning just
  // when other keys work.
  if (!can_leave) {
    report.Error(ScriptFileName, where,
                 "no key can leave this menu: it has no choice line a key can reach, so the "
                 "reader waits there for ever");
  } else if (!has_escape) {
    report.Warning(ScriptFileName, where, "no '^' line: Esc, Home and F10 do nothing in this menu");
  }
}

// framed tells whether a list-frame record stands earlier in the record table, which is not the
// same as earlier in play. An unframed list is still checked to the end.
void CheckList(const IssueView& view, Reporter& report, const RecordView& r, bool framed) {
  const ListView list = DecodeList(r);
  const std::string where = RecordWhere(r);
  if (!framed) {
    report.Error(ScriptFileName, where,
                 "a list before any list-frame record (opcode 16) in the script: playing it "
                 "stops with error 2");
  }
  // Without the separator the return label is empty, so looking it up would report the same
  // mistake a second time.
  if (!list.HasSeparator) {
    report.Error(ScriptFileName, where,
                 "no separator byte 1: the whole data is the text and the return label is "
                 "empty");
  } else {
    CheckJump(view, report, r, "the return label", list.ReturnLabel);
  }
  std::vector<int> long_lines;
  const std::vector<Bytes> lines = TextLines(list.Text);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (lines[k].size() > ListShownBytes) long_lines.push_back(static_cast<int>(k) + 1);
  }
  if (!long_lines.empty()) {
    report.Warning(
        ScriptFileName, where,
        fmt::format("{} {} {} longer than {} bytes (colour codes included); only the "
                    "first {} show",
                    long_lines.size() == 1 ? "line" : "lines", fmt::join(long_lines, ", "),
                    long_lines.size() == 1 ? "is" : "are", ListShownBytes, ListShownBytes));
  }
}

// Works from the outside in: header, buffer limit, complete data, then the content by opcode. Each
// of the first three failures returns, because the later steps decode bytes that would not be
// there or would not be read.
void CheckRecord(const IssueView& view, Reporter& report, const RecordView& r, bool framed) {
  const auto script_size = view.Files().Script.size();
  const std::string where = RecordWhere(r);
  if (!r.HeaderInFile) {
    // Tells apart two reasons for a missing header. In a script of 100 bytes, offset 100 or -1
    // lies outside the file, while offset 97 lies inside but leaves 3 of the 5 header bytes.
    if (r.Offset < 0 || static_cast<std::size_t>(r.Offset) >= script_size) {
      report.Error(ScriptFileName, where,
                   fmt::format("the record table puts it at offset {}, outside the script file "
                               "({} bytes)",
                               r.Offset, script_size));
    } else {
      report.Error(ScriptFileName, where,
                   fmt::format("the header runs past the end of the file (needs 5 bytes at "
                               "offset {}, file has {})",
                               r.Offset, script_size));
    }
    return;
  }
  // Comes before the test for complete data, so a record that is both too long and cut off is
  // reported for the buffer limit alone.
  if (r.OverBuffer) {
    report.Error(ScriptFileName, where,
                 fmt::format("data length {} is over the record buffer's {} bytes: reading "
                             "it stops with error 201",
                             r.DeclaredLength, Grouped(issue::RecordBufferBytes)));
    return;
  }
  // The message counts ReadBytes plus the header instead of the declared length, as the two can
  // differ: a negative length, for one, is read as 0 bytes.
  if (!r.Complete()) {
    report.Error(ScriptFileName, where,
                 fmt::format("data runs past the end of the file (needs {} bytes at offset {}, "
                             "file has {})",
                             r.ReadBytes + issue::HeaderBytes, r.Offset, script_size));
    return;
  }
  // Does not return: the record is playable with no data, so the checks of its opcode still
  // follow.
  if (r.DeclaredLength < 0 && ReadsIntoBuffer(r.Opcode)) {
    report.Warning(ScriptFileName, where,
                   fmt::format("negative data length {}: read as 0 bytes", r.DeclaredLength));
  }
  switch (r.Opcode) {
    case issue::OpSetHelpScreen:
    case issue::OpSetListFrame:
      // For these two opcodes the declared length does not decide how much is taken, so any value
      // but 4000 is reported, zero and negative ones included.
      if (r.DeclaredLength != issue::ScreenBytes) {
        report.Warning(ScriptFileName, where,
                       fmt::format("data length {}, but the reader takes the 4000 bytes after "
                                   "the header as the screen",
                                   r.DeclaredLength));
      }
      break;
    case issue::OpShowScreen:
      // Here the length does count: 3000 bytes leave the last 1000 of the picture as they were,
      // and of 5000 the last 1000 are not shown. Negative lengths are left to the test before the
      // switch.
      if (r.DeclaredLength >= 0 && r.DeclaredLength != issue::ScreenBytes) {
        report.Warning(ScriptFileName, where,
                       fmt::format("a screen of {} bytes, not 4000: {}", r.DeclaredLength,
                                   r.DeclaredLength < issue::ScreenBytes
                                       ? "the rest of the picture is left from before"
                                       : "the bytes past 4000 are not shown"));
      }
      break;
    case issue::OpMenu:
      CheckMenu(view, report, r);
      break;
    case issue::OpGoto:
      CheckJump(view, report, r, "goto", DecodeGoto(r));
      break;
    case issue::OpList:
      CheckList(view, report, r, framed);
      break;
    default:
      break;
  }
}

// Goes through the entries in index order, which is what makes the first of several equal names
// the one that wins.
void CheckLabels(const IssueView& view, Reporter& report) {
  const std::size_t records = view.Records().size();
  std::map<std::string, int> first_entry;
  for (const LabelView& label : view.Labels()) {
    const std::string where = fmt::format("label \"{}\"", DisplayBytes(label.Name()));
    const issue::LabelEntry& e = label.Entry;
    // Goes on after the warning, since the entry still has a usable name, the one label.Name()
    // gives, to compare and look up.
    if (e.DeclaredLength > issue::LabelNameBytes) {
      report.Warning(
          IndexFileName, where,
          fmt::format("entry {}: name length {} is over {}: the name is its {} bytes", label.Index,
                      e.DeclaredLength, issue::LabelNameBytes, issue::LabelNameBytes));
    }
    // If entries 2 and 5 share a name, entry 5 is reported as repeating 2, and its record and
    // offset are skipped because a search does not get that far.
    if (const auto [it, added] = first_entry.emplace(label.Name(), label.Index); !added) {
      report.Warning(IndexFileName, where,
                     fmt::format("entry {} repeats entry {}: the first wins, this one is never "
                                 "used",
                                 label.Index, it->second));
      continue;
    }
    // The record number is what the reader follows, so a number without a record is an error and a
    // differing offset just a warning. The null test must stay first, as the next branch reads
    // r->Offset.
    const RecordView* r = view.Record(e.Record);
    if (r == nullptr) {
      report.Error(IndexFileName, where,
                   fmt::format("entry {}: record {} has no entry in the record table ({} "
                               "records)",
                               label.Index, e.Record, records));
    } else if (e.Offset != r->Offset) {
      report.Warning(IndexFileName, where,
                     fmt::format("entry {}: offset {} is not record {}'s offset {} (the reader "
                                 "goes by the record number)",
                                 label.Index, e.Offset, e.Record, r->Offset));
    }
  }
  if (view.Find(MainMenuLabel) == nullptr) {
    report.Error(
        IndexFileName, "",
        fmt::format("no {} label: the Home key restarts the issue at record 1", MainMenuLabel));
  }
}

}  // namespace

// A problem of a whole file has an empty Where, and that part is then left out with its colon,
// giving "file: error: message".
std::string FormatProblem(const Problem& problem) {
  const std::string_view level = problem.Level == Severity::Error ? "error" : "warning";
  if (problem.Where.empty()) return fmt::format("{}: {}: {}", problem.File, level, problem.Message);
  return fmt::format("{}: {}: {}: {}", problem.File, problem.Where, level, problem.Message);
}

// The result is not sorted: files come first, then records in table order, labels, and flow last.
// CheckFlow appends to the same vector the Reporter writes to.
std::vector<Problem> CheckIssue(const IssueView& view) {
  std::vector<Problem> problems;
  Reporter report(problems);
  CheckFiles(view, report);
  bool framed = false;
  for (const RecordView& r : view.Records()) {
    CheckRecord(view, report, r, framed);
    // Updated after the record is checked, so a list sees just the frames before it. HeaderInFile
    // is tested first because a record without a header has no opcode to go by; a frame record
    // with cut-off data still counts.
    framed = framed || (r.HeaderInFile && r.Opcode == issue::OpSetListFrame);
  }
  CheckLabels(view, report);
  CheckFlow(view, problems);
  return problems;
}

// Warnings alone, or an empty vector, give false.
bool HasErrors(const std::vector<Problem>& problems) {
  for (const Problem& p : problems) {
    if (p.Level == Severity::Error) return true;
  }
  return false;
}

std::string CheckSummary(const IssueView& view, const std::vector<Problem>& problems) {
  std::size_t errors = 0;
  for (const Problem& p : problems) errors += p.Level == Severity::Error ? 1 : 0;
  // Whatever is not an error counts as a warning, which holds as long as Severity has two values.
  const std::size_t warnings = problems.size() - errors;
  // Needs an empty vector, not just the absence of errors: an issue with a single warning gives "0
  // errors, 1 warning", although HasErrors is false for it.
  if (problems.empty()) {
    return fmt::format("issue OK: {} records, {} labels", view.Records().size(),
                       view.Labels().size());
  }
  return fmt::format("{} error{}, {} warning{}", errors, errors == 1 ? "" : "s", warnings,
                     warnings == 1 ? "" : "s");
}

}  // namespace issue_tool
