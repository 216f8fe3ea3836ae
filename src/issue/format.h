// The byte layout of an issue's three files, and nothing of playing them:
//
//   QUENDRAL.DAT  records: opcode (1 byte), data length (signed 32-bit), data
//   QUENDRAL.ND1  record table: signed 32-bit offset of record k at bytes 4(k-1)..4k-1
//   QUENDRAL.NDX  label entries of 29 bytes: record (int32), offset (int32),
//                 name length (1 byte, 0 to 20), name (20 bytes, the rest ignored)
//
// Integers are little-endian two's complement.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace issue {

using Byte = std::uint8_t;

inline constexpr int HeaderBytes = 5;
inline constexpr int TableEntryBytes = 4;
inline constexpr int LabelEntryBytes = 29;
inline constexpr int LabelNameBytes = 20;
inline constexpr int ScreenBytes = 4000;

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
