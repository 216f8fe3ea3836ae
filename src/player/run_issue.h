// The program: start-up, banner, issue check, the main loop that runs the script record
// by record, and shutdown.
#pragma once

namespace quendral {

// The whole program, with the machine's program arguments. Ends the program through
// the PC layer; returns only after shutdown (exit code 0).
void RunIssue();
// One record's action (the main loop's dispatch).
void PerformAction();

}  // namespace quendral
