// libFuzzer entry: quendral-issue's check, show, unpack and build (issue_tool_harness.h).
#include <cstdio>
#include <cstdlib>

#include "issue_tool_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (const auto fault = quendral_fuzz::CheckIssueTool({data, size})) {
    std::fprintf(stderr, "issue_tool: %s\n", fault->c_str());
    std::abort();
  }
  return 0;
}
