/*
 * Walks text as UTF-8, one sequence at a time, and stops at the start of the first sequence that
 * is malformed or encodes a barred control. The fault message is built from that offset.
 */
#include "clean_text.h"

#include <fmt/format.h>

#include <cstdint>

namespace quendral_fuzz {

std::size_t FirstUncleanByte(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      if ((b < 0x20 && b != '\n' && b != '\t') || b == 0x7F) return i;
      ++i;
      continue;
    }
    // Lead bytes 0xF5 and above fall through to length 3, which the next line rejects.
    const std::size_t length = b >= 0xF0 && b < 0xF5 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
    if (length == 0 || (length == 3 && b >= 0xF0) || i + length > text.size()) return i;
    // Keeps the lead byte's payload bits: E2 82 AC starts as 0x2, becomes 0x82, then 0x20AC.
    std::uint32_t code = b & (0xFF >> (length + 1));
    for (std::size_t k = 1; k < length; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80) return i;
      code = (code << 6) | (c & 0x3F);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || (code >= 0x80 && code < 0xA0) || (code >= 0xD800 && code < 0xE000) ||
        code > 0x10FFFF) {
      return i;
    }
    i += length;
  }
  return std::string_view::npos;
}

std::optional<std::string> Unclean(std::string_view what, std::string_view text) {
  const std::size_t at = FirstUncleanByte(text);
  if (at == std::string_view::npos) return std::nullopt;
  std::string context;
  // Shows up to 40 bytes before the fault, escaped so that the report itself stays printable
  // ASCII.
  for (unsigned char c : text.substr(at > 40 ? at - 40 : 0, 80)) {
    context +=
        c >= 0x20 && c < 0x7F ? std::string(1, static_cast<char>(c)) : fmt::format("\\x{:02x}", c);
  }
  return fmt::format("{} holds the raw byte {:#04x} at {}: \"{}\"", what,
                     static_cast<unsigned char>(text[at]), at, context);
}

}  // namespace quendral_fuzz
