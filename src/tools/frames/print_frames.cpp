// quendral-frames: prints the frames of a --snapshots file as text screens, one after
// another, each under a line that names its number, reason and cursor.
//
//   quendral-frames FRAMES.jsonl
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quendral-frames FRAMES.jsonl\n");
    return 64;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "quendral-frames: cannot read %s\n", argv[1]);
    return 66;
  }
  int line_number = 0;
  for (std::string line; std::getline(in, line);) {
    ++line_number;
    const auto frame = nlohmann::json::parse(line, nullptr, false);
    if (frame.is_discarded() || !frame.contains("text") || !frame["text"].is_array()) {
      std::fprintf(stderr, "quendral-frames: line %d is not a frame\n", line_number);
      return 65;
    }
    std::string heading = "frame " + frame.value("frame", nlohmann::json(0)).dump() + " (" +
                          frame.value("reason", std::string("?")) + ")";
    if (frame.contains("exit_code")) heading += " exit code " + frame["exit_code"].dump();
    if (frame.contains("cursor")) heading += ", cursor " + frame["cursor"].dump();
    std::printf("%s\n", heading.c_str());
    // The text rows hold glyphs only, never control characters.
    for (const auto& row : frame["text"]) {
      if (row.is_string()) std::printf("|%s|\n", row.get<std::string>().c_str());
    }
  }
  return 0;
}
