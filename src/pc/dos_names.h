// DOS file names: compared ignoring the case of ASCII letters, as DOS does.
#pragma once

#include <algorithm>
#include <string_view>

namespace pc {

constexpr char FoldDosCase(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

constexpr bool SameDosName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return FoldDosCase(x) == FoldDosCase(y);
         });
}

}  // namespace pc
