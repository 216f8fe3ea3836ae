// Finding a site's issues; see site_sources.h.
#include "tools/issue/site_sources.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>
#include <system_error>
#include <variant>

#include "archive/issue_archive.h"
#include "export/output_file.h"
#include "issue/format.h"
#include "pc/dos_names.h"
#include "pc/printable_text.h"

namespace issue_tool {
namespace {

namespace fs = std::filesystem;

// Whether a folder holds the three issue files (regular files, found by DOS name).
bool HoldsIssueFiles(const fs::path& dir) {
  // Each wanted name gets its own pass over the folder and the inner loop stops at its first
  // match, so two files that match one name count once. The total equals the size of
  // IssueFileNames only if no name was missed.
  std::error_code ec;
  std::size_t found = 0;
  for (const std::string_view want : issue::IssueFileNames) {
    // A folder that cannot be opened gives an end iterator here instead of an exception, so it
    // counts as holding no issue files.
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
      // symlink_status does not follow links, so a link to an issue file does not count as one.
      if (!fs::is_regular_file(entry.symlink_status(ec))) continue;
      if (pc::SameDosName(entry.path().filename().string(), want)) {
        ++found;
        break;
      }
    }
  }
  return found == issue::IssueFileNames.size();
}

// Starts an entry with Archive false and Folder, Error and Slug unset; callers fill in what
// applies, and AssignSlugs sets the slug at the end.
SiteIssue Entry(const fs::path& path, std::string name) {
  SiteIssue issue;
  issue.Path = path;
  issue.Name = std::move(name);
  return issue;
}

// The last name of a path, also of "." or "issues/": "/srv/mags/issue5/" -> "issue5".
std::string NameOf(const fs::path& path) {
  std::error_code ec;
  fs::path normal = fs::absolute(path, ec).lexically_normal();
  // A path with a trailing slash has an empty last component, and parent_path drops the slash:
  // "/srv/mags/." becomes "/srv/mags/", then "/srv/mags".
  if (normal.filename().empty()) normal = normal.parent_path();
  const std::string name = normal.filename().string();
  // The root folder has no last name even then, so the path as given serves as the name.
  return name.empty() ? path.string() : name;
}

// The issues of an archive; searching says whether a file that holds none is left out
// (in a folder searched) or named (given as a source).
void AddArchive(const fs::path& path, bool searching, std::vector<SiteIssue>& issues) {
  const std::string name = NameOf(path);
  const auto listed = issue_archive::ListArchiveIssues(path.string(), {});
  if (const auto* error = std::get_if<issue_archive::ArchiveError>(&listed)) {
    SiteIssue broken = Entry(path, name);
    // A listing error makes an entry in a search as well, unlike a file that merely holds no
    // issue, which a search passes over below.
    broken.Archive = true;
    broken.Error = error->Message;
    issues.push_back(std::move(broken));
    return;
  }
  const auto& listing = std::get<issue_archive::ArchiveListing>(listed);
  if (listing.Folders.empty()) {
    if (searching) return;
    SiteIssue broken = Entry(path, name);
    broken.Error = listing.NotAnArchive
                       ? fmt::format("{}: neither an issue folder nor an archive", path.string())
                       : fmt::format("{}: the archive holds no issue", path.string());
    issues.push_back(std::move(broken));
    return;
  }
  for (const std::string& folder : listing.Folders) {
    SiteIssue issue = Entry(path, name);
    issue.Archive = true;
    // Folder stays unset for an archive with one issue, which goes by the archive's name alone.
    // With the folders "" and "B", two.zip gives "two.zip/(top folder)" and "two.zip/B".
    if (listing.Folders.size() > 1) {
      issue.Folder = folder;
      issue.Name = name + "/" + (folder.empty() ? std::string("(top folder)") : folder);
    }
    issues.push_back(std::move(issue));
  }
}

// Walks the tree below root and adds what it finds. Root itself is not tested, since
// FindSiteIssues has already done that. If the walk itself fails it ends, and the entries found so
// far stay.
void Search(const fs::path& root, const fs::path& skip, std::vector<SiteIssue>& issues) {
  std::error_code ec;
  fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
  for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    const fs::file_status status = it->symlink_status(ec);
    if (ec) break;
    const fs::path& path = it->path();
    // The status is that of the link itself, so a symbolic link is neither a directory nor a
    // regular file here and is passed over.
    if (fs::is_directory(status)) {
      // equivalent compares the files on disk, not the spelling, so a relative skip still matches
      // an absolute path.
      if (!skip.empty() && fs::equivalent(path, skip, ec)) {
        it.disable_recursion_pending();
      } else if (HoldsIssueFiles(path)) {
        issues.push_back(Entry(path, NameOf(path)));
        // An issue folder is one entry; archives or folders inside it are not looked at.
        it.disable_recursion_pending();
      }
    } else if (fs::is_regular_file(status)) {
      AddArchive(path, true, issues);
    }
    // The comparison with skip may have set an error, for instance when that folder does not exist
    // yet. Left in place, it would end the loop at its next test.
    ec.clear();
  }
}

}  // namespace

std::vector<SiteIssue> FindSiteIssues(const std::vector<fs::path>& sources, const fs::path& skip) {
  std::vector<SiteIssue> issues;
  for (const fs::path& source : sources) {
    std::error_code ec;
    // status follows links, so a source given as a symbolic link is accepted, while links met
    // during a search are not.
    const fs::file_status status = fs::status(source, ec);
    if (fs::is_directory(status)) {
      if (HoldsIssueFiles(source)) {
        issues.push_back(Entry(source, NameOf(source)));
      } else {
        const std::size_t before = issues.size();
        Search(source, skip, issues);
        // An unchanged count means the search added nothing, not even an archive with an error, so
        // the source itself gets an entry that says so.
        if (issues.size() == before) {
          SiteIssue none = Entry(source, NameOf(source));
          none.Error = fmt::format(
              "{}: no issue here (no folder holding {}, {} and {}, no archive holding one)",
              source.string(), issue::IssueFileNames[0], issue::IssueFileNames[1],
              issue::IssueFileNames[2]);
          issues.push_back(std::move(none));
        }
      }
    } else if (fs::is_regular_file(status)) {
      AddArchive(source, false, issues);
    } else {
      SiteIssue broken = Entry(source, NameOf(source));
      broken.Error = fmt::format("{}: neither an issue folder nor an archive", source.string());
      issues.push_back(std::move(broken));
    }
  }
  // unique compares neighbours only, so the sort has to come first. An unset Folder sorts before a
  // set one.
  std::stable_sort(issues.begin(), issues.end(), [](const SiteIssue& a, const SiteIssue& b) {
    if (a.Name != b.Name) return a.Name < b.Name;
    if (a.Path != b.Path) return a.Path.string() < b.Path.string();
    return a.Folder < b.Folder;
  });
  // The same issue reached twice (a folder given and searched) is one entry.
  issues.erase(std::unique(issues.begin(), issues.end(),
                           [](const SiteIssue& a, const SiteIssue& b) {
                             std::error_code ec;
                             // Folder is compared too, because the issues of one archive share a
                             // Path. Paths that do not exist are not equivalent, so their entries
                             // stay.
                             return a.Folder == b.Folder && a.Name == b.Name &&
                                    fs::equivalent(a.Path, b.Path, ec);
                           }),
               issues.end());
  // Slugs come after sorting and removal, so a dropped duplicate uses up no number and the first
  // in sorted order gets the plain slug.
  AssignSlugs(issues);
  return issues;
}

std::string SlugOf(std::string_view name) {
  constexpr std::size_t LongestSlug = 48;
  std::string slug = screen_export::NameStem(name, LongestSlug);
  return slug.empty() ? "issue" : slug;
}

void AssignSlugs(std::vector<SiteIssue>& issues) {
  std::set<std::string> taken;
  for (SiteIssue& issue : issues) {
    const std::string base = SlugOf(issue.Name);
    std::string slug = base;
    // Numbered slugs go into the set as well, so bases x, x and x-2 in that order give x, x-2 and
    // x-2-2. The suffix comes on top of the length limit in SlugOf.
    for (int n = 2; taken.contains(slug); ++n) slug = fmt::format("{}-{}", base, n);
    taken.insert(slug);
    issue.Slug = slug;
  }
}

}  // namespace issue_tool
