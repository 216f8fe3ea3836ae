// Plays one fuzz input (see fuzz_input.h) headless in this process and checks what must
// hold for any issue, however broken: the run ends with an exit code the reader can give,
// the issue files are left as they were, nothing appears outside the issue directory,
// a file outside that a temporary file's name links to keeps its bytes, and every record
// the main loop runs after another is a next step of the flow `quendral-issue check`
// follows (issue/play_flow.h).
//
// The issue directory lives in a work area of this process, made on first use and
// emptied before every run, so the fuzzer and the regression tests can share it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace quendral_fuzz {

// Records the main loop may start in one run: a script that jumps in a circle ends.
inline constexpr std::int64_t PlayRecordBudget = 5000;

struct PlayOutcome {
  int ExitCode = 0;
  std::optional<std::string> Fault;  // a broken rule, described; none when all held
};

PlayOutcome PlayFuzzInput(std::span<const std::uint8_t> input);

// Whether the reader can end a run with this exit code.
bool IsReaderExitCode(int exit_code);

}  // namespace quendral_fuzz
