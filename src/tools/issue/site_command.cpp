// The site subcommand; see site_command.h.
#include "tools/issue/site_command.h"

#include <fmt/format.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <filesystem>
#include <set>
#include <system_error>

#include "cli/version.h"
#include "export/output_file.h"
#include "pc/printable_text.h"
#include "tools/issue/commands.h"
#include "tools/issue/issue_dir.h"
#include "tools/issue/site_index.h"
#include "tools/issue/site_issue.h"
#include "tools/issue/site_search.h"
#include "tools/issue/site_sources.h"
#include "tools/issue/site_workers.h"
#include "tools/issue/web_site.h"

namespace issue_tool {
namespace {

namespace fs = std::filesystem;

// Builds a site folder from a list of sources, or brings an earlier one up to date. RunSiteCommand
// checks the sources and OUT before it writes, copies the player, then compares each issue's key
// with the summary on disk to keep the folder or make it again. Child processes write new issues
// into part folders, and the parent moves each into place as its outcome arrives. Mark files
// decide what may be replaced or removed: an issue or part folder without its mark is left alone.
// The index and the search come last because they need the finished folders.
constexpr std::string_view IssuesFolder = "issues";
// The site's one copy of the web player; each issue's player files are links to it.
constexpr std::string_view PlayerFolder = "player";
// An issue is made in OUT/issues/.part-<slug>/issue and renamed into place when done; the
// mark says the part folder is the site's own.
constexpr std::string_view PartPrefix = ".part-";
constexpr std::string_view PartMark = ".quendral-site-part";
// Bounds both the --jobs option and the default taken from the processor count.
constexpr int MostJobs = 256;

constexpr const char* SiteFooter =
    R"(Each SOURCE is an issue folder, an archive (each issue in it an entry of its own), or a
folder searched for both, never through a symbolic link. OUT must be new, empty or a site
made before: a second run keeps the folders of unchanged issues, makes the changed ones
again and removes those of issues no longer given. OUT/index.html lists every issue; each
has a folder OUT/issues/NAME with its pages ("Articles as text"), its player (when the web
player is built: see `quendral-issue web --help`), issue.json and issue.md (as `text`
writes them) and its files. OUT/search.html searches the words of every issue, from disk too
(its index is the script OUT/search-index.js). A broken issue is listed with the reason, the
others are made all the same, and the status is then 1.)";

// Entries start as Listed. Broken covers more than failed workers: an unchanged issue whose stored
// summary holds an error is Broken too, not Kept.
enum class State { Listed, Kept, Made, Broken };

// Issue points into the vector of found issues in RunSiteCommand, which must stay unchanged while
// entries are in use.
struct Entry {
  const SiteIssue* Issue = nullptr;
  std::string Key;
  std::string Error;  // printable: why the issue could not be made
  State Done = State::Listed;
};

// symlink_status does not follow links, so neither a link to a marked folder nor a mark that is
// itself a link passes. A failed lookup counts as not ours.
bool IsOurs(const fs::path& dir, std::string_view mark) {
  std::error_code ec;
  return fs::is_directory(fs::symlink_status(dir, ec)) &&
         fs::is_regular_file(fs::symlink_status(dir / mark, ec));
}

// OUT must be new, empty or a site made before; nothing else is written into.
std::string CheckOut(const fs::path& out) {
  std::error_code ec;
  // Asking about the link itself makes a dangling one count as existing, so it is refused below
  // rather than taken for a new path.
  const fs::file_status status = fs::symlink_status(out, ec);
  if (!fs::exists(status)) return "";
  if (fs::is_symlink(status))
    return fmt::format("{}: a link: give the folder itself", out.string());
  if (!fs::is_directory(status)) return fmt::format("{}: not a directory", out.string());
  // When is_empty fails it gives false, and the mark alone then decides.
  if (fs::is_empty(out, ec) || IsOurs(out, SiteMark)) return "";
  return fmt::format("{}: holds other files; give a new or empty folder, or a site made before",
                     out.string());
}

// Makes one level only, so the parent must exist. A folder already there is accepted, but a link
// to one is refused by the second check.
std::string MakeFolder(const fs::path& dir) {
  std::error_code ec;
  fs::create_directory(dir, ec);
  if (ec || !fs::is_directory(fs::symlink_status(dir, ec)))
    return fmt::format("{}: cannot make the folder", dir.string());
  return "";
}

// A fresh part folder for an issue; its issue/ subfolder is where the worker writes.
std::string MakePart(const fs::path& part) {
  std::error_code ec;
  if (fs::exists(fs::symlink_status(part, ec))) {
    if (!IsOurs(part, PartMark))
      return fmt::format("{}: is in the way and not the site's; left as it is", part.string());
    // What a stopped run left is cleared, so its files cannot mix with the new ones.
    fs::remove_all(part, ec);
    if (ec) return fmt::format("{}: cannot remove: {}", part.string(), ec.message());
  }
  if (auto error = MakeFolder(part); !error.empty()) return error;
  // The mark goes in before the issue subfolder, so a part abandoned while a worker writes can be
  // recognised and removed by a later run.
  if (auto error = screen_export::WriteFileAtomically(part / PartMark, ""); !error.empty())
    return error;
  return MakeFolder(part / "issue");
}

// Puts a made issue in place of the old folder (only a folder the site made is replaced).
std::string MoveIntoPlace(const fs::path& part, const fs::path& target) {
  std::error_code ec;
  if (fs::exists(fs::symlink_status(target, ec))) {
    if (!IsOurs(target, SiteEntryFile))
      return fmt::format("{}: is in the way and not the site's; left as it is", target.string());
    // The old folder has to go first, because a rename cannot replace a folder that holds files.
    fs::remove_all(target, ec);
    if (ec) return fmt::format("{}: cannot remove: {}", target.string(), ec.message());
  }
  // Only the inner folder moves; the part's mark stays behind and goes with the part. Both paths
  // lie under the same issues folder, so this is normally a plain rename and not a copy.
  fs::rename(part / "issue", target, ec);
  if (ec) return fmt::format("{}: cannot move into place: {}", target.string(), ec.message());
  // A failure here is not reported, as the issue is already in place. RemoveStale tries again on a
  // part that still has its mark.
  fs::remove_all(part, ec);
  return "";
}

// The folder of an issue the worker could not make holds its summary with the reason.
std::string PlaceBroken(const fs::path& part, const fs::path& target, const std::string& reason) {
  std::error_code ec;
  // Whatever the failed worker wrote is dropped, so the folder ends up with the summary alone.
  fs::remove_all(part / "issue", ec);
  if (auto error = MakeFolder(part / "issue"); !error.empty()) return error;
  IssueSummary summary;
  // Only the reason is filled in, not the issue's key, so a later run does not take this folder
  // for an unchanged issue and tries to make it again.
  summary.Error = reason;
  if (auto error =
          screen_export::WriteFileAtomically(part / "issue" / SiteEntryFile, SummaryJson(summary));
      !error.empty())
    return error;
  return MoveIntoPlace(part, target);
}

// Folders of issues no longer among the sources, and parts left by a run that was stopped:
// only those the site made.
int RemoveStale(const fs::path& issues_dir, const std::set<std::string>& slugs) {
  int removed = 0;
  std::error_code ec;
  // Paths are collected first and removed after the loop, so the folder is not changed while it is
  // being iterated.
  std::vector<fs::path> stale;
  for (const auto& entry : fs::directory_iterator(issues_dir, ec)) {
    const std::string name = entry.path().filename().string();
    if (slugs.contains(name)) continue;
    // A part needs both the prefix and the mark; a folder with only the prefix must pass the entry
    // file test to be removed.
    const bool part = name.starts_with(PartPrefix) && IsOurs(entry.path(), PartMark);
    if (part || IsOurs(entry.path(), SiteEntryFile)) {
      stale.push_back(entry.path());
      // Leftover parts are removed but not counted, so the total reported is of issues.
      if (!part) ++removed;
    }
  }
  for (const fs::path& path : stale) fs::remove_all(path, ec);
  return removed;
}

// OUT with its mark, and its folder of issues.
std::string MakeSiteFolders(const fs::path& out_dir, const fs::path& issues_dir) {
  std::error_code ec;
  fs::create_directories(out_dir, ec);
  if (ec) return fmt::format("{}: cannot make the folder", out_dir.string());
  // OUT is marked before anything else goes into it, so a run stopped later leaves a folder that
  // CheckOut accepts next time.
  if (auto error = screen_export::WriteFileAtomically(
          out_dir / SiteMark, "A site of quendral-issue: it may write here again.\n");
      !error.empty())
    return error;
  if (fs::is_directory(fs::symlink_status(issues_dir, ec))) return "";
  return MakeFolder(issues_dir);
}

// The built player copied into the site once, with its list of files.
std::string CopyPlayer(const fs::path& player, const std::vector<std::string>& names,
                       const fs::path& to) {
  std::error_code ec;
  if (!fs::is_directory(fs::symlink_status(to, ec))) {
    if (auto error = MakeFolder(to); !error.empty()) return error;
  }
  // The file list goes last, so it is written after the files it names. Files already in the
  // site's copy are written again on each run.
  std::vector<std::string> all = names;
  all.emplace_back(PlayerFileList);
  for (const std::string& name : all) {
    std::string error;
    const auto bytes = ReadWholeFile(player / name, error);
    if (!bytes) return error;
    if (error = screen_export::WriteFileAtomically(to / name, *bytes); !error.empty()) return error;
  }
  return "";
}

// sysconf gives -1 when the count is unknown, which becomes one job; 300 processors become 256
// jobs.
int DefaultJobs() {
  const long processors = sysconf(_SC_NPROCESSORS_ONLN);
  return processors < 1 ? 1 : static_cast<int>(std::min<long>(processors, MostJobs));
}

}  // namespace

// The options are bound to the fields of args, so args must outlive the parsing. PATHS takes at
// least two values, which RunSiteCommand relies on when it splits off the last one as OUT.
CLI::App* AddSiteCommand(CLI::App& app, SiteArgs& args) {
  CLI::App* site = app.add_subcommand(
      "site", "Write a static web site of a whole collection of issues, with an index");
  site->add_option("PATHS", args.Paths,
                   "The sources (issue folders, archives, folders holding them), then OUT, the "
                   "site's folder (new, empty, or a site made before)")
      ->type_name("SOURCE... OUT")
      ->required()
      ->expected(2, -1);
  site->add_option("--jobs", args.Jobs, "Issues made at once (default: the number of processors)")
      ->type_name("N")
      ->check(CLI::Range(1, MostJobs));
  site->add_option("--title", args.Title, "The site's title (default: Magazine collection)")
      ->type_name("TITLE");
  site->add_option("--player", args.Player, "The built web player's folder")->type_name("DIR");
  site->footer(SiteFooter);
  return site;
}

// A missing source gives ExitUsage. The other early failures give ExitProblems, and so does a
// finished run with a broken issue.
int RunSiteCommand(const SiteArgs& args, std::ostream& out, std::ostream& err,
                   std::ostream* progress) {
  const fs::path out_dir = args.Paths.back();
  const std::vector<fs::path> sources(args.Paths.begin(), args.Paths.end() - 1);
  for (const fs::path& source : sources) {
    std::error_code ec;
    if (!fs::exists(source, ec)) {
      err << "quendral-issue: " << source.string() << ": no such folder or archive\n";
      return ExitUsage;
    }
  }
  if (const std::string error = CheckOut(out_dir); !error.empty()) {
    err << "quendral-issue: " << error << "\n";
    return ExitProblems;
  }

  std::optional<fs::path> player;
  std::string player_digest;
  std::optional<std::vector<std::string>> player_files;
  {
    std::string error;
    player = FindWebPlayer(args.Player, error);
    if (player) player_files = PlayerFiles(*player, error);
    if (player_files) player_digest = FilesDigest(*player, *player_files, error);
    // Each step above runs only if the one before it succeeded, so an empty digest stands for a
    // failure of any of them, with error holding the reason. That ends the run only when --player
    // was given; otherwise the site is made without a player.
    if (player_digest.empty()) {
      if (!args.Player.empty()) {
        err << "quendral-issue: " << error << "\n";
        return ExitProblems;
      }
      player.reset();
      err << "quendral-issue: note: the site has no player pages: " << error << "\n";
    }
  }

  const fs::path issues_dir = out_dir / IssuesFolder;
  if (const std::string error = MakeSiteFolders(out_dir, issues_dir); !error.empty()) {
    err << "quendral-issue: " << error << "\n";
    return ExitProblems;
  }

  // A player still set here has a digest, and so a file list too, which makes the dereference
  // below valid.
  if (player) {
    if (const std::string error = CopyPlayer(*player, *player_files, out_dir / PlayerFolder);
        !error.empty()) {
      err << "quendral-issue: " << error << "\n";
      return ExitProblems;
    }
    // From here on the workers are given the site's own copy, not the folder the player was found
    // in.
    player = out_dir / PlayerFolder;
  }

  const std::vector<SiteIssue> issues = FindSiteIssues(sources, out_dir);
  // This text goes into every issue's key, so a new program version, another player or the loss of
  // the player makes all the issues again.
  const std::string extra =
      fmt::format("{}\nplayer {}\n", cli::ProgramVersion(), player ? player_digest : "none");
  std::vector<Entry> entries(issues.size());
  // Maps a worker's number to its issue: if only issues 0 and 2 need making, this holds {0, 2} and
  // worker 1 makes issue 2.
  std::vector<std::size_t> to_make;
  std::size_t finished = 0;
  // Called once for an issue settled in the loop below, or else when its worker's outcome arrives.
  // The carriage return rewrites the same line of the terminal.
  const auto tick = [&] {
    ++finished;
    if (progress != nullptr)
      *progress << fmt::format("\r{}/{} issues", finished, issues.size()) << std::flush;
  };
  for (std::size_t i = 0; i < issues.size(); ++i) {
    Entry& entry = entries[i];
    entry.Issue = &issues[i];
    entry.Error = pc::PrintableText(issues[i].Error);
    if (entry.Error.empty()) {
      std::string error;
      entry.Key = IssueKey(issues[i], extra, error);
      if (entry.Key.empty()) entry.Error = pc::PrintableText(error);
    }
    if (!entry.Error.empty()) {
      entry.Done = State::Broken;
      tick();
      continue;
    }
    const auto old = ReadSummary(issues_dir / issues[i].Slug);
    // A folder made before the site had a search has no words: it is made again.
    const bool searchable =
        old && (!old->Error.empty() || IsOurs(issues_dir / issues[i].Slug, SearchWordsFile));
    // A matching key alone does not keep a folder: its entry file must be there, and its search
    // words too unless the stored summary holds an error.
    if (old && old->Key == entry.Key && IsOurs(issues_dir / issues[i].Slug, SiteEntryFile) &&
        searchable) {
      // An issue that was broken and has not changed is not tried again, but its reason is
      // reported once more and the status is still 1.
      entry.Done = old->Error.empty() ? State::Kept : State::Broken;
      entry.Error = old->Error;
      tick();
      continue;
    }
    const fs::path part = issues_dir / (std::string(PartPrefix) + issues[i].Slug);
    if (std::string error = MakePart(part); !error.empty()) {
      entry.Error = pc::PrintableText(error);
      entry.Done = State::Broken;
      tick();
      continue;
    }
    to_make.push_back(i);
  }

  const ChildLimits limits;
  // The first function runs in a child process, so nothing it changes in memory comes back:
  // results pass through the part folder and the exit status. The second runs in the parent and
  // may update entries.
  RunInChildren(
      to_make.size(), args.Jobs.value_or(DefaultJobs()), limits,
      [&](std::size_t k) {
        const SiteIssue& issue = issues[to_make[k]];
        SiteIssueJob job;
        job.Issue = &issue;
        job.Folder = issues_dir / (std::string(PartPrefix) + issue.Slug) / "issue";
        job.Player = player;
        job.Key = entries[to_make[k]].Key;
        return PrepareSiteIssue(job);
      },
      [&](std::size_t k, const ChildOutcome& outcome) {
        Entry& entry = entries[to_make[k]];
        const SiteIssue& issue = *entry.Issue;
        const fs::path part = issues_dir / (std::string(PartPrefix) + issue.Slug);
        const fs::path target = issues_dir / issue.Slug;
        std::string error;
        // Status 0 is not enough, as a summary must also be readable. It is read before the move,
        // while the part folder still exists.
        if (outcome.Exited && outcome.Status == 0) {
          const auto summary = ReadSummary(part / "issue");
          error = summary ? MoveIntoPlace(part, target) : "the worker left no summary";
          // A worker can finish properly and still record that the issue is broken; its folder is
          // put in place and the entry becomes Broken.
          if (error.empty()) entry.Error = summary->Error;
        } else {
          entry.Error = OutcomeText(outcome, limits);
          error = PlaceBroken(part, target, entry.Error);
        }
        // A failure to put the folder in place replaces the worker's own reason.
        if (!error.empty()) entry.Error = pc::PrintableText(error);
        entry.Done = entry.Error.empty() ? State::Made : State::Broken;
        tick();
      });
  if (progress != nullptr && !issues.empty()) *progress << "\n";

  // Broken issues are included, so RemoveStale spares their folders as well.
  std::set<std::string> slugs;
  for (const SiteIssue& issue : issues) slugs.insert(issue.Slug);
  // Must wait until the workers are done: it removes every marked part folder, including ones
  // still being written.
  const int removed = RemoveStale(issues_dir, slugs);

  std::vector<SiteIndexEntry> index;
  for (const Entry& entry : entries) {
    // When a folder exists the index takes any reason from its summary, so the entry's own error
    // is passed on only when there is none.
    const bool has_folder = IsOurs(issues_dir / entry.Issue->Slug, SiteEntryFile);
    index.push_back({entry.Issue->Name, entry.Issue->Slug, has_folder ? "" : entry.Error});
  }
  if (const std::string error = screen_export::WriteFileAtomically(
          out_dir / "index.html", SiteIndexHtml(out_dir, args.Title, index));
      !error.empty()) {
    err << "quendral-issue: " << error << "\n";
    return ExitProblems;
  }

  // The search over every issue that was made (a broken one has no words).
  std::vector<std::string> searched;
  for (const Entry& entry : entries) {
    if (entry.Done != State::Broken && IsOurs(issues_dir / entry.Issue->Slug, SiteEntryFile))
      searched.push_back(std::string(IssuesFolder) + "/" + entry.Issue->Slug);
  }
  const SiteSearchResult search = WriteSiteSearch(out_dir, searched);
  for (const std::string& note : search.Notes) err << "quendral-issue: " << note << "\n";
  if (!search.Error.empty()) {
    err << "quendral-issue: " << search.Error << "\n";
    return ExitProblems;
  }

  std::size_t made = 0;
  std::size_t kept = 0;
  std::size_t broken = 0;
  for (const Entry& entry : entries) {
    made += entry.Done == State::Made ? 1 : 0;
    kept += entry.Done == State::Kept ? 1 : 0;
    if (entry.Done == State::Broken) {
      ++broken;
      err << "quendral-issue: " << pc::PrintableText(entry.Issue->Name)
          << ": not made: " << entry.Error << "\n";
    }
  }
  out << fmt::format(
      "site {}: {} issue{} ({} made, {} unchanged, {} broken; {} removed); open {}\n",
      out_dir.string(), issues.size(), issues.size() == 1 ? "" : "s", made, kept, broken, removed,
      (out_dir / "index.html").string());
  out << fmt::format("search: {} page{} of {} issue{}, an index of {} bytes for {} bytes of text\n",
                     search.Pages, search.Pages == 1 ? "" : "s", search.Issues,
                     search.Issues == 1 ? "" : "s", search.IndexBytes, search.TextBytes);
  return broken == 0 ? ExitOk : ExitProblems;
}

}  // namespace issue_tool
