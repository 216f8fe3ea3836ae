#include "player/run_reader.h"

#include "core/globals.h"
#include "pc/program.h"
#include "player/run_issue.h"

namespace quendral {

int RunReader(pc::MachineConfig config, std::int64_t record_budget) {
  config.TemporaryFiles.assign(TemporaryFileNames.begin(), TemporaryFileNames.end());
  if (pc::ResetMachine(std::move(config)) != 0) return -1;
  ResetGlobals();
  RecordBudget = record_budget;
  const int exit_code = pc::RunProgram(RunIssue);
  ResetGlobals();
  pc::PrinterRelease();
  return exit_code;
}

}  // namespace quendral
