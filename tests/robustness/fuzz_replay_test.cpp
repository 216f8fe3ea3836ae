// Every input the fuzz targets keep (their seed corpora in fuzz/corpus) and every input
// they found a fault with (tests/robustness/inputs), replayed through the same harnesses:
// each must hold all the harness's rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "archive_harness.h"
#include "frames_printer_harness.h"
#include "issue_tool_harness.h"
#include "key_decoder_harness.h"
#include "play_harness.h"
#include "text_harness.h"
#include "web_site_harness.h"

namespace {

namespace fs = std::filesystem;

// Reads the bytes unchanged, in binary mode. A file that cannot be opened gives an empty vector,
// the same as an empty file, so the harness would then run on no bytes.
std::vector<std::uint8_t> ReadInput(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The inputs of one target, from both places; a missing folder holds none.
std::vector<fs::path> Inputs(const std::string& target) {
  std::vector<fs::path> paths;
  for (const fs::path& dir :
       {fs::path(QUENDRAL_SOURCE_DIR) / "fuzz" / "corpus" / target,
        fs::path(QUENDRAL_SOURCE_DIR) / "tests" / "robustness" / "inputs" / target}) {
    // Iterating over a missing folder would throw, so it is passed over here and the other folder
    // is still read.
    if (!fs::is_directory(dir)) continue;
    for (const auto& entry : fs::directory_iterator(dir)) {
      // Subfolders are neither entered nor listed.
      if (entry.is_regular_file()) paths.push_back(entry.path());
    }
  }
  // The order is whatever the file system gives, so no test may depend on it; failures name the
  // path instead.
  return paths;
}

TEST(FuzzReplay, PlayIssueInputs) {
  const auto inputs = Inputs("play_issue");
  // Without this check a misspelt target or a moved folder would pass, since the loop would have
  // nothing to replay.
  EXPECT_FALSE(inputs.empty());
  for (const fs::path& path : inputs) {
    const auto outcome = quendral_fuzz::PlayFuzzInput(ReadInput(path));
    // This harness returns an outcome that holds the fault, while the others return the fault
    // itself. A failed check does not stop the loop, so one run reports every faulty input.
    EXPECT_FALSE(outcome.Fault.has_value()) << path << ": " << outcome.Fault.value_or("");
  }
}

TEST(FuzzReplay, TextReaderInputs) {
  const auto inputs = Inputs("text_reader");
  EXPECT_FALSE(inputs.empty());
  for (const fs::path& path : inputs) {
    const auto fault = quendral_fuzz::CheckTextReader(ReadInput(path));
    EXPECT_FALSE(fault.has_value()) << path << ": " << fault.value_or("");
  }
}

TEST(FuzzReplay, IssueArchiveInputs) {
  const auto inputs = Inputs("issue_archive");
  EXPECT_FALSE(inputs.empty());
  for (const fs::path& path : inputs) {
    const auto fault = quendral_fuzz::CheckIssueArchive(ReadInput(path));
    EXPECT_FALSE(fault.has_value()) << path << ": " << fault.value_or("");
  }
}

TEST(FuzzReplay, IssueToolInputs) {
  const auto inputs = Inputs("issue_tool");
  EXPECT_FALSE(inputs.empty());
  for (const fs::path& path : inputs) {
    const auto fault = quendral_fuzz::CheckIssueTool(ReadInput(path));
    EXPECT_FALSE(fault.has_value()) << path << ": " << fault.value_or("");
  }
}

// The targets whose harness is one check of one input.
struct Target {
  // Also the name of the target's folder in both places, so it must match the folder exactly.
  const char* Name;
  // The span only views the caller's bytes. The temporary vector passed in the loop below lives
  // until the call returns, which is long enough because the fault comes back as a string of its
  // own.
  std::optional<std::string> (*Check)(std::span<const std::uint8_t>);
};

TEST(FuzzReplay, KeyDecoderFramesPrinterAndWebSiteInputs) {
  for (const Target& target : {Target{"key_decoder", quendral_fuzz::CheckKeyDecoder},
                               Target{"frames_printer", quendral_fuzz::CheckFramesPrinter},
                               Target{"web_site", quendral_fuzz::CheckWebSite}}) {
    const auto inputs = Inputs(target.Name);
    // The target is named because three of them share this test and an empty list has no path to
    // show.
    EXPECT_FALSE(inputs.empty()) << target.Name;
    for (const fs::path& path : inputs) {
      const auto fault = target.Check(ReadInput(path));
      EXPECT_FALSE(fault.has_value()) << path << ": " << fault.value_or("");
    }
  }
}

}  // namespace
