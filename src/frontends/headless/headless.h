// The reader without a terminal: the program runs on a machine whose screen lives in
// memory only, fed by a keyboard script; frames go to the sinks of the configuration.
// Also the way tests, benchmarks and fuzzers run the program in this process.
#pragma once

#include <cstdint>

#include "pc/machine.h"

namespace headless {

// Puts the machine and the program's state back to their start values, plays the
// program on config's issue directory and returns its exit code; -1 when the issue
// directory cannot be opened. Files the program left open are closed afterwards.
// record_budget limits how many records the main loop may start (-1: no limit); a run
// that uses it up ends with quendral::ExitRecordBudgetUsed.
int RunReader(pc::MachineConfig config, std::int64_t record_budget = -1);

}  // namespace headless
