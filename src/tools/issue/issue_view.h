// An issue as the reader sees it: its records through the record table, its label entries,
// and what each record means when played (a menu's choices, a list's return label, a goto's
// label), decoded by the reader's own rules. It reads nothing from disk and judges nothing:
// check.h judges, show.h prints, unpack.h writes sources.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "issue/format.h"
#include "issue/writer.h"

namespace issue_tool {

using issue::Byte;
using issue::Bytes;

inline constexpr std::int64_t RecordBufferBytes = 26300;
inline constexpr int MaxRecords = 1632;
inline constexpr int JumpLabelBytes = 30;  // menu choices and list return labels keep 30
inline constexpr int TextLineBytes = 255;
inline constexpr int ListShownBytes = 61;
inline constexpr Byte ListSeparator = 1;
inline constexpr Byte TextEndMark = 26;
inline constexpr std::string_view MainMenuLabel = "MAINMENU";

// The name the tools use for an opcode: "menu", "goto", ... and "op 13" for one without a name.
std::string OpcodeName(Byte opcode);
// The opcode of a name from OpcodeName's table (not "op N").
std::optional<Byte> OpcodeOfName(std::string_view name);

// Records whose data the main loop reads into the record buffer (all but lists, which read it
// themselves into the same buffer, and the two 4000-byte screens).
bool ReadsIntoBuffer(Byte opcode);

struct RecordView {
  int Number = 0;             // from 1
  std::int32_t Offset = 0;    // from the record table
  bool HeaderInFile = false;  // the 5 header bytes lie inside the script
  Byte Opcode = 0;
  std::int32_t DeclaredLength = 0;
  std::int64_t ReadBytes = 0;  // what the reader reads after the header
  bool OverBuffer = false;     // a data length above the record buffer's 26,300 bytes
  std::span<const Byte> Data;  // the bytes read, cut at the end of the file

  bool Complete() const {
    return HeaderInFile && !OverBuffer && static_cast<std::int64_t>(Data.size()) == ReadBytes;
  }
};

struct LabelView {
  int Index = 0;  // entry number in the label index, from 1
  issue::LabelEntry Entry;
  std::string Name() const { return std::string(Entry.Name); }
};

// Lines of a text as the reader's text files read them: CR or CR LF ends a line (a lone LF
// stays in it), byte 26 ends the text, a line keeps its first 255 bytes.
std::vector<Bytes> TextLines(std::span<const Byte> text);

// A label as a jump looks it up: up to the first byte 13, trailing spaces dropped.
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

// Keys a menu's ReadKeyCharacter can hand over: letters come upper-cased, Esc and Enter as
// '^' and '<'; so a lower-case letter, 13 or 27 in position 1 is never chosen.
bool MenuKeyReachable(Byte key);

class IssueView {
 public:
  // Pre: files outlives the view.
  explicit IssueView(const issue::IssueFiles& files);

  const issue::IssueFiles& Files() const { return files_; }
  const std::vector<RecordView>& Records() const { return records_; }
  const std::vector<LabelView>& Labels() const { return labels_; }
  std::size_t TableTailBytes() const { return files_.RecordTable.size() % issue::TableEntryBytes; }
  std::size_t IndexTailBytes() const { return files_.LabelIndex.size() % issue::LabelEntryBytes; }
  const RecordView* Record(std::int64_t number) const;
  // The entry a jump to name finds: the first with that name; nullptr if none.
  const LabelView* Find(std::string_view name) const;

 private:
  const issue::IssueFiles& files_;
  std::vector<RecordView> records_;
  std::vector<LabelView> labels_;
};

}  // namespace issue_tool
