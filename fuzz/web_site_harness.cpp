/*
 * Builds an issue folder and a small player from one fuzz input, runs the tool's web command over
 * them and compares what it wrote with what went in. Both source folders are read into maps from
 * name to bytes before the run; those maps later show that the folders did not change and serve as
 * the reference for the site. A refused run must leave no output, and a successful one goes on to
 * CheckSite. The first broken rule comes back as text.
 */
#include "web_site_harness.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "clean_text.h"
#include "fuzz_input.h"
#include "tools/issue/commands.h"
#include "work_area.h"

namespace quendral_fuzz {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;  // name, bytes

// CheckSite cuts these two texts off issue.js, so what lies between them must be JSON by itself.
constexpr std::string_view ScriptStart = "globalThis.QUENDRAL_ISSUE = ";
constexpr std::string_view ScriptEnd = ";\n";

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Reads one level only. A directory that cannot be opened gives an empty map.
Files Folder(const fs::path& directory) {
  Files files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(directory, ec)) {
    // A subdirectory gets a marker in place of bytes, so its coming or going still shows when two
    // maps are compared.
    files[entry.path().filename().string()] =
        entry.is_regular_file(ec) ? Slurp(entry.path()) : "(not a file)";
  }
  return files;
}

// RFC 4648 base64; nullopt when text is not that.
std::optional<std::string> FromBase64(std::string_view text) {
  static constexpr std::string_view Digits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // Each group of four characters makes up to three bytes. "TQ==" has digits 19 and 16, so quad is
  // 0x4D0, and the two pads shift it to 0x4D0000; with two pads only the top byte, 0x4D or "M", is
  // written.
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < text.size(); i += 4) {
    unsigned quad = 0;
    int padding = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const char c = text[i + k];
      const std::size_t digit = Digits.find(c);
      // A pad may stand only third or fourth in the last group, and the branch below refuses a
      // digit after a pad. The shift puts in six zero bits so that the earlier digits keep their
      // places.
      if (c == '=' && i + 4 == text.size() && k >= 2) {
        ++padding;
        quad <<= 6;
      } else if (digit == std::string_view::npos || padding > 0) {
        return std::nullopt;
      } else {
        quad = (quad << 6) | static_cast<unsigned>(digit);
      }
    }
    for (int k = 0; k < 3 - padding; ++k) out += static_cast<char>((quad >> (16 - 8 * k)) & 0xFF);
  }
  return out;
}

fs::path Player() {
  const fs::path player = WorkArea("player");
  Write(player / "player-files.txt", "index.html\nquendral-web.wasm\n");
  Write(player / "index.html", "<!doctype html><title>player</title>");
  // The length is given because the bytes begin with a zero, which would otherwise end the string
  // at once.
  Write(player / "quendral-web.wasm", std::string("\0asm", 4));
  return player;
}

std::optional<std::string> CheckSite(const fs::path& out, const Files& issue, const Files& player) {
  Files site = Folder(out);
  // A missing file reads as empty text here, which does not parse. With exceptions turned off, bad
  // JSON comes back as a discarded value and becomes a reported fault.
  const auto list = nlohmann::json::parse(site["issue-files.json"], nullptr, false);
  if (list.is_discarded() || !list.contains("files") || !list["files"].is_array()) {
    return "issue-files.json is no list of files";
  }
  const std::string script = site["issue.js"];
  if (!script.starts_with(ScriptStart) || !script.ends_with(ScriptEnd)) {
    return "issue.js is not one assignment";
  }
  // The start ends in a space and the end holds none, so the two cannot overlap and the length
  // left between them cannot fall below zero.
  const auto scripted = nlohmann::json::parse(
      script.substr(ScriptStart.size(), script.size() - ScriptStart.size() - ScriptEnd.size()),
      nullptr, false);
  if (scripted.is_discarded() || !scripted.contains("files") || !scripted["files"].is_object()) {
    return "issue.js holds no files";
  }
  // A set, so that a name listed twice counts once when the number of files is compared below.
  std::set<std::string> listed;
  for (const auto& name : list["files"]) {
    if (!name.is_string()) return "issue-files.json lists no name";
    const std::string n = name.get<std::string>();
    listed.insert(n);
    const auto source = issue.find(n);
    if (source == issue.end()) return fmt::format("the site lists {}, not in the issue", n);
    if (site[n] != source->second) return fmt::format("{} in the site is not the issue's", n);
    const auto encoded = scripted["files"].find(n);
    if (encoded == scripted["files"].end() || !encoded->is_string()) {
      return fmt::format("{} is not in issue.js", n);
    }
    if (FromBase64(encoded->get<std::string>()) != source->second) {
      return fmt::format("{} in issue.js is not the issue's", n);
    }
  }
  // Each listed name has been found in the script by now, so equal counts mean that the script
  // holds no others.
  if (scripted["files"].size() != listed.size()) return "issue.js holds files the list lacks";
  // What remains must be the player's. A listed name is passed over first, since its bytes were
  // already compared with the issue's, even if the player has a file of that name.
  for (const auto& [name, bytes] : site) {
    if (listed.contains(name) || name == "issue-files.json" || name == "issue.js") continue;
    const auto from_player = player.find(name);
    if (from_player == player.end()) return fmt::format("the site holds {}, listed nowhere", name);
    if (from_player->second != bytes) return fmt::format("the player's {} changed", name);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> CheckWebSite(std::span<const std::uint8_t> input) {
  const FuzzIssue fuzz = SplitFuzzInput(input);
  const fs::path player = Player();
  const fs::path issue = WorkArea("web-issue");
  // The work area lasts from one input to the next, so files of the last input would otherwise
  // join this issue.
  EmptyDirectory(issue);
  const std::pair<const char*, const Bytes*> fields[] = {{"QUENDRAL.DAT", &fuzz.Script},
                                                         {"QUENDRAL.ND1", &fuzz.RecordTable},
                                                         {"QUENDRAL.NDX", &fuzz.LabelIndex}};
  for (const auto& [name, bytes] : fields) {
    Write(issue / name, std::string(bytes->begin(), bytes->end()));
  }
  std::istringstream lines(fuzz.Keys);
  for (std::string name; std::getline(lines, name);) {
    // Lines that cannot name a plain entry of the folder are passed over: the two dot names, and
    // those with a slash or a zero byte. The limit of 200 bytes stays under the usual 255 for a
    // file name.
    if (name.empty() || name == "." || name == ".." || name.size() > 200 ||
        name.find_first_of(std::string_view("/\0", 2)) != std::string::npos) {
      continue;
    }
    // A line may repeat an earlier name or one of the three issue files, and then replaces its
    // bytes. The folder is therefore read only after this loop.
    Write(issue / name, name);
  }
  const Files issue_before = Folder(issue);
  const Files player_before = Folder(player);
  const fs::path out = WorkArea("site") / "out";
  std::error_code ec;
  // The tool starts with the parent folder present and the output folder absent, so a site found
  // after a refusal can only come from this run.
  fs::remove_all(out, ec);

  std::ostringstream report;
  std::ostringstream errors;
  const int status = issue_tool::RunTool(
      {"web", issue.string(), out.string(), "--player", player.string()}, report, errors);
  // The messages and the two source folders are checked before the status, so these rules hold for
  // refused runs as well.
  if (auto fault = Unclean("web's report", report.str())) return fault;
  if (auto fault = Unclean("web's message", errors.str())) return fault;
  if (Folder(issue) != issue_before) return "the issue folder changed";
  if (Folder(player) != player_before) return "the player folder changed";
  if (status == issue_tool::ExitProblems) {
    if (fs::exists(out, ec)) return fmt::format("a site after the refusal: {}", errors.str());
    return std::nullopt;
  }
  if (status != issue_tool::ExitOk) return fmt::format("status {}: {}", status, errors.str());
  return CheckSite(out, issue_before, player_before);
}

}  // namespace quendral_fuzz
