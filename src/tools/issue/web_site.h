// `quendral-issue web DIR|ARCHIVE OUT`: a static web site that plays an issue in a browser.
// The site is the built web player (the reader compiled to WebAssembly, with its page; made
// by the wasm preset, never by this tool) plus the issue's own three files, listed in
// issue-files.json for a page served over HTTP, and once more as base64 in issue.js for a
// page opened from disk. Nothing else in the issue's folder (a temporary file the reader
// left, notes, other files) goes into the site.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "issue/format.h"

namespace CLI {
class App;
}

namespace issue_tool {

// The file in a built web player folder that lists the player's files, one name a line.
inline constexpr std::string_view PlayerFileList = "player-files.txt";

struct WebArgs {
  std::string Issue;
  std::optional<std::string> Folder;  // an issue folder in an archive
  std::string Out;
  std::string Player;  // empty: look in the usual places
};

// Adds the subcommand to app; its values go to args.
CLI::App* AddWebCommand(CLI::App& app, WebArgs& args);
int RunWebCommand(const WebArgs& args, std::ostream& out, std::ostream& err);

// Where a built web player is looked for, in order: --player, then next to the tool
// (tool_dir/../share/quendral/web-player as installed, tool_dir/web-player), then the wasm
// preset's build folder.
std::vector<std::filesystem::path> PlayerCandidates(const std::string& player_option,
                                                    const std::filesystem::path& tool_dir,
                                                    const std::filesystem::path& build_dir);

// The built web player to use: --player when given, else the first candidate that holds
// one; nullopt with a message naming the places looked in.
std::optional<std::filesystem::path> FindWebPlayer(const std::string& player_option,
                                                   std::string& error);

// The player's file names from its list; nullopt with a message when the folder holds no
// complete player.
std::optional<std::vector<std::string>> PlayerFiles(const std::filesystem::path& player,
                                                    std::string& error);

// Writes the site; returns an error message, empty on success.
std::string WriteWebSite(const std::filesystem::path& issue,
                         const std::optional<std::string>& folder,
                         const std::filesystem::path& player, const std::filesystem::path& out,
                         std::ostream& report);

}  // namespace issue_tool
