/*
 * Plays one program per call and returns its exit code, resetting the globals before and after the
 * run.
 */
#include "frontends/headless/headless.h"

#include "console/globals.h"
#include "pc/program.h"
#include "player/run_issue.h"

namespace headless {

int RunReader(pc::MachineConfig config, std::int64_t record_budget) {
  // On failure nothing runs and the globals stay untouched.
  if (pc::ResetMachine(std::move(config)) != 0) return -1;
  quendral::ResetGlobals();
  quendral::RecordBudget = record_budget;
  const int exit_code = pc::RunProgram(quendral::RunIssue);
  quendral::ResetGlobals();
  pc::PrinterRelease();
  return exit_code;
}

}  // namespace headless
