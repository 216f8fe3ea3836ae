// Makes a web site with `quendral-issue web` from one fuzz input (the layout of
// fuzz_input.h): the issue folder holds the three files, and one more file for each line
// of the rest, named by the line and holding it. What must hold:
//
//   the messages are clean text (clean_text.h); the status is 0 or 1, and after 1 no site;
//   the site holds the player's files, issue-files.json and issue.js and nothing else but
//   the files they list; each listed file, and its base64 in issue.js, is the issue
//   folder's file byte for byte; the issue folder and the player stay as they were.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace quendral_fuzz {

std::optional<std::string> CheckWebSite(std::span<const std::uint8_t> input);

}  // namespace quendral_fuzz
