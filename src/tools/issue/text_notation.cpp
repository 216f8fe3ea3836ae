// Writing and reading the text notation; see text_notation.h for the forms.
#include "tools/issue/text_notation.h"

#include <fmt/format.h>
#include <array>
#include <unordered_map>

#include "pc/cp437.h"

namespace issue_tool {
namespace {

// In an article this byte followed by a digit from '0' to '9' is a colour code.
constexpr Byte ColourMark = 3;
// The position in the table is the digit of the code: "blue" is at index 3, so {blue} stands for
// the bytes 3 and '3'. WriteText and ReadText both use this order, and changing it would change
// the colours of existing sources.
constexpr std::array<std::string_view, 10> ColourNames = {
    "grey",  "cyan",       "dark-grey", "blue",  "yellow",
    "green", "dark-green", "dark-blue", "white", "red"};

// Bytes that act or end a text where they stand (NUL, bell, backspace, end of text) and
// those whose glyph is a blank (NUL, 255): always escaped.
bool AlwaysEscaped(Byte b) {
  return b == 0 || b == 7 || b == 8 || b == 26 || b == 255;
}

// The reverse of the code page table, for ReadText. It is built at the first call and kept.
const std::unordered_map<char32_t, Byte>& GlyphBytes() {
  static const std::unordered_map<char32_t, Byte> map = [] {
    std::unordered_map<char32_t, Byte> m;
    // Bytes 0 and 255 are left out because their glyph is blank. WriteText writes them as \x
    // escapes, so ReadText needs no glyph for them.
    for (int b = 1; b < 255; ++b) {
      const char32_t glyph = pc::Cp437Glyph[static_cast<std::size_t>(b)];
      // emplace keeps the first entry, so if several bytes shared a glyph the lowest would be the
      // one read back.
      if (glyph != U' ') m.emplace(glyph, static_cast<Byte>(b));
    }
    // A space always reads as byte 32.
    m[U' '] = 32;
    return m;
  }();
  return map;
}

// One code point of UTF-8 at text[i]; advances i. Returns nullopt for a malformed sequence.
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& i) {
  // Needs i < text.size(). On failure i stays where it was, at the start of the bad sequence.
  const auto lead = static_cast<unsigned char>(text[i]);
  int extra = 0;
  char32_t cp = 0;
  if (lead < 0x80) {
    ++i;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    cp = lead & 0x1Fu;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    cp = lead & 0x0Fu;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    cp = lead & 0x07u;
  } else {
    return std::nullopt;
  }
  // i + extra is the index of the last byte of the sequence, so it must lie inside the text. A
  // three-byte lead as the last byte of the text fails here before anything beyond it is read.
  if (i + static_cast<std::size_t>(extra) >= text.size()) return std::nullopt;
  for (int k = 1; k <= extra; ++k) {
    const auto c = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
    if ((c & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (c & 0x3Fu);
  }
  // The least value that needs each length, indexed by the number of extra bytes. C0 80 decodes to
  // 0, below 0x80, and is refused as overlong; surrogates and values above 10FFFF are refused as
  // well.
  constexpr std::array<char32_t, 4> Least = {0, 0x80, 0x800, 0x10000};
  if (cp < Least[static_cast<std::size_t>(extra)] || cp > 0x10FFFF ||
      (cp >= 0xD800 && cp <= 0xDFFF)) {
    return std::nullopt;
  }
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

// Returns -1 for a character that is no hex digit; ReadText uses the same value for a missing one.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Gives both number and glyph for error messages, such as U+20AC '€'.
std::string CodePointName(char32_t cp) {
  std::string glyph;
  pc::AppendUtf8(glyph, cp);
  return fmt::format("U+{:04X} '{}'", static_cast<std::uint32_t>(cp), glyph);
}

}  // namespace

// The reverse of ReadText for the same form. The order of the branches matters: pairs come before
// single bytes, and characters that need an escape before the printable range.
std::string WriteText(std::span<const Byte> bytes, TextForm form) {
  std::string out;
  bool ends_with_line_end = false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const Byte b = bytes[i];
    const bool has_next = i + 1 < bytes.size();
    // Reset for each byte, so after the loop it tells whether the text's last bytes were a CR LF
    // pair.
    ends_with_line_end = false;
    // Only the pair becomes a real line end. A lone CR or LF is written as \r or \n, so that it is
    // not read back as a pair.
    if (form != TextForm::Quoted && b == 13 && has_next && bytes[i + 1] == 10) {
      out += '\n';
      ++i;
      ends_with_line_end = true;
    } else if (form == TextForm::Article && b == ColourMark && has_next && bytes[i + 1] >= '0' &&
               bytes[i + 1] <= '9') {
      out += fmt::format("{{{}}}", ColourNames[static_cast<std::size_t>(bytes[i + 1] - '0')]);
      ++i;
    } else if (b == '\\') {
      out += "\\\\";
    } else if (b == '"' && form == TextForm::Quoted) {
      out += "\\\"";
    } else if (b == '{' && form == TextForm::Article) {
      out += "\\{";
    } else if (b == 13) {
      out += "\\r";
    } else if (b == 10) {
      out += "\\n";
    } else if (b == 9) {
      // A tab may stand as itself in a file but is made visible in a quoted string.
      out += form == TextForm::Quoted ? "\\t" : "\t";
    } else if (b >= 32 && b <= 126) {
      out += static_cast<char>(b);
    } else if (AlwaysEscaped(b) || (form == TextForm::Article && b == ColourMark) ||
               (form == TextForm::Quoted && (b < 32 || b == 127))) {
      // In an article, a byte 3 that marks no colour code is written \x03.
      out += fmt::format("\\x{:02X}", b);
    } else {
      // The remaining bytes are written as their glyph, byte 130 as é, and ReadText finds the byte
      // again through GlyphBytes.
      out += pc::Cp437GlyphUtf8(b);
    }
  }
  if (form != TextForm::Quoted && !bytes.empty() && !ends_with_line_end) out += "\\\n";
  return out;
}

std::string QuoteBytes(std::span<const Byte> bytes) {
  return '"' + WriteText(bytes, TextForm::Quoted) + '"';
}

// Has the escapes of a quoted string, including the one for the quote, but no quotes around it.
std::string DisplayBytes(std::span<const Byte> bytes) {
  return WriteText(bytes, TextForm::Quoted);
}

std::string DisplayBytes(std::string_view bytes) {
  return DisplayBytes(std::span(reinterpret_cast<const Byte*>(bytes.data()), bytes.size()));
}

ReadTextResult ReadText(std::string_view text, TextForm form) {
  ReadTextResult result;
  int line = 1;
  int column = 1;
  // Uses the line being read at the time of the call and drops the bytes collected so far, so a
  // failed result carries no partial value.
  auto fail = [&](int at_column, std::string message) {
    result.Error = TextError{line, at_column, std::move(message)};
    result.Value.clear();
    return result;
  };
  std::size_t i = 0;
  // A line end at text[at]: LF, or CR LF. Returns its length, 0 if none.
  auto line_end_at = [&text](std::size_t at) -> std::size_t {
    if (at < text.size() && text[at] == '\n') return 1;
    if (at + 1 < text.size() && text[at] == '\r' && text[at + 1] == '\n') return 2;
    return 0;
  };
  while (i < text.size()) {
    const int start_column = column;
    // Line ends are taken before code points. LF and CR LF both give the bytes 13 and 10, so the
    // line ends an editor saves do not change the result.
    if (const std::size_t n = line_end_at(i); n != 0) {
      if (form == TextForm::Quoted) return fail(start_column, "a line end inside a quoted string");
      result.Value.push_back(13);
      result.Value.push_back(10);
      i += n;
      ++line;
      column = 1;
      continue;
    }
    const auto cp = NextCodePoint(text, i);
    if (!cp) return fail(start_column, "not UTF-8: the file must be saved as UTF-8");
    // Columns count code points, not bytes, so é moves the column by one.
    ++column;
    if (*cp == U'\\') {
      if (i >= text.size()) return fail(start_column, "a backslash ends the text; write \\\\");
      // In a quoted string lines cannot be joined, so the line end falls through to the switch and
      // is refused as an unknown escape.
      if (const std::size_t n = line_end_at(i); n != 0 && form != TextForm::Quoted) {
        i += n;  // joined lines: no bytes
        ++line;
        column = 1;
        continue;
      }
      const char e = text[i++];
      ++column;
      switch (e) {
        case '\\':
        case '"':
        case '{':
          result.Value.push_back(static_cast<Byte>(e));
          break;
        case 'r':
          result.Value.push_back(13);
          break;
        case 'n':
          result.Value.push_back(10);
          break;
        case 't':
          result.Value.push_back(9);
          break;
        case 'x': {
          // The bounds are tested before each read. For \x1A the digits are 1 and 10, which gives
          // 1 * 16 + 10 = 26.
          const int high = i < text.size() ? HexValue(text[i]) : -1;
          const int low = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
          if (high < 0 || low < 0) return fail(start_column, "\\x needs two hex digits (\\x1A)");
          result.Value.push_back(static_cast<Byte>(high * 16 + low));
          i += 2;
          column += 2;
          break;
        }
        default:
          return fail(start_column,
                      fmt::format("unknown escape \\{} (use \\\\ \\\" \\{{ \\r \\n \\t \\xHH)",
                                  DisplayBytes(std::string_view(&e, 1))));
      }
      continue;
    }
    if (*cp == U'{' && form == TextForm::Article) {
      // i is already past the opening brace. Without a closing one the name is empty and matches
      // no colour, so the error below returns before close is used.
      const std::size_t close = text.find('}', i);
      const std::string_view name =
          close == std::string_view::npos ? std::string_view() : text.substr(i, close - i);
      int code = -1;
      for (std::size_t k = 0; k < ColourNames.size(); ++k) {
        if (ColourNames[k] == name) code = static_cast<int>(k);
      }
      if (code < 0) {
        return fail(start_column,
                    "a brace starts a colour code: {grey} {cyan} {dark-grey} {blue} {yellow} "
                    "{green} {dark-green} {dark-blue} {white} {red}; write \\{ for a brace");
      }
      result.Value.push_back(ColourMark);
      result.Value.push_back(static_cast<Byte>('0' + code));
      // The opening brace has been counted above; this adds the name and the closing brace. {blue}
      // takes 1 + 4 + 1 = 6 columns.
      column += static_cast<int>(name.size()) + 1;
      i = close + 1;
      continue;
    }
    if (*cp == U'\t') {
      result.Value.push_back(9);
      continue;
    }
    // A CR followed by LF was taken as a line end above, so one that gets here stands alone.
    if (*cp == U'\r') return fail(start_column, "a carriage return without a line feed; write \\r");
    if (*cp < 32 || *cp == 127) {
      return fail(start_column,
                  fmt::format("control character U+{:04X} cannot stand as itself; write \\x{:02X}",
                              static_cast<std::uint32_t>(*cp), static_cast<std::uint32_t>(*cp)));
    }
    const auto& glyphs = GlyphBytes();
    const auto found = glyphs.find(*cp);
    if (found == glyphs.end()) {
      return fail(start_column, CodePointName(*cp) + " has no code page 437 form");
    }
    result.Value.push_back(found->second);
  }
  return result;
}

}  // namespace issue_tool
