// Small string functions over the program's 255-byte strings.
#pragma once

#include <cstdint>

#include "pc/short_string.h"

namespace quendral {

using pc::String255;

String255 Spaces(std::int16_t n);
String255 RepeatChar(pc::Byte ch, std::int16_t n);
String255 UpperCase(const String255& s);  // a..z only
String255 TrimRight(const String255& s);  // trailing spaces only

}  // namespace quendral
