// libFuzzer entry: an issue's three files and a key script, played headless (play_harness.h).
#include <cstdio>
#include <cstdlib>

#include "play_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto outcome = quendral_fuzz::PlayFuzzInput({data, size});
  if (outcome.Fault) {
    std::fprintf(stderr, "play_issue: %s\n", outcome.Fault->c_str());
    std::abort();
  }
  return 0;
}
