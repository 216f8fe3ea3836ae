#include "frontends/terminal/glyph_encoding.h"

#include <iconv.h>

#include <algorithm>
#include <string_view>

#include "pc/cp437.h"
#include "pc/types.h"

namespace terminal {
namespace {

std::string Upper(std::string_view name) {
  std::string upper(name);
  // Only a to z change, whatever the C locale is: "de_DE.utf8" becomes "DE_DE.UTF8".
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
  return upper;
}

bool NamesUtf8(std::string_view name) {
  const std::string upper = Upper(name);
  return upper.find("UTF-8") != std::string::npos || upper.find("UTF8") != std::string::npos;
}

// A byte a terminal may take as (part of) a control: C0, DEL, C1.
bool IsControlByte(unsigned char b) {
  return b < 0x20 || b == 0x7F || (b >= 0x80 && b <= 0x9F);
}

// Owns one iconv descriptor, closed once in the destructor, hence no copying. Check Usable before
// Convert, since iconv_open may not know the set.
class Converter {
 public:
  explicit Converter(const char* charset) : cd_(iconv_open(charset, "UTF-8")) {}
  ~Converter() {
    if (Usable()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool Usable() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // The glyph in the character set, or "" when the set lacks it.
  std::string Convert(std::string_view utf8) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // a fresh shift state
    std::string in(utf8);
    std::array<char, 16> out{};
    char* in_at = in.data();
    std::size_t in_left = in.size();
    char* out_at = out.data();
    std::size_t out_left = out.size();
    // The last call flushes the shift state, so a stateful set adds its closing sequence to the
    // same result.
    if (iconv(cd_, &in_at, &in_left, &out_at, &out_left) == static_cast<std::size_t>(-1) ||
        in_left != 0 ||
        iconv(cd_, nullptr, nullptr, &out_at, &out_left) == static_cast<std::size_t>(-1)) {
      return {};
    }
    std::string converted(out.data(), static_cast<std::size_t>(out_at - out.data()));
    const bool clean =
        !converted.empty() && std::none_of(converted.begin(), converted.end(), [](char c) {
          return IsControlByte(static_cast<unsigned char>(c));
        });
    return clean ? converted : std::string();
  }

 private:
  iconv_t cd_;
};

}  // namespace

bool LocaleSpeaksUtf8(const char* codeset, const char* lc_all, const char* lc_ctype,
                      const char* lang) {
  if (codeset != nullptr && NamesUtf8(codeset)) return true;
  // The first name that is set decides, even when it says no: LC_ALL "C" with LANG "de_DE.UTF-8"
  // gives false.
  for (const char* name : {lc_all, lc_ctype, lang}) {
    if (name != nullptr && name[0] != '\0') return NamesUtf8(name);
  }
  return false;
}

bool CharsetIsAscii(const char* charset) {
  const std::string upper = Upper(charset);
  return upper == "ANSI_X3.4-1968" || upper == "ASCII" || upper == "US-ASCII";
}

std::array<std::optional<pc::Byte>, 128> TypedBytesFrom(const char* charset) {
  std::array<std::optional<pc::Byte>, 128> table{};
  if (CharsetIsAscii(charset)) return table;
  // Naming the byte order keeps iconv from putting a byte order mark before the character.
  const iconv_t cd = iconv_open("UTF-32LE", charset);
  if (cd == reinterpret_cast<iconv_t>(-1)) return table;
  for (std::size_t i = 0; i < table.size(); ++i) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char in = static_cast<char>(0x80 + i);
    std::array<unsigned char, 8> out{};
    char* in_at = &in;
    std::size_t in_left = 1;
    char* out_at = reinterpret_cast<char*>(out.data());
    std::size_t out_left = out.size();
    // Exactly one code point must come out; a byte that only begins a multibyte character fails
    // here and its entry stays empty.
    if (iconv(cd, &in_at, &in_left, &out_at, &out_left) == static_cast<std::size_t>(-1) ||
        out.size() - out_left != 4) {
      continue;
    }
    // Lowest byte first: E9 00 00 00 gives U+00E9.
    const char32_t ch =
        out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<char32_t>(out[3]) << 24);
    if (const auto typed = pc::Cp437ByteForTyped(ch)) table[i] = *typed;
  }
  iconv_close(cd);
  return table;
}

GlyphTable Utf8Glyphs() {
  GlyphTable table;
  for (std::size_t b = 0; b < table.size(); ++b) {
    table[b] = pc::Cp437GlyphUtf8(static_cast<pc::Byte>(b));
  }
  return table;
}

GlyphTable GlyphsFor(const char* charset) {
  GlyphTable table;
  std::optional<Converter> converter;  // none for ASCII: it has no glyph beyond its own
  if (!CharsetIsAscii(charset)) converter.emplace(charset);
  for (std::size_t b = 0; b < table.size(); ++b) {
    const auto byte = static_cast<pc::Byte>(b);
    const char32_t glyph = pc::Cp437Glyph[b];
    // The test is on the glyph, not the byte: bytes below 20h have picture glyphs and need
    // converting.
    if (glyph >= 0x20 && glyph < 0x7F) {
      table[b] = std::string(1, static_cast<char>(glyph));  // ASCII is every set's own
      continue;
    }
    if (converter && converter->Usable()) table[b] = converter->Convert(pc::Cp437GlyphUtf8(byte));
    // Still empty when there is no converter, iconv refused the set, or the set lacks the glyph.
    if (table[b].empty()) table[b] = std::string(1, pc::Cp437AsciiStandIn(byte));
  }
  return table;
}

}  // namespace terminal
