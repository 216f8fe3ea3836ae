// SIGXFSZ, the signal of a write past the file size limit (RLIMIT_FSIZE). By default it
// ends the process, losing the report of which file could not grow; handled here, the
// write fails with EFBIG instead and the caller reports it. A SIGXFSZ sent by another
// process still ends the process, as it would without the handler.
#pragma once

#include <csignal>

namespace pc {

// True when the kernel sent the signal for a write of this process past its file size
// limit: it comes as if the process had sent it to itself (SI_USER with its own id), or
// as from the kernel.
bool IsFileSizeLimitSignal(const siginfo_t& info);

// Puts back the default action of a signal and unblocks it, from inside its handler: a
// raise() that follows ends the process as the signal would have.
void TakeDefaultAction(int signal_number);

// Installs the handler (SA_SIGINFO): a file size limit signal returns, so the write fails
// with EFBIG; any other SIGXFSZ ends the process as the default action does. A front-end
// with handlers of its own calls IsFileSizeLimitSignal in them instead.
void FailWritesPastTheFileSizeLimit();

}  // namespace pc
