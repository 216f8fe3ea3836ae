/*
 * Handles SIGXFSZ by returning when the size limit caused it, and otherwise by restoring the
 * default action and raising the signal again.
 */
#include "pc/file_size_signal.h"

#include <pthread.h>
#include <unistd.h>

namespace pc {
namespace {

void OnFileSizeSignal(int signal_number, siginfo_t* info, void* /*context*/) {
  if (info != nullptr && IsFileSizeLimitSignal(*info)) return;
  TakeDefaultAction(signal_number);
  raise(signal_number);  // delivered now, with the default action
}

}  // namespace

void TakeDefaultAction(int signal_number) {
  struct sigaction original {};
  original.sa_handler = SIG_DFL;
  sigemptyset(&original.sa_mask);
  // The default action is set before the unblock, so an instance already pending does not enter
  // the old handler again.
  sigaction(signal_number, &original, nullptr);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal_number);
  // A signal is blocked while its handler runs; without this, the raise would stay pending until
  // the handler returned.
  pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
}

bool IsFileSizeLimitSignal(const siginfo_t& info) {
  if (info.si_signo != SIGXFSZ) return false;
  if (info.si_code > 0) return true;  // from the kernel
  return info.si_code == SI_USER && info.si_pid == getpid();
}

void FailWritesPastTheFileSizeLimit() {
  struct sigaction action {};
  action.sa_sigaction = OnFileSizeSignal;
  action.sa_flags = SA_SIGINFO | SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGXFSZ, &action, nullptr);
}

}  // namespace pc
