// The frames of a --snapshots file as text screens, one after another, each under a line
// that names its number, reason and cursor:
//
//   frame 3 (wait), cursor [1,25]
//   |Hello                ...|        (25 rows of 80 glyphs between bars)
//
// Everything printed passes through the printable-text rule, so that a frame's strings
// (or a file name) can never carry a control sequence to the terminal. A line that is no
// frame ends the printing with a message naming its number.
#pragma once

#include <cstddef>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "cli/exit_status.h"

namespace frames_tool {

inline constexpr int ExitOk = 0;
using cli::ExitUsage;
inline constexpr int ExitNotFrames = 65;
inline constexpr int ExitUnreadable = 66;

// A frame line is a few tens of kilobytes; a longer one is no frame.
inline constexpr std::size_t MaxLineBytes = 1 << 20;

// Prints the frames read from in; returns ExitOk or ExitNotFrames.
int PrintFrames(std::istream& in, std::ostream& out, std::ostream& err);

// The command line without the program name: {"FRAMES.jsonl"}.
int RunFrames(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace frames_tool
