// Splitting script lines into words; see script_lexer.h.
#include "tools/issue/script_lexer.h"

#include <charconv>

#include "tools/issue/text_notation.h"

namespace issue_tool {
namespace {

// Splits one script line into words in a single pass from left to right, and writes values in a
// form that pass reads back as one word. The lexer stops at the first fault, but the words found
// before it stay in the result, so look at Error first. Escapes between quotes are stepped over,
// not decoded.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

// Characters a bare value may hold and still read back as itself.
bool BareSafe(char c) {
  // '#', ':', '=', '"' and the backslash are left out: bare, ab=c would read back as key ab with
  // value c.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("_-.$!%&*+/?@^~'<>|,;()[]").find(c) != std::string_view::npos;
}

bool KeyChar(char c) {
  return (c >= 'a' && c <= 'z') || c == '-';
}

}  // namespace

LexedLine LexLine(std::string_view line) {
  LexedLine lexed;
  // Columns count characters, as editors show them.
  auto column = [line](std::size_t at) {
    int n = 1;
    for (std::size_t k = 0; k < at && k < line.size(); ++k) {
      // UTF-8 continuation bytes (10xxxxxx) are not counted, so a two-byte letter moves the column
      // by one.
      n += (static_cast<unsigned char>(line[k]) & 0xC0) != 0x80 ? 1 : 0;
    }
    return n;
  };
  std::size_t i = 0;
  while (true) {
    while (i < line.size() && IsSpace(line[i])) ++i;
    // '#' opens a comment only where a word would start; in a#b it belongs to the word.
    if (i >= line.size() || line[i] == '#') break;
    Word word;
    word.Column = column(i);
    if (line[i] == ':') {
      word.Key = ":";
      ++i;
    } else {
      std::size_t k = i;
      while (k < line.size() && KeyChar(line[k])) ++k;
      // Without '=' right after the letters, i stays put and the same characters are read again as
      // the value.
      if (k > i && k < line.size() && line[k] == '=') {
        word.Key = std::string(line.substr(i, k - i));
        i = k + 1;
      }
    }
    if (i < line.size() && line[i] == '"') {
      word.Quoted = true;
      // A backslash takes the next character with it, so "a\"b" ends at the last quote.
      const std::size_t start = ++i;
      while (i < line.size() && line[i] != '"') i += line[i] == '\\' && i + 1 < line.size() ? 2 : 1;
      if (i >= line.size()) {
        lexed.Error = "a quoted string without its closing quote";
        lexed.ErrorColumn = column(start - 1);
        return lexed;
      }
      word.Text = std::string(line.substr(start, i - start));
      ++i;
      if (i < line.size() && !IsSpace(line[i])) {
        lexed.Error = "a space must follow a quoted string";
        lexed.ErrorColumn = column(i);
        return lexed;
      }
    } else {
      const std::size_t start = i;
      while (i < line.size() && !IsSpace(line[i])) {
        if (line[i] == '"') {
          lexed.Error = "a quote inside a word; quote the whole value";
          lexed.ErrorColumn = column(i);
          return lexed;
        }
        ++i;
      }
      word.Text = std::string(line.substr(start, i - start));
    }
    lexed.Words.push_back(std::move(word));
  }
  return lexed;
}

std::string WriteValue(std::span<const issue::Byte> bytes) {
  // An empty value is quoted, since bare it would be no word at all.
  bool bare = !bytes.empty();
  for (const issue::Byte b : bytes) bare = bare && BareSafe(static_cast<char>(b));
  if (bare) return std::string(bytes.begin(), bytes.end());
  return QuoteBytes(bytes);
}

std::string WriteValue(std::string_view bytes) {
  return WriteValue(std::span(reinterpret_cast<const issue::Byte*>(bytes.data()), bytes.size()));
}

std::optional<std::int64_t> ParseInteger(std::string_view text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // ptr short of end refuses 12x; ec refuses values beyond 64 bits.
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

}  // namespace issue_tool
