/*
 * Runs the printer entirely on string streams, then checks its two outputs before comparing the
 * status with the error text. Each check returns at once, so a fault describes the first rule
 * broken.
 */
#include "frames_printer_harness.h"

#include <fmt/format.h>

#include <algorithm>
#include <sstream>

#include "clean_text.h"
#include "tools/frames/frames_printer.h"

namespace quendral_fuzz {

std::optional<std::string> CheckFramesPrinter(std::span<const std::uint8_t> input) {
  std::istringstream in(std::string(input.begin(), input.end()));
  std::ostringstream out;
  std::ostringstream err;
  const int status = frames_tool::PrintFrames(in, out, err);
  if (auto fault = Unclean("the printed frames", out.str())) return fault;
  if (auto fault = Unclean("the error message", err.str())) return fault;
  const std::string message = err.str();
  if (status == frames_tool::ExitOk && !message.empty()) {
    return fmt::format("status 0 with a message: {}", message);
  }
  // One newline in total, placed last, means exactly one finished line; an empty message fails
  // too, with a count of 0.
  if (status == frames_tool::ExitNotFrames &&
      (std::count(message.begin(), message.end(), '\n') != 1 || !message.ends_with('\n'))) {
    return fmt::format("status 65 without one line of message: \"{}\"", message);
  }
  if (status != frames_tool::ExitOk && status != frames_tool::ExitNotFrames) {
    return fmt::format("status {}", status);
  }
  return std::nullopt;
}

}  // namespace quendral_fuzz
