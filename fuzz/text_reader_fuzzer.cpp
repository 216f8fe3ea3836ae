// libFuzzer entry: the text-file line reader against its model (text_harness.h).
#include <cstdio>
#include <cstdlib>

#include "text_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (const auto fault = quendral_fuzz::CheckTextReader({data, size})) {
    std::fprintf(stderr, "text_reader: %s\n", fault->c_str());
    std::abort();
  }
  return 0;
}
