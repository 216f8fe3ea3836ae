// Text for HTML pages: issue bytes as their code page 437 glyphs, escaped so that nothing
// can become markup, and base64 for embedded files.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "pc/types.h"

namespace screen_export {

// UTF-8 text with <, >, &, " and ' as character references. Pre: valid UTF-8 without
// control characters (what Cp437Html makes, or our own words).
std::string EscapeHtml(std::string_view utf8);
// Bytes as the glyphs the screen shows for them (no byte is ever a control character),
// escaped.
std::string Cp437Html(std::span<const pc::Byte> bytes);
std::string Base64(std::span<const std::uint8_t> bytes);
// Text as a URL's component, as a browser's encodeURIComponent writes it: letters, digits and
// - _ . ! ~ * ' ( ) as they are, every other UTF-8 byte as %XX. "F1,A Esc" -> "F1%2CA%20Esc".
std::string UriComponent(std::string_view utf8);
// A link into the web player that types keys at its start: player_url#keys=KEYS.
std::string PlayerLink(std::string_view player_url, std::string_view keys);

}  // namespace screen_export
