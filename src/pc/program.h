// The program's end: exit codes, the fatal I/O error report "Runtime error N at PLACE",
// and the one way a running program stops from any depth (a ProgramHalt, caught by
// RunProgram, which takes the last frame).
#pragma once

#include <functional>
#include <string_view>

#include "pc/short_string.h"

namespace pc {

inline constexpr int ExitPlatformFailure = 74;  // the platform failed: a frame not recorded
inline constexpr int ExitKeysExhausted = 124;
inline constexpr int ExitBreak = 255;
inline constexpr int RangeCheckError = 201;

// How the last program ended, for a report beyond the screen (the reader's command line
// adds a line on standard error). Orderly covers every other end: shutdown, Ctrl-Break,
// keys used up, a bound reached.
enum class EndCause { Orderly, MissingFile, RuntimeError };

struct ProgramEnd {
  EndCause Cause = EndCause::Orderly;
  int Error = 0;          // the runtime error's number
  ShortString<80> File;   // the missing file, as the program names it
  ShortString<80> Place;  // where the runtime error happened
};

struct ProgramHalt {
  int ExitCode = 0;
  bool FrameTaken = false;  // the last frame was taken already (keys exhausted)
};

[[noreturn]] void Halt(int exit_code);
[[noreturn]] void HaltAfterFrame(int exit_code);

// A file the program checks for is missing: notes it, then ends with exit code 0.
[[noreturn]] void HaltForMissingFile(std::string_view name);

// A fatal I/O or runtime error: writes "Runtime error N at PLACE" and a line end at the
// cursor in the current attribute, then ends the program with exit code N.
[[noreturn]] void RunError(int error, std::string_view place);

// Ends the program with a runtime error when error is not 0.
inline void CheckIo(int error, std::string_view place) {
  if (error != 0) RunError(error, place);
}

// Runs a program on the machine until it ends; takes the last frame and returns the
// exit code. A program that returns normally ends with exit code 0.
int RunProgram(const std::function<void()>& program);

}  // namespace pc
