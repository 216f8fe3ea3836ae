// `unpack`: an issue into its source tree. Records that lie back to back in table order keep
// every byte of their span (a record's bytes up to the next record: data past the declared
// length comes out as a `bytes` line), so building the tree again gives the same files.
// Other issues keep their records and labels, laid out again.
#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

#include "export/output_file.h"
#include "tools/issue/issue_view.h"
#include "tools/issue/script_lexer.h"
#include "tools/issue/source_tree.h"
#include "tools/issue/text_notation.h"

namespace issue_tool {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t InlineBytes = 32;  // raw data up to this size stays in the script

struct SourceRecord {
  bool InFile = false;      // false: only a table entry (its offset lies outside the script)
  std::int32_t Offset = 0;  // the original table offset
  Byte Opcode = 0;
  std::int32_t Length = 0;
  Bytes Data;
  Bytes Trailing;  // bytes after the data, up to the next record
};

// For each record whose header lies in the script, where its span ends: at the next such
// record in table order, or at the end of the file. Empty unless table order is file order
// with room for each header; then every byte between two records belongs to the first, and
// table entries outside the script stand apart.
std::vector<std::int64_t> SpanEnds(const issue::IssueFiles& files,
                                   const std::vector<RecordView>& records) {
  std::vector<std::int64_t> ends(records.size(), 0);
  std::int64_t next = static_cast<std::int64_t>(files.Script.size());
  for (std::size_t k = records.size(); k-- > 0;) {
    if (!records[k].HeaderInFile) continue;
    if (next - records[k].Offset < issue::HeaderBytes) return {};
    ends[k] = next;
    next = records[k].Offset;
  }
  return ends;
}

std::vector<SourceRecord> SplitRecords(const issue::IssueFiles& files,
                                       const std::vector<RecordView>& records,
                                       const std::vector<std::int64_t>& span_ends) {
  std::vector<SourceRecord> out;
  const auto size = static_cast<std::int64_t>(files.Script.size());
  for (std::size_t k = 0; k < records.size(); ++k) {
    const RecordView& r = records[k];
    SourceRecord s;
    s.Offset = r.Offset;
    s.InFile = r.HeaderInFile;
    if (s.InFile) {
      s.Opcode = r.Opcode;
      s.Length = r.DeclaredLength;
      const std::int64_t start = r.Offset + std::int64_t{issue::HeaderBytes};
      const std::int64_t end = span_ends.empty() ? size : span_ends[k];
      const bool screen = r.Opcode == issue::OpSetHelpScreen || r.Opcode == issue::OpSetListFrame;
      const std::int64_t consumed =
          screen ? issue::ScreenBytes : std::max<std::int64_t>(r.DeclaredLength, 0);
      const std::int64_t data_end = std::min(end, start + consumed);
      s.Data.assign(files.Script.begin() + start, files.Script.begin() + data_end);
      if (!span_ends.empty()) {
        s.Trailing.assign(files.Script.begin() + data_end, files.Script.begin() + end);
      }
    }
    out.push_back(std::move(s));
  }
  return out;
}

std::string Slug(std::string_view name) {
  std::string slug;
  for (const char c : name) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      slug += c;
    } else if (c >= 'A' && c <= 'Z') {
      slug += static_cast<char>(c + 32);
    } else if (!slug.empty() && slug.back() != '-') {
      slug += '-';
    }
  }
  while (!slug.empty() && slug.back() == '-') slug.pop_back();
  return slug;
}

class Unpacker {
 public:
  Unpacker(const issue::IssueFiles& files, fs::path directory)
      : files_(files), view_(files), directory_(std::move(directory)) {}

  std::string Run() {
    std::error_code ec;
    if (fs::exists(directory_, ec) && !fs::is_empty(directory_, ec)) {
      return fmt::format("{}: exists and is not empty; unpack writes into a new directory",
                         directory_.string());
    }
    const auto& records = view_.Records();
    const std::vector<std::int64_t> span_ends = SpanEnds(files_, records);
    const bool back_to_back = !span_ends.empty() || records.empty();
    laid_out_again_ = !back_to_back;
    records_ = SplitRecords(files_, records, span_ends);
    lines_.push_back("# The source of an issue: one line per record, a :NAME line names the");
    lines_.push_back("# record after it. The notation is described in docs/issue-source.md.");
    if (!back_to_back) {
      lines_.push_back("# The original records did not lie back to back in table order; they");
      lines_.push_back("# are laid out again here in table order.");
    }
    lines_.push_back("");
    // Script bytes before the first record (all of them when no record lies in the script).
    std::int64_t first = static_cast<std::int64_t>(files_.Script.size());
    for (const RecordView& r : records) {
      if (r.HeaderInFile) {
        first = r.Offset;
        break;
      }
    }
    if (back_to_back && first > 0) {
      RawLine("bytes", std::span(files_.Script).first(static_cast<std::size_t>(first)), "leading");
    }
    PlaceLabels();
    if (view_.TableTailBytes() != 0) {
      RawLine("table-tail", std::span(files_.RecordTable).last(view_.TableTailBytes()),
              "table-tail");
    }
    if (view_.IndexTailBytes() != 0) {
      RawLine("index-tail", std::span(files_.LabelIndex).last(view_.IndexTailBytes()),
              "index-tail");
    }
    std::string script;
    for (const std::string& line : lines_) script += line + "\n";
    outputs_.emplace_back(fs::path(ScriptSourceName), Bytes(script.begin(), script.end()));
    return WriteAll();
  }

 private:
  // Labels go before their record where index order allows, else with record=.
  void PlaceLabels() {
    const auto count = static_cast<std::int64_t>(records_.size());
    std::map<std::int64_t, std::string> first_name;  // record -> its first inline label
    std::int64_t next = 1;
    std::vector<std::pair<std::int64_t, const LabelView*>> placed;  // 0: explicit
    for (const LabelView& label : view_.Labels()) {
      const std::int64_t r = label.Entry.Record;
      const bool inline_ok = r >= next && r <= count;
      if (inline_ok) {
        next = r;
        first_name.emplace(r, label.Name());
      }
      placed.emplace_back(inline_ok ? r : 0, &label);
    }
    next = 1;
    auto emit_until = [&](std::int64_t last) {
      for (; next <= last; ++next) {
        std::string name = first_name.contains(next) ? first_name[next] : "";
        const SourceRecord& previous =
            records_[static_cast<std::size_t>(std::max<std::int64_t>(next - 2, 0))];
        if (name.empty() && next > 1 && previous.Data.empty() && first_name.contains(next - 1)) {
          name = first_name[next - 1];
        }
        RecordLines(next, name);
      }
    };
    for (const auto& [record, label] : placed) {
      if (record != 0) emit_until(record - 1);
      LabelLine(*label, record == 0);
    }
    emit_until(count);
  }

  void LabelLine(const LabelView& label, bool explicit_record) {
    const issue::LabelEntry& e = label.Entry;
    const auto field =
        std::span(files_.LabelIndex)
            .subspan(static_cast<std::size_t>(label.Index - 1) * issue::LabelEntryBytes + 9,
                     issue::LabelNameBytes);
    const std::size_t name_bytes = e.Name.size();
    std::string line = fmt::format(":{}", WriteValue(e.Name));
    if (explicit_record) line += fmt::format(" record={}", e.Record);
    const bool known = e.Record >= 1 && e.Record <= static_cast<std::int64_t>(records_.size());
    if (!known || records_[static_cast<std::size_t>(e.Record - 1)].Offset != e.Offset) {
      line += fmt::format(" offset={}", e.Offset);
    }
    if (e.DeclaredLength != static_cast<int>(name_bytes))
      line += fmt::format(" length={}", e.DeclaredLength);
    auto fill = field.subspan(name_bytes);
    while (!fill.empty() && fill.back() == 0) fill = fill.first(fill.size() - 1);
    if (!fill.empty()) line += " fill=" + QuoteBytes(fill);
    lines_.push_back(line);
  }

  // "help-screen-2": a file's name for a record without a label.
  std::string DefaultBase(int record) const {
    if (record < 1 || record > static_cast<int>(records_.size())) return "data";
    return fmt::format(
        "{}-{}", Slug(OpcodeName(records_[static_cast<std::size_t>(record - 1)].Opcode)), record);
  }

  // A file name under folder, from the record's label where it has one.
  fs::path NewFile(std::string_view folder, const std::string& label, int record,
                   std::string_view extension) {
    std::string base = Slug(label);
    if (base.empty()) base = DefaultBase(record);
    fs::path path = fs::path(folder) / (base + std::string(extension));
    for (int n = 2; used_.contains(path.string()); ++n) {
      path = fs::path(folder) / fmt::format("{}-{}{}", base, n, extension);
    }
    used_.insert(path.string());
    return path;
  }

  std::string AddFile(std::string_view folder, const std::string& label, int record,
                      std::string_view extension, Bytes content) {
    const fs::path path = NewFile(folder, label, record, extension);
    outputs_.emplace_back(path, std::move(content));
    return path.generic_string();
  }

  static Bytes TextBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

  // The text file of bytes in a form, if it reads back the same.
  std::optional<std::string> TextFile(std::span<const Byte> bytes, TextForm form) {
    std::string text = WriteText(bytes, form);
    const ReadTextResult back = ReadText(text, form);
    if (back.Error ||
        !std::equal(back.Value.begin(), back.Value.end(), bytes.begin(), bytes.end())) {
      return std::nullopt;
    }
    return text;
  }

  std::string RawValue(std::span<const Byte> bytes, const std::string& label, int record) {
    if (bytes.size() <= InlineBytes) return QuoteBytes(bytes);
    return AddFile("raw", label, record, ".raw", Bytes(bytes.begin(), bytes.end()));
  }

  void RawLine(std::string_view kind, std::span<const Byte> bytes, const std::string& name) {
    lines_.push_back(fmt::format("{} {}", kind, RawValue(bytes, name, 0)));
  }

  // The friendly line of a record, or nullopt where its data has another shape.
  std::optional<std::string> FriendlyLine(const SourceRecord& s, int number,
                                          const std::string& label) {
    const std::string kind = OpcodeName(s.Opcode);
    const Bytes& d = s.Data;
    switch (s.Opcode) {
      case 0:
      case issue::OpHideCursor:
      case issue::OpShowCursor:
      case issue::OpClearScreen:
      case issue::OpQuit:
      case issue::OpQuitAlt:
      case issue::OpPause:
      case issue::OpWaitKey:
        if (d.empty()) return kind;
        return std::nullopt;
      case issue::OpShowScreen:
      case issue::OpSetHelpScreen:
      case issue::OpSetListFrame:
        if (d.size() != issue::ScreenBytes) return std::nullopt;
        return kind + " " + AddFile("screens", label, number, ".bin", d);
      case issue::OpShowText:
        if (auto text = TextFile(d, TextForm::File)) {
          return kind + " " + AddFile("texts", label, number, ".txt", TextBytes(*text));
        }
        return std::nullopt;
      case issue::OpGoto:
        if (d.empty() || d.back() != 13 || std::count(d.begin(), d.end(), Byte{13}) != 1) {
          return std::nullopt;
        }
        return kind + " " + WriteValue(std::span(d).first(d.size() - 1));
      case issue::OpMenu: {
        const std::size_t picture = d.size() > issue::ScreenBytes ? issue::ScreenBytes : 0;
        auto text = TextFile(std::span(d).subspan(picture), TextForm::File);
        if (!text) return std::nullopt;
        std::string line = kind + " " + AddFile("menus", label, number, ".txt", TextBytes(*text));
        if (picture != 0) {
          line += " picture=" + AddFile("screens", label, number, ".bin",
                                        Bytes(d.begin(), d.begin() + issue::ScreenBytes));
        }
        return line;
      }
      case issue::OpList: {
        const auto separator = std::find(d.begin(), d.end(), ListSeparator);
        auto text = TextFile(std::span(d.begin(), separator), TextForm::Article);
        if (!text) return std::nullopt;
        std::string line = kind + " " + AddFile("lists", label, number, ".txt", TextBytes(*text));
        if (separator == d.end()) return line + " separator=no";
        return line + " return=" + WriteValue(std::span(separator + 1, d.end()));
      }
      default:
        return std::nullopt;
    }
  }

  void RecordLines(std::int64_t number, const std::string& label) {
    const SourceRecord& s = records_[static_cast<std::size_t>(number - 1)];
    const int n = static_cast<int>(number);
    if (!s.InFile) {
      // Laid out again, the script changes length: an entry that pointed past its end (or
      // at a header cut short by it) must stay past the new end, or it would land inside.
      const auto size = static_cast<std::int64_t>(files_.Script.size());
      if (laid_out_again_ && s.Offset >= 0) {
        lines_.push_back(
            fmt::format("table-offset end+{}", std::max<std::int64_t>(s.Offset - size, 0)));
      } else {
        lines_.push_back(fmt::format("table-offset {}", s.Offset));
      }
      return;
    }
    std::optional<std::string> line = FriendlyLine(s, n, label);
    if (!line) {
      line = fmt::format("op {}", s.Opcode);
      if (!s.Data.empty()) *line += " data=" + RawValue(s.Data, label, n);
    }
    if (static_cast<std::int64_t>(s.Data.size()) != s.Length)
      *line += fmt::format(" length={}", s.Length);
    lines_.push_back(*line);
    if (!s.Trailing.empty()) lines_.push_back("bytes " + RawValue(s.Trailing, label + "-after", n));
  }

  std::string WriteAll() {
    std::error_code ec;
    for (const auto& [relative, bytes] : outputs_) {
      const fs::path path = directory_ / relative;
      fs::create_directories(path.parent_path(), ec);
      if (std::string error = screen_export::WriteFileAtomically(path, bytes); !error.empty()) {
        return error;
      }
    }
    return {};
  }

  const issue::IssueFiles& files_;
  IssueView view_;
  fs::path directory_;
  std::vector<SourceRecord> records_;
  bool laid_out_again_ = false;  // the records did not lie back to back in table order
  std::vector<std::string> lines_;
  std::vector<std::pair<fs::path, Bytes>> outputs_;
  std::set<std::string> used_;
};

}  // namespace

std::string UnpackIssue(const issue::IssueFiles& files, const fs::path& directory) {
  return Unpacker(files, directory).Run();
}

}  // namespace issue_tool
