// libFuzzer entry: an issue archive opened and played (archive_harness.h).
#include <cstdio>
#include <cstdlib>

#include "archive_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (const auto fault = quendral_fuzz::CheckIssueArchive({data, size})) {
    std::fprintf(stderr, "issue_archive: %s\n", fault->c_str());
    std::abort();
  }
  return 0;
}
