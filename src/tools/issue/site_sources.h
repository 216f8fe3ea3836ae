// The issues a site is made of, found in its sources: an issue folder (one holding the
// three issue files), an archive (each issue folder in it one entry), or a folder searched
// recursively for both, never through a symbolic link and never into the site's own
// folder. Each entry gets a name (from its folder or archive, as found on disk) and a
// folder name of its own in the site (its slug).
//
//   FindSiteIssues({"/srv/mags"}, "/srv/site")
//     -> {Name "issue1", Path /srv/mags/issue1}, {Name "two.zip/B", Folder "B"}, ...
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace issue_tool {

struct SiteIssue {
  std::string Name;                   // as found on disk (raw bytes: shown through PrintableText)
  std::filesystem::path Path;         // the issue folder or the archive
  std::optional<std::string> Folder;  // the issue's folder in an archive that holds several
  bool Archive = false;
  std::string Error;  // set for a source that could not be read as an issue
  std::string Slug;   // the entry's folder name in the site
};

// Every issue of the sources, sorted by name (then path), slugs given. skip is the site's own
// folder (not searched); a source that is neither an issue nor holds one (a folder where the
// search finds none) is an entry with its error, so that the site names it.
std::vector<SiteIssue> FindSiteIssues(const std::vector<std::filesystem::path>& sources,
                                      const std::filesystem::path& skip);

// A name as a folder name: lower-case ASCII letters, digits and single hyphens (capitals
// folded, every other run of bytes one hyphen), at most 48 characters, "issue" when nothing
// is left: "Issue 5 (März).zip" -> "issue-5-m-rz-zip".
std::string SlugOf(std::string_view name);

// Gives each issue, in order, its slug, the second of one name with -2, the third -3, ...
void AssignSlugs(std::vector<SiteIssue>& issues);

}  // namespace issue_tool
