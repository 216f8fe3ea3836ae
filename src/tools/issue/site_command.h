// `quendral-issue site SOURCE... OUT [--jobs N] [--title TEXT] [--player DIR]`: a whole
// collection of issues as one static site.
//
//   OUT/index.html          every issue: its name, first screen, articles and links
//   OUT/issues/<slug>/      one issue (site_issue.h)
//   OUT/.quendral-site      marks OUT as a site: OUT must be new, empty or a site made before
//
// Issues are found in the sources (site_sources.h) and made in worker processes, --jobs at
// once (site_workers.h). A second run keeps the folder of each issue whose files (and the
// tool, and the player) are unchanged, makes the others again, and removes the folders of
// issues no longer among the sources (only folders the site made). A broken issue gets its
// entry with the reason and the others are made all the same; the status is then 1.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace issue_tool {

inline constexpr std::string_view SiteMark = ".quendral-site";

struct SiteArgs {
  std::vector<std::string> Paths;  // the sources, then OUT
  std::optional<int> Jobs;         // default: the number of processors
  std::string Title = "Magazine collection";
  std::string Player;  // empty: look in the usual places; no player found: none in the site
};

CLI::App* AddSiteCommand(CLI::App& app, SiteArgs& args);
// progress, when given (a terminal), gets a line counting the issues made.
int RunSiteCommand(const SiteArgs& args, std::ostream& out, std::ostream& err,
                   std::ostream* progress);

}  // namespace issue_tool
