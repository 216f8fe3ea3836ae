// An issue's files as the reader sees them, in memory: its records through the record table,
// its label entries, and what each record means when played (a menu's choices, a list's
// return label, a goto's label), decoded by the rules of record_rules.h. It reads nothing
// from disk and judges nothing: the tools judge (check), print (show) and write (unpack);
// play_flow.h follows play from record to record.
//
//   const issue::IssueView view(files);
//   const issue::RecordView* r = view.Record(1);     // nullptr past the table
//   if (r && r->Opcode == issue::OpGoto) issue::DecodeGoto(*r);   // "MAINMENU"
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "issue/format.h"
#include "issue/writer.h"

namespace issue {

struct RecordView {
  int Number = 0;             // from 1
  std::int32_t Offset = 0;    // from the record table
  bool HeaderInFile = false;  // the 5 header bytes lie inside the script
  Byte Opcode = 0;
  std::int32_t DeclaredLength = 0;
  std::int64_t ReadBytes = 0;  // what the reader reads after the header
  bool OverBuffer = false;     // a data length above the record buffer
  std::span<const Byte> Data;  // the bytes read, cut at the end of the file

  // The reader runs the record without a runtime error of its reads.
  bool Complete() const {
    return HeaderInFile && !OverBuffer && static_cast<std::int64_t>(Data.size()) == ReadBytes;
  }
};

struct LabelView {
  int Index = 0;  // entry number in the label index, from 1
  LabelEntry Entry;
  std::string Name() const { return std::string(Entry.Name); }
};

// Lines of a text as the reader's text files read them (record_rules.h, ReadTextLine).
std::vector<Bytes> TextLines(std::span<const Byte> text);

// The name a jump to these label bytes looks up: up to the first byte 13, the first 255,
// trailing spaces dropped.
std::string JumpName(std::span<const Byte> bytes);

struct MenuChoice {
  int Line = 0;       // line of the menu text, from 1 (the screen line is 1)
  Byte Key = 0;       // position 1
  std::string Label;  // as the jump looks it up
};

struct MenuView {
  bool HasPicture = false;        // data above 4000 bytes: the first 4000 are the picture
  std::span<const Byte> Picture;  // empty without
  std::span<const Byte> Text;     // the menu text
  Bytes ScreenLine;
  bool WantsPicture = false;        // the screen line is not exactly "NUL"
  std::vector<MenuChoice> Choices;  // every line after the screen line with a key
};

struct ListView {
  bool HasSeparator = false;
  std::span<const Byte> Text;
  std::span<const Byte> ReturnBytes;  // after the separator
  std::string ReturnLabel;            // as the jump looks it up
};

MenuView DecodeMenu(const RecordView& record);
ListView DecodeList(const RecordView& record);
// A goto's label: data bytes 1 to length-1 up to a byte 13, trailing spaces dropped.
std::string DecodeGoto(const RecordView& record);

class IssueView {
 public:
  // Pre: files outlives the view.
  explicit IssueView(const IssueFiles& files);

  const IssueFiles& Files() const { return files_; }
  const std::vector<RecordView>& Records() const { return records_; }
  const std::vector<LabelView>& Labels() const { return labels_; }
  std::size_t TableTailBytes() const { return files_.RecordTable.size() % TableEntryBytes; }
  std::size_t IndexTailBytes() const { return files_.LabelIndex.size() % LabelEntryBytes; }
  const RecordView* Record(std::int64_t number) const;
  // The entry a jump to name finds: the first with that name; nullptr if none.
  const LabelView* Find(std::string_view name) const;

 private:
  const IssueFiles& files_;
  std::vector<RecordView> records_;
  std::vector<LabelView> labels_;
};

}  // namespace issue
