// The format of an issue: the byte layout of its three files and the facts every user of
// them shares (names, sizes, marks, the opcode table). Pure rules over a record's data (jump
// names, list and menu splits, text and colour lines) are in issue/record_rules.h.
//
//   QUENDRAL.DAT  records: opcode (1 byte), data length (signed 32-bit), data
//   QUENDRAL.ND1  record table: signed 32-bit offset of record k at bytes 4(k-1)..4k-1
//   QUENDRAL.NDX  label entries of 29 bytes: record (int32), offset (int32),
//                 name length (1 byte, 0 to 20), name (20 bytes, the rest ignored)
//
// Integers are little-endian two's complement.
//
//   issue::ScriptFileName            the script's file name, as the reader spells it
//   issue::FindOpcode(issue::OpMenu)->Name == "menu"
//   issue::ReadsIntoBuffer(issue::OpList) == false   (a list reads its record itself)
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "pc/dos_files.h"
#include "pc/types.h"

namespace issue {

using Byte = std::uint8_t;

// The three files, as the reader spells their names (looked up ignoring case).
inline constexpr std::string_view ScriptFileName = "QUENDRAL.DAT";
inline constexpr std::string_view RecordTableFileName = "QUENDRAL.ND1";
inline constexpr std::string_view LabelIndexFileName = "QUENDRAL.NDX";
inline constexpr std::array<std::string_view, 3> IssueFileNames = {
    ScriptFileName, RecordTableFileName, LabelIndexFileName};

inline constexpr int HeaderBytes = 5;
inline constexpr int TableEntryBytes = 4;
inline constexpr int LabelEntryBytes = 29;
inline constexpr int LabelNameBytes = 20;
inline constexpr int ScreenBytes = pc::ScreenBytes;
// The record buffer: the most data a record may hand to the buffer.
inline constexpr int RecordBufferBytes = 26300;
// The record table: the most records an issue may have.
inline constexpr int RecordTableEntries = 1632;
// A label to jump to, as menus and lists hold it: its first 30 bytes.
inline constexpr int JumpLabelBytes = 30;
// The program's strings: a text line, a jump name.
inline constexpr int StringBytes = 255;

// The label Home jumps to.
inline constexpr std::string_view MainMenuLabel = "MAINMENU";
// A jump name ends at this byte.
inline constexpr Byte JumpNameEnd = 13;
// A menu's screen line that asks for no picture.
inline constexpr std::string_view NoPictureLine = "NUL";
// A list's data: the text, this byte, the return label.
inline constexpr Byte ListSeparator = 1;
// Text lines: CR (and an LF right behind it) ends a line; this byte ends the text.
inline constexpr Byte LineEnd = 13;
inline constexpr Byte LineFeed = 10;
inline constexpr Byte TextEndMark = pc::TextEndByte;
// Colour lines: this byte and a digit set the colour; a TAB is three spaces; the line ends
// at the line end mark.
inline constexpr Byte ColourCodeMark = 3;
inline constexpr Byte ColourLineTab = 9;
inline constexpr Byte LineEndMark = 14;
inline constexpr std::string_view ColourLineTabText = "   ";
// Foreground colour of each digit "0" to "9".
inline constexpr std::array<int, 10> ColourCodeTable = {7, 11, 8, 9, 14, 10, 2, 1, 15, 12};

enum Opcode : Byte {
  OpHideCursor = 1,
  OpShowCursor = 2,
  OpShowScreen = 3,
  OpClearScreen = 4,
  OpMenu = 5,
  OpGoto = 6,
  OpQuit = 7,
  OpQuitAlt = 8,
  OpShowText = 9,
  OpList = 10,
  OpPause = 11,
  OpWaitKey = 12,
  OpSetHelpScreen = 14,
  OpSetListFrame = 16,
};

// What a record's data holds.
enum class DataKind : Byte {
  None,    // nothing the reader uses
  Screen,  // a 4000-byte screen image
  Text,    // text for the console
  Menu,    // a menu: a picture (over 4000 bytes) and the menu text
  List,    // a list: text, separator, return label
  Goto,    // a label name ended by a byte 13
};

struct OpcodeInfo {
  Byte Opcode = 0;
  std::string_view Name;  // the tools' name of the record kind
  DataKind Data = DataKind::None;
  bool ReadsIntoBuffer = true;  // the main loop reads the data into the record buffer
};

// The opcodes with a name. Every other opcode has no action; its data is read into the
// buffer and not used.
inline constexpr std::array<OpcodeInfo, 15> Opcodes = {{
    {0, "mark", DataKind::None, true},
    {OpHideCursor, "hide-cursor", DataKind::None, true},
    {OpShowCursor, "show-cursor", DataKind::None, true},
    {OpShowScreen, "screen", DataKind::Screen, true},
    {OpClearScreen, "clear", DataKind::None, true},
    {OpMenu, "menu", DataKind::Menu, true},
    {OpGoto, "goto", DataKind::Goto, true},
    {OpQuit, "quit", DataKind::None, true},
    {OpQuitAlt, "quit-alt", DataKind::None, true},
    {OpShowText, "text", DataKind::Text, true},
    {OpList, "list", DataKind::List, false},
    {OpPause, "pause", DataKind::None, true},
    {OpWaitKey, "wait-key", DataKind::None, true},
    {OpSetHelpScreen, "help-screen", DataKind::Screen, false},
    {OpSetListFrame, "list-frame", DataKind::Screen, false},
}};

// The table's entry for an opcode; nullptr for one without a name.
constexpr const OpcodeInfo* FindOpcode(Byte opcode) {
  for (const OpcodeInfo& info : Opcodes) {
    if (info.Opcode == opcode) return &info;
  }
  return nullptr;
}

// The opcode of a name from the table.
constexpr std::optional<Byte> OpcodeOfName(std::string_view name) {
  for (const OpcodeInfo& info : Opcodes) {
    if (info.Name == name) return info.Opcode;
  }
  return std::nullopt;
}

// Whether the main loop reads a record's data into the record buffer before its action
// (all but lists, which read it themselves, and the two screens, read into screen images).
constexpr bool ReadsIntoBuffer(Byte opcode) {
  const OpcodeInfo* info = FindOpcode(opcode);
  return info == nullptr || info->ReadsIntoBuffer;
}

// The records whose data is read as exactly one screen image, whatever their data length.
constexpr bool ReadsScreenImage(Byte opcode) {
  const OpcodeInfo* info = FindOpcode(opcode);
  return info != nullptr && !info->ReadsIntoBuffer && info->Data == DataKind::Screen;
}

// The bytes a record's data read takes after the header: exactly a screen for the screen
// records above, otherwise the data length (none when it is negative).
constexpr std::int64_t DataReadBytes(Byte opcode, std::int32_t data_length) {
  if (ReadsScreenImage(opcode)) return ScreenBytes;
  return data_length < 0 ? 0 : data_length;
}

constexpr std::int32_t ReadInt32(const Byte* p) {
  return static_cast<std::int32_t>(
      static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
      (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24));
}

constexpr void WriteInt32(Byte* p, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  p[0] = static_cast<Byte>(v);
  p[1] = static_cast<Byte>(v >> 8);
  p[2] = static_cast<Byte>(v >> 16);
  p[3] = static_cast<Byte>(v >> 24);
}

struct LabelEntry {
  std::int32_t Record = 0;
  std::int32_t Offset = 0;
  int DeclaredLength = 0;  // the name length byte as stored
  std::string_view Name;   // the bytes that count: at most 20, even if more are declared
};

// Pre: entry holds 29 bytes and outlives the result's Name.
inline LabelEntry DecodeLabelEntry(std::span<const Byte, LabelEntryBytes> entry) {
  LabelEntry result;
  result.Record = ReadInt32(entry.data());
  result.Offset = ReadInt32(entry.data() + 4);
  result.DeclaredLength = entry[8];
  const int length =
      result.DeclaredLength < LabelNameBytes ? result.DeclaredLength : LabelNameBytes;
  result.Name = std::string_view(reinterpret_cast<const char*>(entry.data() + 9),
                                 static_cast<std::size_t>(length));
  return result;
}

}  // namespace issue
