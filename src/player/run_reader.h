// The one way to run the reader: the machine is set up from its configuration (screen in
// memory, keyboard, frame sinks, volume), the program plays, and both states are put back.
// Every front-end (terminal, web, headless), the export, tests, benchmarks and fuzzers
// run the program in this process through it.
#pragma once

#include <cstdint>

#include "core/globals.h"
#include "pc/machine.h"

namespace quendral {

// Puts the machine and the program's state back to their start values, plays the
// program on config's issue directory and returns its exit code; -1 when the issue
// directory cannot be opened. Files the program left open are closed afterwards.
// record_budget limits how many records the main loop may start (-1: no limit); a run
// that uses it up ends with quendral::ExitRecordBudgetUsed. observer, if set, is told each
// record the main loop starts (after the budget has let it through).
int RunReader(pc::MachineConfig config, std::int64_t record_budget = -1,
              RecordObserver observer = {});

}  // namespace quendral
