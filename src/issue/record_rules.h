// Rules over a record's data, as the reader applies them: pure functions of bytes, no state,
// no heap. The program calls them where its data is already in memory (the record buffer, a
// line just read); the tools call them on an issue's files, so both read a record alike.
//
//   JumpName(data, length)      a goto's label: up to the first byte 13, never the byte at
//                               position length, first 255 kept, trailing spaces dropped
//   SplitList(data)             text | byte 1 | return label (ReturnLabel keeps 30 bytes)
//   SplitMenu(data, length)     picture (over 4000 bytes) | menu text
//   ReadTextLine(reader, line)  the next line of a text, as a text file reads it
//   ReadChoiceLine(line)        a menu line: key at position 1, label from position 3
//   ForEachColourPiece(line, f) a colour line as the console gets it: characters, TABs as
//                               three spaces, colours from byte 3 and a digit, to byte 14
//
// Example: the goto data "MAIN  \r" with length 7 names "MAIN"; the list data
// "Hello\x01BACK" splits into the text "Hello" and the return label "BACK".
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "issue/format.h"
#include "pc/short_string.h"

namespace issue {

// A label as menus and lists hold it.
using JumpLabel = pc::ShortString<JumpLabelBytes>;

// The bytes of data from position 1 up to, not including, the first byte 13, and never the
// byte at position limit or beyond (a limit of 1 or less gives an empty name); the first 255.
pc::String255 ExtractLabel(std::span<const Byte> data, std::int32_t limit);
// The name a jump looks up: ExtractLabel with the trailing spaces dropped.
pc::String255 JumpName(std::span<const Byte> data, std::int32_t limit);
// The name a jump to a placed label looks up (the label, a byte 13 behind it).
pc::String255 JumpNameOf(std::span<const Byte> label);

struct ListSplit {
  std::span<const Byte> Text;  // up to the first separator; all of it without one
  bool HasSeparator = false;
  std::span<const Byte> ReturnBytes;  // every byte behind the separator
  JumpLabel ReturnLabel;              // their first 30
};
// Pre: data is the list record's data (its length's bytes, none for a negative length).
ListSplit SplitList(std::span<const Byte> data);

struct MenuSplit {
  bool HasPicture = false;        // a data length over 4000: the first 4000 bytes are a picture
  std::span<const Byte> Picture;  // empty without one
  std::span<const Byte> Text;     // the menu text
};
// Pre: data is the bytes read for the record (data_length of them, fewer at a file's end).
MenuSplit SplitMenu(std::span<const Byte> data, std::int32_t data_length);

// A text in memory read line by line, by the text files' line rule.
struct TextReader {
  std::span<const Byte> Text;
  std::size_t Position = 0;
};
// The next line (empty at the end of the text).
void ReadTextLine(TextReader& reader, pc::String255& line);
// True when the next byte ends the text or there is none.
bool TextAtEnd(const TextReader& reader);

// The menu text's first line asks for a picture unless it is exactly "NUL".
bool WantsPicture(std::span<const Byte> screen_line);

struct ChoiceLine {
  bool HasKey = false;  // an empty line has no key and is never chosen
  Byte Key = 0;
  JumpLabel Label;  // positions 3 to the end, the first 30
};
ChoiceLine ReadChoiceLine(std::span<const Byte> line);

// One step of a colour line.
struct ColourPiece {
  enum class Kind : Byte { Character, Tab, Colour };
  Kind What = Kind::Character;
  Byte Character = 0;  // Kind::Character
  int Colour = 0;      // Kind::Colour: the foreground colour of the code's digit
};

// The colour code's digit as a foreground colour; -1 for a byte that is not a digit.
constexpr int ColourOfDigit(Byte digit) {
  return digit >= '0' && digit <= '9' ? ColourCodeTable[digit - '0'] : -1;
}

// Hands each step of a colour line to visit, from its first byte up to the line end mark
// that the scan lands on (the mark is tested only after a step, so a 14 at the start is a
// character and one behind a byte 3 is the code's second byte). The line never reads past
// its span: its end counts as the mark.
template <typename Visit>
void ForEachColourPiece(std::span<const Byte> line, Visit&& visit) {
  std::size_t i = 0;
  while (i < line.size()) {
    const Byte b = line[i];
    if (b == ColourCodeMark) {
      if (i + 1 < line.size()) {
        const int colour = ColourOfDigit(line[i + 1]);
        if (colour >= 0) visit(ColourPiece{ColourPiece::Kind::Colour, 0, colour});
      }
      i += 2;
    } else if (b == ColourLineTab) {
      visit(ColourPiece{ColourPiece::Kind::Tab, b, 0});
      ++i;
    } else {
      visit(ColourPiece{ColourPiece::Kind::Character, b, 0});
      ++i;
    }
    if (i < line.size() && line[i] == LineEndMark) return;
  }
}

}  // namespace issue
