// libFuzzer entry: see frames_printer_harness.h.
#include <cstdio>
#include <cstdlib>

#include "frames_printer_harness.h"

// Aborts on a broken rule, because libFuzzer records a crash as a finding and ignores an ordinary
// return.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (const auto fault = quendral_fuzz::CheckFramesPrinter({data, size})) {
    std::fprintf(stderr, "frames_printer: %s\n", fault->c_str());
    std::abort();
  }
  return 0;
}
