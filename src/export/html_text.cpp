// HTML text helpers; see html_text.h.
#include "export/html_text.h"

#include "pc/cp437.h"

namespace screen_export {

// One pass over the input, so the & of an added reference is not escaped again. Bytes of
// multi-byte characters are 80h or more and match no case.
std::string EscapeHtml(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (const char c : utf8) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

std::string UriComponent(std::string_view utf8) {
  constexpr std::string_view Kept = "-_.!~*'()";
  constexpr std::string_view Hex = "0123456789ABCDEF";
  std::string out;
  for (const char c : utf8) {
    // Unsigned, so that b >> 4 stays within Hex for bytes from 80h: C3h A9h gives %C3%A9.
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
        Kept.find(c) != std::string_view::npos) {
      out += c;
    } else {
      out += '%';
      out += Hex[b >> 4];
      out += Hex[b & 15];
    }
  }
  return out;
}

std::string PlayerLink(std::string_view player_url, std::string_view keys) {
  // Only keys is encoded; player_url goes in as it is, and the result still needs EscapeHtml in an
  // attribute.
  return std::string(player_url) + "#keys=" + UriComponent(keys);
}

std::string Cp437Html(std::span<const pc::Byte> bytes) {
  std::string glyphs;
  // Turned into glyphs first, since it is the resulting text that EscapeHtml works on.
  for (const pc::Byte b : bytes) glyphs += pc::Cp437GlyphUtf8(b);
  return EscapeHtml(glyphs);
}

std::string Base64(std::span<const std::uint8_t> bytes) {
  static constexpr char Alphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::uint32_t a = bytes[i];
    const std::uint32_t b = i + 1 < bytes.size() ? bytes[i + 1] : 0;
    const std::uint32_t c = i + 2 < bytes.size() ? bytes[i + 2] : 0;
    const std::uint32_t triple = (a << 16) | (b << 8) | c;
    out.push_back(Alphabet[(triple >> 18) & 63]);
    out.push_back(Alphabet[(triple >> 12) & 63]);
    // One byte 4Dh gives "TQ==": the missing bytes count as 0, and the characters made only of
    // them become =.
    out.push_back(i + 1 < bytes.size() ? Alphabet[(triple >> 6) & 63] : '=');
    out.push_back(i + 2 < bytes.size() ? Alphabet[triple & 63] : '=');
  }
  return out;
}

}  // namespace screen_export
