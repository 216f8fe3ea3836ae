/*
 * Builds each result as a new string and leaves the argument unchanged.
 */
#include "core/strings.h"

namespace quendral {

String255 RepeatChar(pc::Byte ch, std::int16_t n) {
  String255 result;
  // Zero or a negative n gives the empty string.
  for (int i = 1; i <= n; ++i) result.Append(ch);
  return result;
}

String255 Spaces(std::int16_t n) {
  return RepeatChar(' ', n);
}

String255 UpperCase(const String255& s) {
  String255 result = s;
  for (int i = 0; i < result.Length; ++i) {
    pc::Byte& c = result.Chars[static_cast<std::size_t>(i)];
    // Capitals lie 32 below: 'a' is 97, 'A' 65.
    if (c >= 'a' && c <= 'z') c = static_cast<pc::Byte>(c - 32);
  }
  return result;
}

String255 TrimRight(const String255& s) {
  int end = s.Length;
  while (end > 0 && s.Chars[static_cast<std::size_t>(end - 1)] == ' ') --end;
  String255 result = s;
  // Only the length shrinks; the spaces stay in Chars behind it.
  result.Length = static_cast<pc::Byte>(end);
  return result;
}

}  // namespace quendral
