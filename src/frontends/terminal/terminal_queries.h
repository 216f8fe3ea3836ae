// The questions put to the terminal at start, and its answers. They go out together, in
// one write: DECRQM for synchronized output (DEC private mode 2026), then the primary
// device attributes, which every terminal of the VT100 line answers. Answers come in the
// order asked, so the attributes' answer ends the wait; a terminal that never answers is
// waited for a bounded time only. Bytes that are no answer (keys typed meanwhile) are kept
// for the key decoder.
//
//   ESC [ ? 2026 ; 2 $ y     mode 2026 known, reset: synchronized output can be used
//   ESC [ ? 6 4 ; 1 c        the device attributes: the last answer
#pragma once

#include <string>
#include <string_view>

namespace terminal {

inline constexpr std::string_view StartupQueries = "\x1b[?2026$p\x1b[c";
inline constexpr int StartupAnswerWait_ms = 100;
// A frame drawn between these shows at once, never half drawn.
inline constexpr std::string_view BeginSynchronizedUpdate = "\x1b[?2026h";
inline constexpr std::string_view EndSynchronizedUpdate = "\x1b[?2026l";

struct StartupAnswers {
  bool Complete = false;            // the device attributes have come: nothing more to wait for
  bool SynchronizedOutput = false;  // mode 2026 is known (set or reset)
  std::string Other;                // every byte that is no answer, in order
};

// Reads the answers out of everything received so far.
StartupAnswers ReadStartupAnswers(std::string_view received);

}  // namespace terminal
