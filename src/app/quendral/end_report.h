// The line the reader adds on standard error when a run ends by a missing issue, menu or
// list file or by a runtime error: what happened, where, and what to do. The program's own
// message stays on its screen and its exit status is unchanged; this line is for the user
// who sees only the shell again.
//
//   quendral: ~/mags/issue5: QUENDRAL.NDX not found: not a whole issue; see
//   quendral-issue check ~/mags/issue5
#pragma once

#include <string>

#include "pc/program.h"

namespace quendral_app {

struct EndContext {
  std::string Issue;           // the folder or archive as the user named it
  bool InMemory = false;       // an archive, or --in-memory: nothing was written to disk
  bool FolderWritable = true;  // the issue folder can take new files
  bool NoIssueFiles = false;   // the folder holds none of the three issue files
  std::string Printer;         // where LPT1 went
};

// The line without its line end, or "" when the end needs none. Outside text is printable.
std::string EndReport(const pc::ProgramEnd& end, const EndContext& context);

}  // namespace quendral_app
