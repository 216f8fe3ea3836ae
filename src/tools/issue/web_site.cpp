// The web subcommand; see web_site.h.
#include "tools/issue/web_site.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

#include "export/html_text.h"
#include "export/output_file.h"
#include "pc/dos_names.h"
#include "tools/issue/commands.h"
#include "tools/issue/issue_dir.h"

#ifndef QUENDRAL_WEB_PLAYER_BUILD_DIR
// Without a definition from the build, the path handed on by FindWebPlayer is empty and
// PlayerCandidates leaves that place out.
#define QUENDRAL_WEB_PLAYER_BUILD_DIR ""
#endif

namespace issue_tool {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view SitePage = "index.html";
constexpr std::string_view IssueList = "issue-files.json";  // also marks a site made before
constexpr std::string_view IssueScript = "issue.js";

constexpr const char* WebFooter = R"(The site plays the issue in a web browser, with no install:
  - from any static web server: copy OUT there (or try it: python3 -m http.server -d OUT)
    and open index.html;
  - from disk: open OUT/index.html (the issue then comes from issue.js, where a browser
    refuses to fetch files).
The issue may be a directory or an archive (--folder NAME picks one issue of several); only
its three files go into the site, under their standard names, never a temporary file the
reader left beside them or any other file.

index.html#keys=SCRIPT (a keyboard script as the reader's --keys takes it, URL-encoded)
plays the issue with SCRIPT typed at the start, served and from disk; `quendral-issue export
DIR EXPORT --player ../OUT/index.html` links an export's contents and articles there.

The site is made from the web player (the reader compiled to WebAssembly), which this tool
does not build: build it with `cmake --preset wasm && cmake --build --preset wasm`. It is
looked for in --player DIR, else next to this tool (../share/quendral/web-player or
web-player), else in the wasm preset's build folder (build/wasm/web-player).)";

// A name a site may hold: printable ASCII, no path, not hidden.
bool SiteFileName(std::string_view name) {
  // The empty test must come first, since front() needs a character. Refusing a leading dot also
  // rules out "." and "..".
  if (name.empty() || name.front() == '.') return false;
  // Bytes from 128 up fail on either kind of char: negative when signed, above 0x7F when unsigned.
  // Space and carriage return fail too, so a player list with CR LF line ends is refused at its
  // first name.
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return c > ' ' && c < 0x7F && c != '/' && c != '\\'; });
}

// A JSON string literal that is also safe in a page: <, > and & as escapes.
std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '<' || c == '>' || c == '&' || static_cast<unsigned char>(c) < 0x20) {
      out += fmt::format("\\u{:04x}", static_cast<unsigned char>(c));
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Every file of the site goes in under a fresh name and is renamed into place, so a link
// already in OUT is replaced, never written through.
std::string WriteBytes(const fs::path& path, std::string_view bytes) {
  return screen_export::WriteFileAtomically(path, bytes);
}

fs::path ToolDirectory() {
  std::error_code ec;
  // This link exists on Linux. Where it cannot be read the result is an empty path, and
  // PlayerCandidates then skips both places next to the tool.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

// OUT must be new, empty or a site made before: nothing else in it is overwritten.
std::string PrepareOut(const fs::path& out) {
  // Each call overwrites ec, so only the outcome of create_directories decides at the end. It
  // reports no error for a directory that is already there.
  std::error_code ec;
  if (fs::exists(out, ec)) {
    if (!fs::is_directory(out, ec)) return fmt::format("{}: not a directory", out.string());
    if (!fs::is_empty(out, ec) && !fs::exists(out / IssueList, ec)) {
      return fmt::format("{}: holds other files; give a new or empty folder, or a site made before",
                         out.string());
    }
  }
  fs::create_directories(out, ec);
  if (ec) return fmt::format("{}: cannot create: {}", out.string(), ec.message());
  return "";
}

}  // namespace

std::vector<fs::path> PlayerCandidates(const std::string& player_option, const fs::path& tool_dir,
                                       const fs::path& build_dir) {
  // A given folder is the sole candidate, returned unchecked, so a wrong --player never falls back
  // to another player.
  if (!player_option.empty()) return {fs::path(player_option)};
  std::vector<fs::path> candidates;
  if (!tool_dir.empty()) {
    candidates.push_back(tool_dir / ".." / "share" / "quendral" / "web-player");
    candidates.push_back(tool_dir / "web-player");
  }
  if (!build_dir.empty()) candidates.push_back(build_dir);
  return candidates;
}

std::optional<std::vector<std::string>> PlayerFiles(const fs::path& player, std::string& error) {
  std::string read_error;
  const auto list = ReadWholeFile(player / PlayerFileList, read_error);
  if (!list) {
    // Whatever kept the list from being read, the message is the same; read_error is dropped.
    error = fmt::format("{}: no web player here (no {})", player.string(), PlayerFileList);
    return std::nullopt;
  }
  std::vector<std::string> names;
  std::istringstream lines(*list);
  for (std::string name; std::getline(lines, name);) {
    if (name.empty()) continue;
    std::error_code ec;
    if (!SiteFileName(name) || !fs::is_regular_file(player / name, ec)) {
      error =
          fmt::format("{}: the web player is incomplete: {}", player.string(), JsonString(name));
      return std::nullopt;
    }
    names.push_back(name);
  }
  // The closing report tells the user to open this page, so a list without it is refused even when
  // all its files exist.
  if (std::find(names.begin(), names.end(), SitePage) == names.end()) {
    error = fmt::format("{}: the web player has no {}", player.string(), SitePage);
    return std::nullopt;
  }
  return names;
}

std::string WriteWebSite(const fs::path& issue, const std::optional<std::string>& folder,
                         const fs::path& player, const fs::path& out, std::ostream& report) {
  // Loading the issue, checking the player and comparing names all come before PrepareOut, so a
  // failure in any of them leaves OUT untouched.
  const LoadedIssue loaded = LoadIssue(issue, folder, LastLink::Refuse);
  if (!loaded.Error.empty()) return loaded.Error;
  std::string error;
  const auto player_files = PlayerFiles(player, error);
  if (!player_files) return error;
  // The pointers lead into loaded, which must stay alive and unchanged until the last file is
  // written. The array order is also the order of names in both the JSON list and the script.
  const std::pair<std::string_view, const issue::Bytes*> files[] = {
      {ScriptFileName, &loaded.Files.Script},
      {TableFileName, &loaded.Files.RecordTable},
      {IndexFileName, &loaded.Files.LabelIndex}};
  for (const auto& [name, bytes] : files) {
    for (const std::string& taken : *player_files) {
      // Player and issue files share one folder, and the issue's are written second: a shared name
      // would replace the player's file.
      if (pc::SameDosName(name, taken)) {
        return fmt::format("{}: the web player holds a file named as the issue's {}",
                           player.string(), name);
      }
    }
  }
  if (error = PrepareOut(out); !error.empty()) return error;

  for (const std::string& name : *player_files) {
    const auto bytes = ReadWholeFile(player / name, error);
    if (!bytes) return error;
    if (error = WriteBytes(out / name, *bytes); !error.empty()) return error;
  }
  std::string list = "{\"files\": [";
  std::string script = "globalThis.QUENDRAL_ISSUE = {\"files\": {\n";
  std::size_t total_bytes = 0;
  for (std::size_t i = 0; i < std::size(files); ++i) {
    const auto& [name, bytes] = files[i];
    // A view of the same bytes, not a copy.
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (error = WriteBytes(out / name, text); !error.empty()) return error;
    // For names A, B and C the finished list reads {"files": ["A", "B", "C"]}.
    list += (i == 0 ? "" : ", ") + JsonString(name);
    // Base64 text holds no quote or backslash, so it stands between quotes without JsonString. The
    // last entry gets no comma.
    script += fmt::format("  {}: \"{}\"{}\n", JsonString(name), screen_export::Base64(*bytes),
                          i + 1 < std::size(files) ? "," : "");
    // Counts the issue's bytes before base64, without the player's files.
    total_bytes += bytes->size();
  }
  list += "]}\n";
  // A plain string, not a format string: the two braces are both written, closing the inner map
  // and then the outer object.
  script += "}};\n";
  // PrepareOut takes this file as the mark of an earlier site, and it is written only after the
  // player's and the issue's files are in place.
  if (error = WriteBytes(out / IssueList, list); !error.empty()) return error;
  if (error = WriteBytes(out / IssueScript, script); !error.empty()) return error;
  report << fmt::format("wrote {}: the web player and the issue's {} files ({} bytes); open {}\n",
                        out.string(), std::size(files), total_bytes, (out / SitePage).string());
  return "";
}

CLI::App* AddWebCommand(CLI::App& app, WebArgs& args) {
  // CLI11 keeps references to the fields of args and fills them while parsing, so args must
  // outlive the parse. Positionals are filled in the order they are added, DIR before OUT.
  CLI::App* web = app.add_subcommand("web", "Write a web site that plays an issue in a browser");
  web->add_option("DIR", args.Issue, "The issue directory or archive")->required();
  AddFolderOption(web, args.Folder);
  web->add_option("OUT", args.Out, "The site's folder (new, empty, or a site made before)")
      ->required();
  web->add_option("--player", args.Player, "The built web player's folder")->type_name("DIR");
  web->footer(WebFooter);
  return web;
}

std::optional<fs::path> FindWebPlayer(const std::string& player_option, std::string& error) {
  const auto candidates =
      PlayerCandidates(player_option, ToolDirectory(), fs::path(QUENDRAL_WEB_PLAYER_BUILD_DIR));
  for (const fs::path& candidate : candidates) {
    std::error_code ec;
    // A searched place counts as soon as its list file exists; whether the listed files are there
    // is left to PlayerFiles. With --player even this test is skipped, so PlayerFiles reports the
    // problem and names that folder.
    if (!player_option.empty() || fs::exists(candidate / PlayerFileList, ec)) return candidate;
  }
  // Reached only without --player, since a given folder returns in the first round.
  error = "the web player was not built (looked in";
  for (const fs::path& candidate : candidates) error += " " + candidate.string();
  error +=
      "); build it with `cmake --preset wasm && cmake --build --preset wasm`, or give "
      "--player DIR";
  return std::nullopt;
}

int RunWebCommand(const WebArgs& args, std::ostream& out, std::ostream& err) {
  std::string why_not;
  const std::optional<fs::path> player = FindWebPlayer(args.Player, why_not);
  if (!player) {
    err << "quendral-issue: " << why_not << "\n";
    return ExitProblems;
  }
  // The success report goes to out from inside WriteWebSite; errors come back as text and are
  // printed here to err.
  if (const std::string error = WriteWebSite(args.Issue, args.Folder, *player, args.Out, out);
      !error.empty()) {
    err << "quendral-issue: " << error << "\n";
    return ExitProblems;
  }
  return ExitOk;
}

}  // namespace issue_tool
