// Where the program waits for a key, as the program itself says: at a menu (with the
// choices its keys make), at a list page, or at any other screen. Front-ends that offer the
// choices to the reader (plain text, the web page's buttons) take it with each frame.
#pragma once

#include <array>

#include "pc/short_string.h"
#include "pc/types.h"

namespace pc {

enum class WaitPlace : Byte { Screen, Menu, List };

// A menu choice: the key character the menu matches (letters in upper case, '^' for Esc,
// '<' for Enter, '+' for PgDn, '-' for PgUp) and the label it jumps to.
struct MenuChoice {
  Byte Key = 0;
  ShortString<30> Label;
};

inline constexpr int MenuChoiceCapacity = 64;

struct WaitContext {
  WaitPlace Place = WaitPlace::Screen;
  int ChoiceCount = 0;  // choices beyond the capacity are not told
  std::array<MenuChoice, MenuChoiceCapacity> Choices{};
};

}  // namespace pc
