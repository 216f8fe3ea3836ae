// DOS file services over the volume that holds the DOS current directory: files of
// records addressed in units, text files read by lines, create, erase and the directory
// search. Names are DOS names: looked up ignoring case (an exact match wins), at most 79
// characters, no path. Every operation returns 0 or a DOS error number; the caller
// decides what a failure means.
//
// Reads go through a buffer of their own, so a file read in small units (a 29-byte
// label entry) costs one system call per buffer, not per unit.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "pc/short_string.h"
#include "pc/types.h"
#include "pc/volume.h"

namespace pc {

struct DosState {
  std::shared_ptr<Volume> CurrentDirectory;
};

inline constexpr int DosNameLimit = 79;
inline constexpr std::size_t FileBufferSize = 16384;

struct DosFile {
  std::shared_ptr<Volume> Owner;  // the volume the open file lives on
  int Handle = -1;
  std::int32_t UnitSize = 1;
  std::int64_t Position = 0;  // in bytes; negative counts as beyond the end
  std::int64_t Size = 0;      // in bytes, as we know it: nobody else writes our files
  enum class BufferMode { Empty, Reading, Writing } Mode = BufferMode::Empty;
  std::int64_t BufferStart = 0;
  std::size_t BufferLength = 0;
  std::array<Byte, FileBufferSize> Buffer{};

  DosFile() = default;
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;
  ~DosFile();  // a file left open by a program that ended is closed here

  bool IsOpen() const { return Owner != nullptr; }
};

// Opens an existing file for reading and writing (access code 2): a read-only file, a
// directory or a read-only file system give error 5. An open file is closed first.
int DosReset(DosFile& file, std::string_view name, std::int32_t unit_size);
// Opens an existing file for reading only (text files).
int DosResetReadOnly(DosFile& file, std::string_view name);
// Creates a file, or empties the existing one; never through a symbolic link (error 5).
int DosRewrite(DosFile& file, std::string_view name, std::int32_t unit_size);
// Reads exactly dest.size() bytes at the position; fewer is error 100.
int DosRead(DosFile& file, std::span<Byte> dest);
// Writes all bytes at the position; fewer is error 101.
int DosWrite(DosFile& file, std::span<const Byte> bytes);
// Moves to a unit; beyond the end is no error, the next read fails.
int DosSeek(DosFile& file, std::int64_t unit);
// The position is at or past the end, compared in bytes.
bool DosEof(const DosFile& file);
int DosClose(DosFile& file);

// Interrupt 21h function 41h.
int DosErase(std::string_view name);
// Interrupt 21h function 4Eh: 0 when an entry of that name matches the attribute mask.
// Wildcards are not patterns: "?" and "*" are taken literally.
int DosFindFirst(std::string_view name, Byte attribute_mask);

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
