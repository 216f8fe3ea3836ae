// libFuzzer entry: see web_site_harness.h.
#include <cstdio>
#include <cstdlib>

#include "web_site_harness.h"

// A disagreement is printed before the abort, which libFuzzer takes as a crash and ties to this
// input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (const auto fault = quendral_fuzz::CheckWebSite({data, size})) {
    std::fprintf(stderr, "web_site: %s\n", fault->c_str());
    std::abort();
  }
  return 0;
}
