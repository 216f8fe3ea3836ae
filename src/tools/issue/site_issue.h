// One issue of a site, made in a folder of its own (in a worker process: the reader, the
// export and the words walk use process-wide state):
//
//   index.html, article pages, *.png, thumbs/   the export (its contents page first)
//   play/                                      the web player playing the issue (when built;
//                                              its files hard links to OUT/player's)
//   issue.json, issue.md                       the text command's JSON and Markdown
//   search-words.json                          its words for the site's search
//   files/                                     the issue's three files, or its archive
//   thumb.png                                  the first screen the reader shows, small
//   site-entry.json                            the summary the site's index is made from,
//                                              written last; it marks the folder as the site's
//
// An issue the reader cannot play (its files cannot be read, or the reader stops before it
// waits for a first key) is broken: its folder holds its files and the summary's reason.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/issue/site_sources.h"

namespace issue_tool {

inline constexpr std::string_view SiteEntryFile = "site-entry.json";

struct SiteLink {
  std::string Text;  // UTF-8
  std::string Href;  // relative to the issue's folder
};

// What the index shows of an issue; small, so the parent holds one at a time.
struct IssueSummary {
  std::string Key;    // what the folder was made from (IssueKey); empty: make it again
  std::string Error;  // printable; set for a broken issue
  int Articles = 0;
  std::string Thumbnail;  // relative to the issue's folder; empty: none
  std::string Contents;   // the export's index page; empty: none
  std::string Player;     // the player's page; empty: none
  std::vector<SiteLink> ArticleLinks;
  std::vector<SiteLink> Files;
  std::vector<std::string> Notes;  // printable: problems the reader meets, left-out records
};

std::string SummaryJson(const IssueSummary& summary);
// The summary a folder holds; nullopt when it has none or it cannot be read.
std::optional<IssueSummary> ReadSummary(const std::filesystem::path& folder);

// A digest (SHA-256, hex) of what an issue's folder is made from: the issue's files (an
// archive's bytes and the folder in it), its name and slug, and extra (the tool's version,
// the player); empty with a message in error when the files cannot be read.
std::string IssueKey(const SiteIssue& issue, std::string_view extra, std::string& error);
// The same digest of a folder of files, in the order given (the player's files).
std::string FilesDigest(const std::filesystem::path& dir, const std::vector<std::string>& names,
                        std::string& error);

struct SiteIssueJob {
  const SiteIssue* Issue = nullptr;
  std::filesystem::path Folder;                 // new and empty
  std::optional<std::filesystem::path> Player;  // the site's copy of the built web player
  std::string Key;
};

// Makes the issue's folder, its summary last. 0 when the summary was written (a broken
// issue's too), 1 when not.
int PrepareSiteIssue(const SiteIssueJob& job);

}  // namespace issue_tool
