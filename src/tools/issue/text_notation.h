// The text notation of issue sources: code page 437 bytes written as UTF-8 that a person can
// edit, and read back. One byte sequence has one written form, so unpacking and building
// again gives the same bytes.
//
//   bytes  "Hello\r\n" 03 '4' "Big" 0x01     file form (Article)  "Hello\n{yellow}Big\x01\"
//
// Written forms: a line end (LF, or CR LF in the file) is the bytes 13 10; a character with a
// code page 437 glyph is its byte (the glyphs of 1 to 31 and 127 included, so "☺" is 1); TAB
// is 9; escapes: \\ \" \{ \r (13) \n (10) \t (9) \xHH (any byte), and a backslash at a line's
// end joins the next line (no bytes). In article text, {yellow} and the other colour names
// stand for a colour code (byte 3 and a digit) and a literal brace is \{.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "issue/writer.h"

namespace issue_tool {

using issue::Byte;
using issue::Bytes;

enum class TextForm {
  File,     // a text file: line ends are real line ends
  Article,  // a text file of an article: colour codes as {name}
  Quoted,   // one quoted string on a line of the script: every control byte escaped
};

// Bytes in their written form (without the quotes of a Quoted string).
std::string WriteText(std::span<const Byte> bytes, TextForm form);

// Bytes as a quoted string for the script: "..." with escapes.
std::string QuoteBytes(std::span<const Byte> bytes);

// Bytes for a message or a table: printable ASCII and glyphs of 128 to 254 as they are,
// everything else escaped, so no control byte reaches a terminal.
std::string DisplayBytes(std::span<const Byte> bytes);
std::string DisplayBytes(std::string_view bytes);

struct TextError {
  int Line = 0;    // from 1
  int Column = 0;  // from 1, in characters
  std::string Message;
};

struct ReadTextResult {
  Bytes Value;
  std::optional<TextError> Error;
};

// Reads the written form back into bytes. A Quoted text is what stands between the quotes.
ReadTextResult ReadText(std::string_view text, TextForm form);

}  // namespace issue_tool
