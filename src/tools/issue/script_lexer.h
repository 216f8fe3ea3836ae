// The words of a line of an issue's source script (script.txt): bare words, "quoted strings",
// key=value pairs and :label names, with the column each starts at; and the writing of values
// so that the lexer reads them back as they were.
//
//   :MAINMENU                         -> {Prefix ":", Text "MAINMENU"}
//   menu menus/main.txt picture=x.bin -> {"menu"} {"menus/main.txt"} {Key "picture", "x.bin"}
//   text "Hi\r\n"  # a comment        -> {"text"} {Quoted, "Hi\\r\\n"}
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "issue/format.h"

namespace issue_tool {

struct Word {
  std::string Key;  // "picture" in picture=x.bin, ":" for a label name, else empty
  bool Quoted = false;
  std::string Text;  // a bare word as written, or what stands between the quotes
  int Column = 0;    // from 1, where the word starts
};

struct LexedLine {
  std::vector<Word> Words;
  std::string Error;  // with ErrorColumn when the line cannot be split into words
  int ErrorColumn = 0;
};

LexedLine LexLine(std::string_view line);

// A word for a value: bare when that reads back the same, else quoted with escapes.
std::string WriteValue(std::span<const issue::Byte> bytes);
std::string WriteValue(std::string_view bytes);

std::optional<std::int64_t> ParseInteger(std::string_view text);

}  // namespace issue_tool
