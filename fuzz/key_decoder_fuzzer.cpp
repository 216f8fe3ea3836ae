// libFuzzer entry: see key_decoder_harness.h.
#include <cstdio>
#include <cstdlib>

#include "key_decoder_harness.h"

// A fault is printed and then aborts, which libFuzzer reports as a crash, keeping the input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (const auto fault = quendral_fuzz::CheckKeyDecoder({data, size})) {
    std::fprintf(stderr, "key_decoder: %s\n", fault->c_str());
    std::abort();
  }
  return 0;
}
