// Length-prefixed byte strings of a fixed capacity (at most 255), as the program's
// strings are: storing more than fits keeps the first characters.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "pc/types.h"

namespace pc {

template <int Capacity>
struct ShortString {
  static_assert(Capacity > 0 && Capacity <= 255);
  Byte Length = 0;
  std::array<Byte, Capacity> Chars{};

  // Position i counted from 1, as the program counts; Pre: 1 <= i <= Length.
  Byte At(int i) const { return Chars[static_cast<std::size_t>(i - 1)]; }
  bool Empty() const { return Length == 0; }
  void Clear() { Length = 0; }
  // Appends one byte; a full string stays unchanged.
  void Append(Byte b) {
    if (Length < Capacity) Chars[Length++] = b;
  }
  void Assign(std::span<const Byte> bytes) {
    Clear();
    for (Byte b : bytes) Append(b);
  }
  void Assign(std::string_view s) {
    Clear();
    for (char c : s) Append(static_cast<Byte>(c));
  }
  template <int Other>
  void Assign(const ShortString<Other>& s) {
    Assign(s.Bytes());
  }
  std::span<const Byte> Bytes() const { return {Chars.data(), Length}; }
  std::string_view View() const { return {reinterpret_cast<const char*>(Chars.data()), Length}; }
  bool operator==(std::string_view s) const { return View() == s; }
};

using String255 = ShortString<255>;

}  // namespace pc
