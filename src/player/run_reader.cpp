#include "player/run_reader.h"

#include "core/globals.h"
#include "pc/program.h"
#include "player/run_issue.h"

namespace quendral {
namespace {

// What RunReader hangs on the main loop's seam: the budget, then the caller's observer.
struct RunSeam {
  std::int64_t Budget = -1;  // records the loop may still start; -1 is no limit
  RecordObserver Next;
};

void BeforeRecord(void* context, std::int32_t record) {
  RunSeam& seam = *static_cast<RunSeam*>(context);
  if (seam.Budget == 0) pc::Halt(ExitRecordBudgetUsed);
  if (seam.Budget > 0) --seam.Budget;
  if (seam.Next.BeforeRecord != nullptr) seam.Next.BeforeRecord(seam.Next.Context, record);
}

}  // namespace

int RunReader(pc::MachineConfig config, std::int64_t record_budget, RecordObserver observer) {
  config.TemporaryFiles.assign(TemporaryFileNames.begin(), TemporaryFileNames.end());
  if (pc::ResetMachine(std::move(config)) != 0) return -1;
  ReadyGlobalsForRun();
  RunSeam seam{record_budget, observer};
  if (record_budget >= 0 || observer.BeforeRecord != nullptr) {
    RecordSeam = RecordObserver{BeforeRecord, &seam};
  }
  const int exit_code = pc::RunProgram(RunIssue);
  ReleaseGlobals();
  pc::PrinterRelease();
  return exit_code;
}

}  // namespace quendral
