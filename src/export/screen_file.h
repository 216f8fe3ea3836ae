// What a file offered as a screen holds: the 4000 bytes of a text screen alone, or followed
// by a SAUCE record, the metadata trailer that text-art editors append:
//
//   screen (4000) [1Ah] ["COMNT" + N lines of 64 bytes] "SAUCE" "00" ... (128 bytes)
//
// where byte 104 of the 128-byte record is N, the number of comment lines. The trailer is
// found by that structure only; nothing of it is shown or kept.
#pragma once

#include <cstddef>
#include <span>

#include "pc/types.h"

namespace screen_export {

enum class ScreenFileForm { Screen, ScreenAndSauce, Neither };

// The largest file that can be a screen and its SAUCE record (255 comment lines): reading
// one more byte than this is enough to judge any file.
inline constexpr std::size_t LargestScreenFileBytes = pc::ScreenBytes + 1 + 5 + 64 * 255 + 128;

// Screen and ScreenAndSauce hold the screen in their first 4000 bytes.
ScreenFileForm ScreenFileFormOf(std::span<const pc::Byte> file);

}  // namespace screen_export
