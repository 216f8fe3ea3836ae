// `build`: a source tree into the three issue files. Records are laid back to back in script
// order; the record table and label index are computed. Every error names its file, line and
// column; nothing is built while any remains.
#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <optional>

#include "export/screen_file.h"
#include "pc/printable_text.h"
#include "tools/issue/issue_dir.h"
#include "tools/issue/issue_view.h"
#include "tools/issue/script_lexer.h"
#include "tools/issue/source_tree.h"

#include "tools/issue/text_notation.h"

namespace issue_tool {
namespace {

namespace fs = std::filesystem;

using issue::DataKind;

// A record kind of the script: one of the named opcodes, or "op N" for any opcode.
struct KindRule {
  std::string_view Name;
  Byte Opcode = 0;
  DataKind Data = DataKind::None;
  bool Generic = false;  // "op N": the opcode is given, the data is raw
};

constexpr std::string_view GenericKindName = "op";

std::optional<KindRule> FindKind(std::string_view name) {
  // The generic kind starts with opcode 0; RecordLine replaces it with the number given in the
  // script.
  if (name == GenericKindName) return KindRule{GenericKindName, 0, DataKind::None, true};
  for (const issue::OpcodeInfo& info : issue::Opcodes) {
    if (info.Name == name) return KindRule{info.Name, info.Opcode, info.Data, false};
  }
  return std::nullopt;
}

// A label line as read. Place fills in a Record the line did not give, and ResolveLabels looks up
// a missing Offset once all records are known.
struct PendingLabel {
  Bytes Name;
  std::optional<std::int64_t> Record;
  std::optional<std::int64_t> Offset;
  // Written as the length byte instead of the name's own size; the stored bytes do not change with
  // it.
  std::optional<std::int64_t> Length;
  // Bytes put after the name: they count towards the field's limit, not towards the default
  // length.
  Bytes Fill;
  // Kept because ResolveLabels reports its errors after the last line has been read.
  int Line = 0;
  int Column = 0;
};

// Builds in one pass over the script, then resolves what needed the whole of it. Record and raw
// lines append to script_, table_ and the tails as they are read; labels and past-the-end offsets
// wait in lists until the last line. Errors are collected rather than thrown, so one run can
// report many, and Finish hands out files only when there are none. An instance serves one Run,
// since Finish moves its members out.
class Builder {
 public:
  // script_path_ is built from the member, as the parameter has been moved from; directory_ must
  // therefore stay declared before it.
  explicit Builder(fs::path directory)
      : directory_(std::move(directory)), script_path_(directory_ / ScriptSourceName) {}

  BuildResult Run() {
    std::string error;
    std::error_code ec;
    // On failure canonical returns an empty path, which InTree tests for.
    root_ = fs::canonical(directory_, ec);
    const auto script = InTree(std::string(ScriptSourceName), error);
    if (!script) {
      errors_.push_back({script_path_.string(), 0, 0, "cannot read the script: " + error});
      return Finish();
    }
    std::size_t start = 0;
    while (start < script->size()) {
      std::size_t end = script->find('\n', start);
      // A last line without a line end is still read, and a final line end adds no empty line
      // after it.
      if (end == std::string::npos) end = script->size();
      ++line_;
      Line(std::string_view(*script).substr(start, end - start));
      start = end + 1;
    }
    // Must come before ResolveLabels, which copies offsets out of table_: a label on a
    // past-the-end entry would otherwise get the 0 that Line put there.
    ResolvePastEnd();
    ResolveLabels();
    return Finish();
  }

 private:
  // Takes the position from line_, so it fits only errors in the script line being read. Errors in
  // other files, or found after the last line, carry their own position.
  void Error(int column, std::string message) {
    errors_.push_back({script_path_.string(), line_, column, std::move(message)});
  }

  BuildResult Finish() {
    BuildResult result;
    result.Notes = std::move(notes_);
    result.Errors = std::move(errors_);
    // Notes are returned along with the errors, but the files stay empty.
    if (!result.Errors.empty()) return result;
    result.Files.Script = std::move(script_);
    for (const std::int32_t offset : table_) {
      Byte entry[issue::TableEntryBytes];
      issue::WriteInt32(entry, offset);
      result.Files.RecordTable.insert(result.Files.RecordTable.end(), entry, entry + 4);
    }
    // The tails follow the last computed entry, wherever their lines stood in the script.
    result.Files.RecordTable.insert(result.Files.RecordTable.end(), table_tail_.begin(),
                                    table_tail_.end());
    result.Files.LabelIndex = std::move(index_);
    result.Files.LabelIndex.insert(result.Files.LabelIndex.end(), index_tail_.begin(),
                                   index_tail_.end());
    return result;
  }

  std::optional<Bytes> Value(const Word& word) {
    ReadTextResult read = ReadText(word.Text, TextForm::Quoted);
    if (read.Error) {
      // Turns a column within the value into one on the line. For return="ab\q" starting at column
      // 20, the prefix is 7 and the quote 1, so an error at column 3 of the value is reported at
      // 20 + 7 + 1 + 3 - 1 = 30. The key ":" has no "=" after it.
      const int prefix =
          word.Key.empty() ? 0 : static_cast<int>(word.Key.size()) + (word.Key == ":" ? 0 : 1);
      Error(word.Column + prefix + (word.Quoted ? 1 : 0) + read.Error->Column - 1,
            read.Error->Message);
      return std::nullopt;
    }
    return std::move(read.Value);
  }

  std::optional<std::int64_t> Number(const Word& word, std::int64_t least, std::int64_t most) {
    // A quoted word is refused even when it holds only digits.
    const auto value = word.Quoted ? std::nullopt : ParseInteger(word.Text);
    if (!value || *value < least || *value > most) {
      Error(word.Column, fmt::format("'{}' is not a whole number from {} to {}",
                                     DisplayBytes(word.Text), least, most));
      return std::nullopt;
    }
    return value;
  }

  // Data from a quoted string, or from the file a bare word names (read as text in the given
  // form, or as raw bytes without one).
  std::optional<Bytes> Data(const Word& word, std::optional<TextForm> form) {
    if (word.Quoted) return Value(word);
    const fs::path path = directory_ / word.Text;
    std::string error;
    const auto content = InTree(word.Text, error);
    if (!content) {
      Error(word.Column, "cannot read " + word.Text + ": " + error);
      return std::nullopt;
    }
    if (!form) return Bytes(content->begin(), content->end());
    ReadTextResult read = ReadText(*content, *form);
    if (read.Error) {
      // The position lies in the named file, not in the script, so Error would give the wrong
      // place.
      errors_.push_back({path.string(), read.Error->Line, read.Error->Column, read.Error->Message});
      return std::nullopt;
    }
    return std::move(read.Value);
  }

  // A file the script names, read only if it lies inside the tree: a relative path without
  // "..", and no link on the way that leads out of the tree.
  std::optional<std::string> InTree(const std::string& name, std::string& error) {
    const fs::path relative(name);
    if (relative.is_absolute()) {
      error = "an absolute path; name files relative to the source tree";
      return std::nullopt;
    }
    // Looks at the name alone, so a/../b is refused as well although it would stay inside.
    for (const fs::path& part : relative) {
      if (part == "..") {
        error = "'..' leads out of the source tree";
        return std::nullopt;
      }
    }
    std::error_code ec;
    const fs::path real = fs::canonical(directory_ / relative, ec);
    if (ec || root_.empty()) return ReadWholeFile(directory_ / relative, error);  // its own error
    // Compares whole path components: with the root /src/a, the path /src/a/x matches to the
    // root's end, while /src/ab/x differs at its second name. The form with four iterators stops
    // at the shorter path, so one shorter than the root counts as outside.
    if (std::mismatch(root_.begin(), root_.end(), real.begin(), real.end()).first != root_.end()) {
      error = "a symbolic link that leads out of the source tree";
      return std::nullopt;
    }
    // Reads the resolved path, the one that was just compared, and not the name. A resolved path
    // has no links left, so refusing one at its end turns away no ordinary file.
    return ReadWholeFile(real, error, LastLink::Refuse);
  }

  std::optional<Bytes> Screen(const Word& word) {
    auto bytes = Data(word, std::nullopt);
    if (!bytes) return bytes;
    // Quoted bytes must make exactly one screen; only a file is examined for a SAUCE record.
    const auto form =
        word.Quoted ? (bytes->size() == issue::ScreenBytes ? screen_export::ScreenFileForm::Screen
                                                           : screen_export::ScreenFileForm::Neither)
                    : screen_export::ScreenFileFormOf(*bytes);
    if (form == screen_export::ScreenFileForm::Neither) {
      Error(word.Column, fmt::format("a screen is 4000 bytes (80x25 character and attribute "
                                     "pairs); {} has {}",
                                     word.Text, bytes->size()));
      return std::nullopt;
    }
    if (form == screen_export::ScreenFileForm::ScreenAndSauce) {
      notes_.push_back(fmt::format("{}: note: the SAUCE record after the screen is left out",
                                   pc::PrintableText((directory_ / word.Text).string())));
      bytes->resize(issue::ScreenBytes);
    }
    return bytes;
  }

  // An entry past the end stays past it; the largest offset is as far as it goes.
  void ResolvePastEnd() {
    constexpr std::int64_t Largest = std::numeric_limits<std::int32_t>::max();
    for (const PastEnd& p : past_end_) {
      // Added in 64 bits, since the sum can pass the 32-bit range: a script of 1000 bytes with
      // end+24 gives 1024, while end+2147483647 stops at 2147483647.
      const std::int64_t offset = static_cast<std::int64_t>(script_.size()) + p.Bytes;
      table_[p.Entry] = static_cast<std::int32_t>(std::min(offset, Largest));
    }
  }

  void Place(std::int32_t offset) {
    // Records are numbered from 1 and the new entry is not yet in the table: with 4 entries there,
    // the waiting labels get record 5. Several labels may name the same record.
    for (const std::size_t k : waiting_)
      labels_[k].Record = static_cast<std::int64_t>(table_.size()) + 1;
    waiting_.clear();
    table_.push_back(offset);
  }

  // Keeps script_ small enough for its size to fit a signed 32-bit offset, which the casts in
  // RecordLine rely on. Callers ask before they append.
  bool ScriptFits(std::size_t more) {
    if (script_.size() + more >
        static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
      Error(1, "the script file would pass 2 GiB");
      return false;
    }
    return true;
  }

  // Sends one line to its handler. A line with an error adds nothing to the output, and reading
  // goes on with the next. A waiting label may then land on a later record than meant, which does
  // no harm because nothing is built once an error is noted.
  void Line(std::string_view text) {
    const LexedLine lexed = LexLine(text);
    if (!lexed.Error.empty()) return Error(lexed.ErrorColumn, lexed.Error);
    if (lexed.Words.empty()) return;
    const Word& head = lexed.Words.front();
    if (head.Key == ":") return LabelLine(lexed.Words);
    if (!head.Key.empty() || head.Quoted)
      return Error(head.Column, "a line starts with a record kind or a :label");
    // Positional words and key=value words after the head.
    std::vector<const Word*> args;
    // These point into lexed.Words and must not be kept beyond this call.
    std::vector<const Word*> attrs;
    for (std::size_t k = 1; k < lexed.Words.size(); ++k) {
      (lexed.Words[k].Key.empty() ? args : attrs).push_back(&lexed.Words[k]);
    }
    if (head.Text == "bytes" || head.Text == "table-tail" || head.Text == "index-tail") {
      return RawLine(head, args, attrs);
    }
    if (head.Text == "table-offset") {
      // Expect has to succeed before args[0] is used, here and in the handlers below.
      if (!Expect(head, args, attrs, 1, {})) return;
      if (args[0]->Text.starts_with("end+")) {
        // Past the end of the script as built: resolved once every record is placed.
        Word beyond = *args[0];
        // Drops the four characters of "end+" from the text and moves the column along, so that an
        // error points at the number.
        beyond.Text = beyond.Text.substr(4);
        beyond.Column += 4;
        if (auto past = Number(beyond, 0, std::numeric_limits<std::int32_t>::max())) {
          // The entry is added now to keep the numbering and the waiting labels in order;
          // ResolvePastEnd sets its value.
          Place(0);
          past_end_.push_back({table_.size() - 1, *past});
        }
        return;
      }
      // Adds a table entry but no script bytes. Any 32-bit value will do, even a negative one or
      // one where no record starts.
      if (auto offset = Number(*args[0], std::numeric_limits<std::int32_t>::min(),
                               std::numeric_limits<std::int32_t>::max())) {
        Place(static_cast<std::int32_t>(*offset));
      }
      return;
    }
    const std::optional<KindRule> rule = FindKind(head.Text);
    if (!rule) return Error(head.Column, "unknown record kind '" + DisplayBytes(head.Text) + "'");
    RecordLine(*rule, head, args, attrs);
  }

  // Reports a wrong number of values and every unknown setting, instead of stopping at the first
  // problem. True means that args holds exactly count words and that each setting is one of keys.
  bool Expect(const Word& head, const std::vector<const Word*>& args,
              const std::vector<const Word*>& attrs, std::size_t count,
              std::initializer_list<std::string_view> keys) {
    bool ok = true;
    if (args.size() != count) {
      // With too many values the error points at the first surplus one, otherwise at the head.
      Error(args.size() > count ? args[count]->Column : head.Column,
            fmt::format("{} takes {} value{}{}", head.Text, count, count == 1 ? "" : "s",
                        args.size() > count ? "; this one is one too many" : ""));
      ok = false;
    }
    for (const Word* attr : attrs) {
      if (std::find(keys.begin(), keys.end(), attr->Key) == keys.end()) {
        Error(attr->Column, fmt::format("{} has no setting '{}='", head.Text, attr->Key));
        ok = false;
      }
    }
    return ok;
  }

  // Returns null for a setting that is absent; when one is given twice, the last counts.
  static const Word* Setting(const std::vector<const Word*>& attrs, std::string_view key) {
    const Word* found = nullptr;
    for (const Word* attr : attrs) {
      if (attr->Key == key) found = attr;
    }
    return found;
  }

  void RawLine(const Word& head, const std::vector<const Word*>& args,
               const std::vector<const Word*>& attrs) {
    if (!Expect(head, args, attrs, 1, {})) return;
    auto bytes = Data(*args[0], std::nullopt);
    if (!bytes) return;
    if (head.Text == "table-tail") {
      table_tail_.insert(table_tail_.end(), bytes->begin(), bytes->end());
    } else if (head.Text == "index-tail") {
      index_tail_.insert(index_tail_.end(), bytes->begin(), bytes->end());
    } else if (ScriptFits(bytes->size())) {
      // Goes in without a header or a table entry, so waiting labels go on waiting for the next
      // record.
      script_.insert(script_.end(), bytes->begin(), bytes->end());
    }
  }

  void RecordLine(const KindRule& rule, const Word& head, std::vector<const Word*> args,
                  const std::vector<const Word*>& attrs) {
    Byte opcode = rule.Opcode;
    if (rule.Generic) {
      if (args.empty()) return Error(head.Column, "op takes an opcode number: op 13");
      const auto number = Number(*args[0], 0, 255);
      if (!number) return;
      opcode = static_cast<Byte>(*number);
      // args is this method's own copy. With the opcode removed, a correct "op" line has no values
      // left, hence the count of 0 below.
      args.erase(args.begin());
    }
    // Stays without a value when a check or a read fails, which has been reported by then. An
    // empty Bytes is different: a valid record without data.
    std::optional<Bytes> data;
    if (rule.Generic) {
      if (Expect(head, args, attrs, 0, {"length", "data"})) {
        const Word* source = Setting(attrs, "data");
        data = source != nullptr ? Data(*source, std::nullopt) : Bytes();
      }
    } else {
      switch (rule.Data) {
        case DataKind::None:
          if (Expect(head, args, attrs, 0, {"length"})) data = Bytes();
          break;
        case DataKind::Screen:
          if (Expect(head, args, attrs, 1, {"length"})) data = Screen(*args[0]);
          break;
        case DataKind::Text:
          if (Expect(head, args, attrs, 1, {"length"})) data = Data(*args[0], TextForm::File);
          break;
        case DataKind::Goto:
          if (Expect(head, args, attrs, 1, {"length"})) {
            data = Value(*args[0]);
            // The end mark is added here, not written in the source, and counts towards the
            // record's length.
            if (data) data->push_back(issue::JumpNameEnd);
          }
          break;
        case DataKind::Menu:
          if (Expect(head, args, attrs, 1, {"length", "picture"})) data = MenuData(*args[0], attrs);
          break;
        case DataKind::List:
          if (Expect(head, args, attrs, 1, {"length", "return", "separator"})) {
            data = ListData(head, *args[0], attrs);
          }
          break;
      }
    }
    std::optional<std::int64_t> length;
    // length= changes only the number in the header; the data goes in whole, so the two may
    // differ. It is read even when the data failed, so that both errors are reported.
    if (const Word* word = Setting(attrs, "length")) {
      length = Number(*word, std::numeric_limits<std::int32_t>::min(),
                      std::numeric_limits<std::int32_t>::max());
      if (!length) return;
    }
    if (!data || !ScriptFits(data->size() + issue::HeaderBytes)) return;
    if (!length &&
        data->size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
      return Error(head.Column, "data too long");
    }
    // Must come before the header is appended: the size of script_ is at this moment the offset
    // where the record starts.
    Place(static_cast<std::int32_t>(script_.size()));
    Byte header[issue::HeaderBytes] = {opcode};
    issue::WriteInt32(header + 1, static_cast<std::int32_t>(
                                      length.value_or(static_cast<std::int64_t>(data->size()))));
    script_.insert(script_.end(), header, header + issue::HeaderBytes);
    script_.insert(script_.end(), data->begin(), data->end());
  }

  std::optional<Bytes> MenuData(const Word& text_word, const std::vector<const Word*>& attrs) {
    Bytes data;
    if (const Word* picture = Setting(attrs, "picture")) {
      auto bytes = Screen(*picture);
      if (!bytes) return std::nullopt;
      // The picture comes first and the text follows it directly; without a picture the data
      // starts with the text.
      data = std::move(*bytes);
    }
    auto text = Data(text_word, TextForm::File);
    if (!text) return std::nullopt;
    data.insert(data.end(), text->begin(), text->end());
    return data;
  }

  std::optional<Bytes> ListData(const Word& head, const Word& text_word,
                                const std::vector<const Word*>& attrs) {
    const Word* return_word = Setting(attrs, "return");
    const Word* separator = Setting(attrs, "separator");
    if (separator != nullptr && (separator->Quoted || separator->Text != "no")) {
      Error(separator->Column, "separator= can only be no (a list without byte 1)");
      return std::nullopt;
    }
    // True when both settings are given or neither is: exactly one must be there.
    if ((return_word == nullptr) == (separator == nullptr)) {
      Error(head.Column, "a list takes return=LABEL (where Esc goes), or separator=no");
      return std::nullopt;
    }
    auto text = Data(text_word, TextForm::Article);
    if (!text) return std::nullopt;
    if (std::find(text->begin(), text->end(), ListSeparator) != text->end()) {
      Error(text_word.Column,
            "a list's text cannot hold byte 1 (\\x01, the glyph ☺): it ends "
            "the text");
      return std::nullopt;
    }
    if (return_word != nullptr) {
      auto label = Value(*return_word);
      if (!label) return std::nullopt;
      // The data is now the text, byte 1 and the label's bytes; with separator=no it is the text
      // alone.
      text->push_back(ListSeparator);
      text->insert(text->end(), label->begin(), label->end());
    }
    return text;
  }

  void LabelLine(const std::vector<Word>& words) {
    PendingLabel label;
    label.Line = line_;
    label.Column = words[0].Column;
    auto name = Value(words[0]);
    if (!name) return;
    label.Name = std::move(*name);
    // Carries on after a bad setting, so that one run reports every fault in the line.
    bool ok = true;
    for (std::size_t k = 1; k < words.size(); ++k) {
      const Word& w = words[k];
      if (w.Key == "record" || w.Key == "offset") {
        const auto value = Number(w, std::numeric_limits<std::int32_t>::min(),
                                  std::numeric_limits<std::int32_t>::max());
        ok = ok && value.has_value();
        (w.Key == "record" ? label.Record : label.Offset) = value;
      } else if (w.Key == "length") {
        // 255 is the most the single length byte can hold; it is not checked against the name's
        // size.
        label.Length = Number(w, 0, 255);
        ok = ok && label.Length.has_value();
      } else if (w.Key == "fill") {
        auto fill = Value(w);
        ok = ok && fill.has_value();
        if (fill) label.Fill = std::move(*fill);
      } else {
        Error(w.Column, "a label line takes record=, offset=, length= and fill= only");
        ok = false;
      }
    }
    if (!ok) return;
    // ResolveLabels copies name and fill into a fixed array without another check, so the limit
    // must hold from here on.
    if (label.Name.size() + label.Fill.size() > issue::LabelNameBytes) {
      return Error(label.Column, fmt::format("a label name holds at most {} bytes; \"{}\" has {}",
                                             issue::LabelNameBytes, DisplayBytes(label.Name),
                                             label.Name.size() + label.Fill.size()));
    }
    // Keeps an index and not a pointer, because labels_ may move its elements as it grows. A label
    // with record= waits for nothing.
    if (!label.Record) waiting_.push_back(labels_.size());
    labels_.push_back(std::move(label));
  }

  void ResolveLabels() {
    for (const PendingLabel& label : labels_) {
      auto fail = [&](std::string message) {
        errors_.push_back({script_path_.string(), label.Line, label.Column, std::move(message)});
      };
      if (!label.Record) {
        fail("no record follows this label; put it before the record it names");
        continue;
      }
      const std::int64_t record = *label.Record;
      std::optional<std::int64_t> offset = label.Offset;
      // Record 3 takes its offset from table_[2]. A number outside the table is allowed only
      // together with offset=.
      if (!offset && record >= 1 && record <= static_cast<std::int64_t>(table_.size())) {
        offset = table_[static_cast<std::size_t>(record - 1)];
      }
      if (!offset) {
        fail(fmt::format("record {} is not in this script; give offset= as well", record));
        continue;
      }
      // Bytes 0 to 3 hold the record, 4 to 7 the offset, byte 8 the length, and the name starts at
      // byte 9. The array starts zeroed, so whatever name and fill leave over is 0.
      Byte entry[issue::LabelEntryBytes] = {};
      issue::WriteInt32(entry, static_cast<std::int32_t>(record));
      issue::WriteInt32(entry + 4, static_cast<std::int32_t>(*offset));
      entry[8] =
          static_cast<Byte>(label.Length.value_or(static_cast<std::int64_t>(label.Name.size())));
      std::copy(label.Name.begin(), label.Name.end(), entry + 9);
      std::copy(label.Fill.begin(), label.Fill.end(), entry + 9 + label.Name.size());
      index_.insert(index_.end(), entry, entry + issue::LabelEntryBytes);
    }
  }

  fs::path directory_;
  fs::path root_;  // the tree with every link resolved
  fs::path script_path_;
  int line_ = 0;
  std::vector<SourceError> errors_;
  std::vector<std::string> notes_;
  Bytes script_;
  // One script offset for each entry; record n is at index n - 1.
  std::vector<std::int32_t> table_;
  struct PastEnd {
    std::size_t Entry;   // in table_
    std::int64_t Bytes;  // past the end of the script
  };
  std::vector<PastEnd> past_end_;
  Bytes table_tail_;
  Bytes index_;
  Bytes index_tail_;
  std::vector<PendingLabel> labels_;
  std::vector<std::size_t> waiting_;  // labels naming the next record
};

}  // namespace

std::string FormatSourceError(const SourceError& error) {
  // File names come as the script spells them: never raw to the terminal.
  const std::string file = pc::PrintableText(error.File);
  // Messages can quote words from the script, so they are made printable like the file name.
  const std::string message = pc::PrintableText(error.Message);
  if (error.Line == 0) return fmt::format("{}: error: {}", file, message);
  return fmt::format("{}:{}:{}: error: {}", file, error.Line, error.Column, message);
}

BuildResult BuildIssue(const fs::path& source_directory) {
  return Builder(source_directory).Run();
}

}  // namespace issue_tool
