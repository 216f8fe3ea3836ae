// Screens to render alone: a 4000-byte screen file (the layout of text video memory), alone
// or followed by a SAUCE record (screen_file.h), or one frame of a --snapshots file named FILE#N (N
// from 1), whose "video", "mode" and "mode_control" give the picture and the look it was shown
// with.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "pc/cell_look.h"
#include "pc/types.h"

namespace screen_export {

struct SourceScreen {
  pc::ScreenImage Video{};
  std::optional<pc::ScreenLook> Look;  // a frame's own; none for a screen file
};

// Reads the screen name stands for: a file of that name if there is one, else FILE#N.
// The error names the file and what is wrong (missing, neither a screen nor a screen and
// its SAUCE record, with its size; no such frame, a line that is not a frame).
std::variant<SourceScreen, std::string> LoadScreenSource(const std::string& name);

// One JSON line of a snapshots file as a screen, or an error message.
std::variant<SourceScreen, std::string> ParseFrameLine(const std::string& line);

}  // namespace screen_export
