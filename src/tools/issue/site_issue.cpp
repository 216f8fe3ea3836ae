// One issue of a site; see site_issue.h.
#include "tools/issue/site_issue.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "export/issue_export.h"
#include "export/output_file.h"
#include "pc/cell_look.h"
#include "pc/memory_volume.h"
#include "pc/printable_text.h"
#include "pc/program.h"
#include "player/run_reader.h"
#include "tools/issue/export_command.h"
#include "tools/issue/issue_dir.h"
#include "tools/issue/issue_text.h"
#include "tools/issue/key_paths.h"
#include "tools/issue/site_search.h"
#include "tools/issue/text_command.h"
#include "tools/issue/web_site.h"

namespace issue_tool {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The first screen's run stops after this many records: an issue that loops without
// waiting for a key never holds a worker for long.
constexpr std::int64_t FirstScreenRecordBudget = 200'000;
// The player's page in an issue's folder, which its pages link to with the keys.
constexpr std::string_view PlayerPage = "play/index.html";
// A summary is small; a bigger file is no summary of ours.
constexpr std::size_t LargestSummaryBytes = 4u << 20;

// Holds a running SHA-256. A null ctx_ is its failed state: Add then does nothing and Hex returns
// an empty string, so a caller sees the failure as an empty digest and not as an exception.
class Sha256 {
 public:
  Sha256() : ctx_(EVP_MD_CTX_new()) {
    if (ctx_ && EVP_DigestInit_ex(ctx_.get(), EVP_sha256(), nullptr) != 1) ctx_.reset();
  }
  void Add(std::string_view bytes) {
    if (ctx_) EVP_DigestUpdate(ctx_.get(), bytes.data(), bytes.size());
  }
  // A length first, so that no two sequences of parts digest alike.
  void AddPart(std::string_view bytes) {
    // The decimal size and a colon go in before the bytes: the parts "ab" and "c" give "2:ab1:c",
    // while "a" and "bc" give "1:a2:bc", though both join to "abc".
    Add(fmt::format("{}:", bytes.size()));
    Add(bytes);
  }
  // Finishes the digest, so it must come once, after the last Add. The 32 bytes of a SHA-256 come
  // out as 64 lower-case hex digits.
  std::string Hex() {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    if (!ctx_ || EVP_DigestFinal_ex(ctx_.get(), digest.data(), &size) != 1) return "";
    std::string hex;
    // Two digits a byte, zero-padded: a byte of 10 gives "0a". Without the padding, different
    // digests could give the same text.
    for (unsigned int i = 0; i < size; ++i) hex += fmt::format("{:02x}", digest[i]);
    return hex;
  }

 private:
  struct Free {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
  };
  std::unique_ptr<EVP_MD_CTX, Free> ctx_;
};

// The view borrows the bytes and copies nothing, so it must not outlive the issue's files it is
// taken from.
std::string_view AsText(const issue::Bytes& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// A file's bytes into the digest, read in blocks; false with a message when it cannot be.
bool AddFile(Sha256& sha, const fs::path& path, std::string& error) {
  // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link. O_NONBLOCK
  // keeps it from hanging on a named pipe that has no writer.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    error = fmt::format("{}: cannot be read", path.string());
    return false;
  }
  std::array<char, 65536> block{};
  bool ok = true;
  for (;;) {
    const ssize_t n = read(fd, block.data(), block.size());
    // A signal can interrupt a read before any byte arrives; that is no failure, so the read is
    // tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = fmt::format("{}: read failed", path.string());
      ok = false;
    }
    // Zero is the end of the file. A failed read leaves through the same break, so the descriptor
    // is closed on both paths.
    if (n <= 0) break;
    sha.Add({block.data(), static_cast<std::size_t>(n)});
  }
  close(fd);
  return ok;
}

// A file name for the download: ASCII letters, digits, '.', '-' and '_' kept, others '_'.
std::string DownloadName(std::string_view name) {
  std::string safe;
  for (const char c : name) {
    // The test is by byte, with ASCII ranges and no locale: "Issue 5.zip" becomes "Issue_5.zip",
    // and a letter of two UTF-8 bytes becomes two underscores.
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '.' || c == '-' || c == '_';
    safe += keep ? c : '_';
  }
  // A leading dot would make a hidden file, or the names "." and "..", so "issue" goes in front:
  // ".zip" becomes "issue.zip", and an empty name becomes "issue".
  if (safe.empty() || safe.front() == '.') safe.insert(0, "issue");
  return safe;
}

// Keeps a copy of the first frame it is handed and ignores those after it. The optional stays
// empty when the run ends before a frame is shown.
class FirstFrame final : public pc::FrameSink {
 public:
  void OnFrame(const pc::Frame& frame) override {
    if (!frame_) frame_ = frame;
  }
  const std::optional<pc::Frame>& Frame() const { return frame_; }

 private:
  std::optional<pc::Frame> frame_;
};

// Plays the issue until its first wait; the screen shown then, or why the reader stops.
std::string FirstScreen(const issue::IssueFiles& files, pc::Frame& shown) {
  auto volume = issue::MemoryIssue(files);
  FirstFrame first;
  pc::MachineConfig config;
  config.IssueVolume = volume;
  // The configuration holds a plain pointer to first, which therefore has to stay alive for the
  // whole run.
  config.Sinks = {&first};
  // An issue may print before its first key; that output is thrown away here.
  config.Printer.Path = "/dev/null";
  const int status = quendral::RunReader(std::move(config), FirstScreenRecordBudget);
  // When no frame came, shown keeps the value the caller gave it, even if the run counts as good.
  if (first.Frame()) shown = *first.Frame();
  // No keys are supplied, so a reader that asks for one ends with ExitKeysExhausted: this is the
  // expected end. A reader that exits normally by itself, with status 0, is accepted too.
  if (status == pc::ExitKeysExhausted || status == 0) return "";
  if (status == quendral::ExitRecordBudgetUsed) {
    return fmt::format("the reader runs {} records without waiting for a key",
                       FirstScreenRecordBudget);
  }
  return fmt::format("the reader stops before its first key with runtime error {}", status);
}

std::string WriteText(const fs::path& path, std::string_view text) {
  return screen_export::WriteFileAtomically(path, text);
}

// An archive is offered whole, as one file; an issue in a plain folder is offered as its three
// parts. A link is added to the summary only after its file is written, so a failure midway leaves
// links just to the files already there.
std::string WriteDownloads(const SiteIssue& issue, const issue::IssueFiles& files,
                           const fs::path& dir, IssueSummary& summary) {
  std::error_code ec;
  // Makes one level only, so the issue's folder must already exist. A files folder that is already
  // there is no error.
  fs::create_directory(dir, ec);
  if (ec) return fmt::format("{}: cannot make the folder", dir.string());
  if (issue.Archive) {
    std::string error;
    const auto bytes = ReadWholeFile(issue.Path, error);
    if (!bytes) return error;
    const std::string name = DownloadName(issue.Path.filename().string());
    if (error = WriteText(dir / name, *bytes); !error.empty()) return error;
    // The link shows the name as found on disk, made printable, but points to the name
    // DownloadName made: the text "Issue 5.zip" leads to "files/Issue_5.zip".
    summary.Files.push_back({pc::PrintableText(issue.Path.filename().string()), "files/" + name});
    return "";
  }
  const std::pair<std::string_view, const issue::Bytes*> parts[] = {
      {ScriptFileName, &files.Script},
      {TableFileName, &files.RecordTable},
      {IndexFileName, &files.LabelIndex}};
  for (const auto& [name, bytes] : parts) {
    if (auto error = WriteText(dir / name, AsText(*bytes)); !error.empty()) return error;
    summary.Files.push_back({std::string(name), "files/" + std::string(name)});
  }
  return "";
}

// The player's files in dir made hard links to the site's one copy of them in shared, where
// the file system allows (the copies stay otherwise): a player is the same for every issue.
void ShareFiles(const fs::path& shared, const fs::path& dir,
                const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    const fs::path temp = dir / ("." + name + ".link");
    std::error_code ec;
    // A link left by an earlier, interrupted run would make create_hard_link fail. The result of
    // the removal is not looked at, because the next call sets ec anew.
    fs::remove(temp, ec);
    fs::create_hard_link(shared / name, temp, ec);
    // Hard links cannot cross file systems, for one. On a failure the full copy stays in place,
    // and the loop goes on to the next name.
    if (ec) continue;
    // The link is made under a temporary name and renamed over the copy, so the player's file is
    // not missing at any moment between the two.
    fs::rename(temp, dir / name, ec);
    if (ec) fs::remove(temp, ec);
  }
}

// The issue's pages, words, player and thumbnail; an error message when one cannot be made.
std::string MakePages(const SiteIssueJob& job, const issue::IssueFiles& files,
                      const pc::Frame& first, IssueSummary& summary) {
  const SiteIssue& issue = *job.Issue;
  const std::string name = pc::PrintableText(issue.Name);
  const IssueView view(files);
  std::string error;
  // The keys that play to each article: the player's deep links, and "keys" in issue.json.
  const KeyPaths paths = FindKeyPaths(files);
  // Failure is reported through error and not through the plan, so error has to be tested before
  // the plan is used.
  screen_export::ExportPlan plan = PlanExport(view, "Issue " + name, std::nullopt, error);
  if (!error.empty()) return error;
  screen_export::ExportOptions options;
  // Without a player the plan gets no key paths and no player address, so the exported pages have
  // nothing to link to.
  if (job.Player) {
    AddKeyPaths(plan, paths);
    options.PlayerUrl = std::string(PlayerPage);
  }
  const screen_export::ExportResult exported =
      screen_export::ExportIssue(plan, job.Folder, options);
  if (!exported.Error.empty()) return exported.Error;
  for (const std::string& note : exported.Notes) summary.Notes.push_back(pc::PrintableText(note));
  // The summary is filled as the parts are finished. If a later step fails, this stays set beside
  // the error, since the contents page does exist.
  summary.Contents = "index.html";

  IssueWords words = ReadIssueWords(view);
  // Done with or without a player: the keys belong in issue.json either way. The search words
  // leave them out themselves when there is no player.
  AttachKeyPaths(words, paths);
  for (const std::string& problem : words.Problems)
    summary.Notes.push_back(pc::PrintableText(problem));
  for (const RecordWords& r : words.Records) {
    if (r.Kind != WordsKind::Article) continue;
    // Counted before the page is looked for, so the number can exceed the links: five articles of
    // which two have no exported page give a count of 5 and three links.
    ++summary.Articles;
    const auto page =
        std::find_if(exported.Exported.begin(), exported.Exported.end(),
                     [&](const screen_export::ExportedRecord& e) { return e.Record == r.Record; });
    if (page == exported.Exported.end() || page->Links.empty()) continue;
    // Links to the first of the article's pages. A record without a title is shown by its number,
    // as "Record 12".
    summary.ArticleLinks.push_back(
        {r.Title.empty() ? fmt::format("Record {}", r.Record) : r.Title, page->Links.front()});
  }
  if (error = WriteText(job.Folder / "issue.json", FormatIssueWords(words, name, TextFormat::Json));
      !error.empty())
    return error;
  if (error = WriteText(job.Folder / "issue.md", FormatIssueWords(words, name, TextFormat::Md));
      !error.empty())
    return error;

  const screen_export::PngBytes thumb = screen_export::ScreenThumbnailPng(
      first.Video, pc::LookOfFrame(first), screen_export::RenderOptions{}, error);
  if (thumb.empty()) return error;
  if (error = screen_export::WriteFileAtomically(job.Folder / "thumb.png", thumb); !error.empty())
    return error;
  summary.Thumbnail = "thumb.png";

  if (job.Player) {
    std::ostringstream report;
    error = WriteWebSite(issue.Path, issue.Folder, *job.Player,
                         job.Folder / fs::path(PlayerPage).parent_path(), report);
    if (!error.empty()) return error;
    // Sharing only saves space, so a list of names that cannot be had does not fail the issue: the
    // copies just written stay.
    if (const auto names = PlayerFiles(*job.Player, error)) {
      ShareFiles(*job.Player, job.Folder / "play", *names);
    }
    // Set only once the player is written, and before the search words are made: they take their
    // player link from this field, and an empty one means no player.
    summary.Player = std::string(PlayerPage);
  }

  // The words for the site's search, linked into the player where it was written.
  return WriteIssueSearchWords(job.Folder, {issue.Name, summary.Player}, words, exported.Exported);
}

}  // namespace

// The key names here must match those ReadSummary looks up. A name changed on one side only would
// not fail there; its field would quietly come back empty.
std::string SummaryJson(const IssueSummary& summary) {
  const auto links = [](const std::vector<SiteLink>& list) {
    json array = json::array();
    for (const SiteLink& link : list) array.push_back({{"text", link.Text}, {"href", link.Href}});
    return array;
  };
  nlohmann::ordered_json j;
  j["key"] = summary.Key;
  j["error"] = summary.Error;
  j["articles"] = summary.Articles;
  j["thumbnail"] = summary.Thumbnail;
  j["contents"] = summary.Contents;
  j["player"] = summary.Player;
  j["article_links"] = links(summary.ArticleLinks);
  j["files"] = links(summary.Files);
  j["notes"] = summary.Notes;
  // Text from outside that is no valid UTF-8 is replaced, never a reason to fail.
  return j.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

// Lenient inside, strict outside: a file that is unreadable, over 4 MiB or no JSON object gives
// nullopt, while a missing field or one of the wrong type just keeps its default.
std::optional<IssueSummary> ReadSummary(const fs::path& folder) {
  std::string error;
  const auto text = ReadWholeFile(folder / SiteEntryFile, error, LastLink::Refuse);
  if (!text || text->size() > LargestSummaryBytes) return std::nullopt;
  // With exceptions off, bad JSON gives a discarded value, which is no object, so the next test
  // catches both cases.
  const json j = json::parse(*text, nullptr, false);
  if (!j.is_object()) return std::nullopt;
  IssueSummary summary;
  const auto str = [&](const char* key) {
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  const auto links = [&](const char* key) {
    std::vector<SiteLink> list;
    const auto it = j.find(key);
    if (it == j.end() || !it->is_array()) return list;
    for (const json& link : *it) {
      // A missing member reads as null, which is no string. Such an entry is skipped and the
      // others in the list are kept.
      if (!link.is_object() || !link.value("text", json()).is_string() ||
          !link.value("href", json()).is_string())
        continue;
      list.push_back({link["text"].get<std::string>(), link["href"].get<std::string>()});
    }
    return list;
  };
  summary.Key = str("key");
  summary.Error = str("error");
  if (const auto it = j.find("articles"); it != j.end() && it->is_number_integer())
    summary.Articles = it->get<int>();
  summary.Thumbnail = str("thumbnail");
  summary.Contents = str("contents");
  summary.Player = str("player");
  summary.ArticleLinks = links("article_links");
  summary.Files = links("files");
  if (const auto it = j.find("notes"); it != j.end() && it->is_array()) {
    for (const json& note : *it) {
      if (note.is_string()) summary.Notes.push_back(note.get<std::string>());
    }
  }
  return summary;
}

// The parts go in by a fixed order, and a change to the order or to the leading text gives each
// issue a new key.
std::string IssueKey(const SiteIssue& issue, std::string_view extra, std::string& error) {
  Sha256 sha;
  sha.AddPart("quendral site issue");
  sha.AddPart(extra);
  sha.AddPart(issue.Name);
  sha.AddPart(issue.Slug);
  // The prefix tells an issue at the top of its archive from one with no folder given: an empty
  // folder name digests as "folder:", no folder as an empty part.
  sha.AddPart(issue.Folder ? "folder:" + *issue.Folder : "");
  if (issue.Archive) {
    // The archive's bytes are streamed without a length in front; nothing follows them in the
    // digest.
    if (!AddFile(sha, issue.Path, error)) return "";
  } else {
    const LoadedIssue loaded = LoadIssue(issue.Path, std::nullopt, LastLink::Refuse);
    if (!loaded.Error.empty()) {
      error = loaded.Error;
      return "";
    }
    sha.AddPart(AsText(loaded.Files.Script));
    sha.AddPart(AsText(loaded.Files.RecordTable));
    sha.AddPart(AsText(loaded.Files.LabelIndex));
  }
  return sha.Hex();
}

std::string FilesDigest(const fs::path& dir, const std::vector<std::string>& names,
                        std::string& error) {
  Sha256 sha;
  for (const std::string& name : names) {
    sha.AddPart(name);
    if (!AddFile(sha, dir / name, error)) return "";
    sha.Add("\n");
  }
  return sha.Hex();
}

// A failure in making the issue becomes the summary's Error and not the return value. When the
// files cannot be loaded, the summary is all that is written.
int PrepareSiteIssue(const SiteIssueJob& job) {
  const SiteIssue& issue = *job.Issue;
  IssueSummary summary;
  summary.Key = job.Key;
  const LoadedIssue loaded = LoadIssue(issue.Path, issue.Folder, LastLink::Refuse);
  for (const std::string& note : loaded.Notes) summary.Notes.push_back(pc::PrintableText(note));
  if (!loaded.Error.empty()) {
    summary.Error = pc::PrintableText(loaded.Error);
  } else {
    // The export first: it writes only into a folder that is empty or its own.
    pc::Frame first;
    summary.Error = FirstScreen(loaded.Files, first);
    // Pages are made only after a good first screen, whose frame becomes the thumbnail.
    if (summary.Error.empty())
      summary.Error = pc::PrintableText(MakePages(job, loaded.Files, first, summary));
    // Runs even after an error above, so that a broken issue still offers its files. The earlier
    // reason is kept over a download error, as it tells more about the issue.
    if (const std::string error =
            WriteDownloads(issue, loaded.Files, job.Folder / "files", summary);
        !error.empty() && summary.Error.empty())
      summary.Error = pc::PrintableText(error);
  }
  return WriteText(job.Folder / SiteEntryFile, SummaryJson(summary)).empty() ? 0 : 1;
}

}  // namespace issue_tool
