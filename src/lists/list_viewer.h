// The list viewer: an article paged 21 lines at a time inside the list frame, with
// Enter/PgDn, PgUp, F1, Ctrl-P (print), and Esc, Home or F10 to leave; leaving jumps to
// the list's return label.
//
//   row 22, column 10   page number         white on black
//   rows 2..22          text, columns 18..78 (blanked from 17), light grey on black
//   row 24, column 4    "[ More ]" or blanks, white on black; the cursor stays behind it
#pragma once

#include <cstdint>
#include <string_view>

#include "pc/short_string.h"

namespace quendral {

inline constexpr int LinesPerPage = 21;
inline constexpr int ListShownBytes = 61;
inline constexpr int StatusColumn = 4;
inline constexpr int StatusRow = 24;
inline constexpr std::string_view MoreStatus = "[ More ]";

void ViewList(std::int32_t record);
void ShowPageNumber(std::int16_t n);
void ShowStatus(const pc::String255& s);

}  // namespace quendral
