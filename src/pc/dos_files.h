// DOS file services over the volume that holds the DOS current directory: files of
// records addressed in units, text files read by lines, create, erase and the directory
// search. Names are DOS names: looked up ignoring case (an exact match wins), at most 79
// characters, no path. Every operation returns 0 or a DOS error number; the caller
// decides what a failure means.
//
// Reads go through a buffer of their own, so a file read in small units (a 29-byte
// label entry) costs one system call per buffer, not per unit; a file read on and on from
// one place (a label search through a large index) is read ahead in large blocks, and a
// read that its buffer holds takes no call at all.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pc/short_string.h"
#include "pc/types.h"
#include "pc/volume.h"

namespace pc {

struct DosState {
  std::shared_ptr<Volume> CurrentDirectory;
  // The names of the program's temporary files: a file of one of these names is never
  // opened while it has other hard links (error 5), so nothing is written or read through
  // a link planted in a directory that others may write.
  std::vector<std::string> TemporaryFiles;
};

inline constexpr int DosNameLimit = 79;
inline constexpr std::size_t FileBufferSize = 16384;
inline constexpr std::size_t ReadAheadBytes = std::size_t{1} << 20;

struct DosFile {
  std::shared_ptr<Volume> Owner;  // the volume the open file lives on
  int Handle = -1;
  std::int32_t UnitSize = 1;
  std::int64_t Position = 0;  // in bytes; negative counts as beyond the end
  std::int64_t Size = 0;      // in bytes, as we know it: nobody else writes our files
  enum class BufferMode { Empty, Reading, Writing } Mode = BufferMode::Empty;
  std::int64_t BufferStart = 0;
  std::size_t BufferLength = 0;
  std::array<Byte, FileBufferSize> Buffer{};  // writes, and reads until they run on
  // Reading: the bytes from BufferStart, in Buffer or in ReadAhead.
  const Byte* ReadData = Buffer.data();
  // The positions a read may take from ReadData without a call: from ReadStart
  // (= BufferStart) up to ReadEnd. ReadEnd is -1 while the buffer holds no bytes read, so
  // that no read, not even an empty one, takes them.
  std::int64_t ReadStart = 0;
  std::int64_t ReadEnd = -1;
  // After two refills in a row that carried on where the last one ended, reads fill
  // this block of ReadAheadBytes instead (given back at the close).
  int RunningRefills = 0;
  std::unique_ptr<Byte[]> ReadAhead;

  DosFile() = default;
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;
  ~DosFile();  // a file left open by a program that ended is closed here

  bool IsOpen() const { return Owner != nullptr; }
};

// Opens an existing file for reading and writing (access code 2): a read-only file, a
// directory, a symbolic link or a read-only file system give error 5. An open file is
// closed first.
int DosReset(DosFile& file, std::string_view name, std::int32_t unit_size);
// Opens an existing file for reading only (text files); a symbolic link gives error 5.
int DosResetReadOnly(DosFile& file, std::string_view name);
// Creates a file, or empties the existing one; never through a symbolic link (error 5).
int DosRewrite(DosFile& file, std::string_view name, std::int32_t unit_size);
// Reads exactly dest.size() bytes at the position; fewer is error 100.
int DosReadFromVolume(DosFile& file, std::span<Byte> dest);
namespace detail {
// Where the read buffer holds the count bytes at the position: moves past them and gives
// their first; nullptr when it does not hold them all (nothing moves).
inline const Byte* TakeBuffered(DosFile& file, std::size_t count) {
  const std::int64_t position = file.Position;
  const auto length = static_cast<std::int64_t>(count);
  // No overflow: ReadEnd is at least -1, and a read is far shorter than 2^63 bytes.
  if (position < file.ReadStart || position > file.ReadEnd - length) [[unlikely]] {
    return nullptr;
  }
  file.Position = position + length;
  return file.ReadData + (position - file.ReadStart);
}
}  // namespace detail

inline int DosRead(DosFile& file, std::span<Byte> dest) {
  if (const Byte* held = detail::TakeBuffered(file, dest.size())) {
    std::memcpy(dest.data(), held, dest.size());
    return 0;
  }
  return DosReadFromVolume(file, dest);
}
// The same for a record of a fixed size (a record table entry, a header).
template <std::size_t N>
inline int DosRead(DosFile& file, std::array<Byte, N>& dest) {
  if (const Byte* held = detail::TakeBuffered(file, N)) {
    std::memcpy(dest.data(), held, N);
    return 0;
  }
  return DosReadFromVolume(file, dest);
}
// Reads a record of a fixed size as DosRead does, without copying it where the read buffer
// holds it: bytes is set to the record's first byte, in the buffer or in scratch (which the
// read fills otherwise). Pre: the record is used before the next operation on the file.
template <std::size_t N>
inline int DosReadInPlace(DosFile& file, std::array<Byte, N>& scratch, const Byte*& bytes) {
  if (const Byte* held = detail::TakeBuffered(file, N)) {
    bytes = held;
    return 0;
  }
  bytes = scratch.data();
  return DosReadFromVolume(file, scratch);
}
// Writes all bytes at the position; fewer is error 101.
int DosWrite(DosFile& file, std::span<const Byte> bytes);
// Moves to a unit; beyond the end is no error, the next read fails.
int DosSeek(DosFile& file, std::int64_t unit);
// The position is at or past the end, compared in bytes.
inline bool DosEof(const DosFile& file) {
  // Unsigned: a negative position is a huge one (Size is never negative).
  return static_cast<std::uint64_t>(file.Position) >= static_cast<std::uint64_t>(file.Size);
}
int DosClose(DosFile& file);

// Interrupt 21h function 41h.
int DosErase(std::string_view name);
// Interrupt 21h function 4Eh: 0 when an entry of that name matches the attribute mask.
// Wildcards are not patterns: "?" and "*" are taken literally.
int DosFindFirst(std::string_view name, Byte attribute_mask);
// DosFindFirst of each name (answers[i] for names[i]; the spans are of one size), with one
// look at the directory for all the names not found as spelt.
void DosFindEach(std::span<const std::string_view> names, Byte attribute_mask,
                 std::span<int> answers);

// The byte that ends a text file's text (Ctrl-Z), wherever it stands.
inline constexpr Byte TextEndByte = 26;

// The line rule of text files, over any source of bytes (a file's buffer, bytes in
// memory): peek() is the next byte or nullopt at the end, advance() moves past it. Reads
// one line into line; at the end of the text the line is empty and nothing moves.
template <typename Peek, typename Advance>
void ScanTextLine(Peek peek, Advance advance, String255& line) {
  line.Clear();
  while (true) {
    const std::optional<Byte> b = peek();
    if (!b || *b == TextEndByte) return;  // the end of the text stays where it is
    advance();
    if (*b == 13) {
      const std::optional<Byte> lf = peek();
      if (lf && *lf == 10) advance();
      return;
    }
    line.Append(*b);  // bytes past the 255th are skipped up to the line end
  }
}

// The end-of-text test, given the next byte: true when it is the end byte or there is none.
constexpr bool IsTextEnd(std::optional<Byte> next) {
  return !next || *next == TextEndByte;
}

// A text file, read by lines: a line ends at 13 (a 10 right behind it belongs to the
// line end), a byte 26 or the end of the file ends the text, a line keeps its first 255
// bytes, a read at the end yields an empty line.
struct TextFile {
  DosFile File;
};

// Opens for reading from the first line; an open text file starts again.
int TextReset(TextFile& text, std::string_view name);
int TextReadLine(TextFile& text, String255& line);
// True when the next byte is 26 or there is none.
bool TextEof(TextFile& text);
int TextClose(TextFile& text);

}  // namespace pc
