// Writing an issue's export; see issue_export.h.
#include "export/issue_export.h"

#include <fmt/format.h>

#include <array>
#include <map>
#include <set>
#include <system_error>

#include "export/article_player.h"
#include "export/html_text.h"
#include "export/html_writer.h"
#include "export/output_file.h"
#include "export/png_writer.h"

namespace screen_export {
namespace {

namespace fs = std::filesystem;

// An 8-dot screen of 640 x 400 pixels becomes 160 x 100, a 9-dot one 180 x 100.
constexpr int ThumbnailFactor = 4;
constexpr int KeysExhaustedStatus = 124;

struct DrawnScreen {
  pc::ScreenImage Video{};
  pc::ScreenLook Look;
};

std::string RecordStem(int record) {
  // Padded to four digits so that names sort in record order: 12 gives record-0012. Longer numbers
  // are kept whole.
  return fmt::format("record-{:04}", record);
}

// A label as a file name's stem, at most 40 characters.
std::string LabelStem(std::string_view label) {
  return NameStem(label, 40);
}

// Names some systems keep for devices, whatever the extension: never a page's name.
bool DeviceName(std::string_view stem) {
  constexpr std::array<std::string_view, 22> Devices = {
      "con",  "prn",  "aux",  "nul",  "com1", "com2", "com3", "com4", "com5", "com6", "com7",
      "com8", "com9", "lpt1", "lpt2", "lpt3", "lpt4", "lpt5", "lpt6", "lpt7", "lpt8", "lpt9"};
  return std::find(Devices.begin(), Devices.end(), stem) != Devices.end();
}

// The state of one export. ExportItemFiles fills the maps, keyed by record number, and IndexPage
// and Contents read them afterwards, so the object serves a single Run. plan and options are held
// by reference and must outlive it.
class Exporter {
 public:
  Exporter(const ExportPlan& plan, fs::path out_dir, const ExportOptions& options)
      : plan_(plan), out_(std::move(out_dir)), options_(options) {}

  ExportResult Run(const ExportProgress& progress) {
    result_.Notes = plan_.Notes;
    std::error_code ec;
    // symlink_status does not follow links, so a link to a folder is refused here too, not written
    // through.
    if (const fs::file_status status = fs::symlink_status(out_, ec); fs::exists(status)) {
      if (!fs::is_directory(status)) {
        result_.Error =
            fmt::format("{}: not a directory{}", out_.string(),
                        fs::is_symlink(status) ? " (a link: give the folder itself)" : "");
        return result_;
      }
      // A folder with files in it is accepted only with the mark of an earlier export; this keeps
      // a run from writing among unrelated files.
      if (!fs::is_empty(out_, ec) && !fs::exists(fs::symlink_status(out_ / ExportMark, ec))) {
        result_.Error =
            fmt::format("{}: holds other files; give a new or empty folder, or an earlier export",
                        out_.string());
        return result_;
      }
    }
    fs::create_directories(out_, ec);
    // create_directories reports no error for a folder that is already there, so one path serves a
    // new folder and a repeated export.
    if (ec || !fs::is_directory(out_, ec)) {
      result_.Error = fmt::format("{}: cannot make the output directory", out_.string());
      return result_;
    }
    // Written before any page, so an export that stops halfway leaves a folder the next run
    // accepts. It bypasses Write and is not counted in FilesWritten.
    result_.Error = WriteFileAtomically(out_ / ExportMark,
                                        "An export of quendral-issue: it may write here again.\n");
    if (!result_.Error.empty()) return result_;
    if (WithIndex()) {
      fs::create_directories(out_ / "thumbs", ec);
      if (ec) {
        result_.Error = fmt::format("{}: cannot make the directory", (out_ / "thumbs").string());
        return result_;
      }
    }
    for (std::size_t i = 0; i < plan_.Items.size(); ++i) {
      // The first failure ends the run: files written so far stay, and Error says what went wrong.
      // An item without pages is not a failure and still counts as progress.
      if (!ExportItemFiles(plan_.Items[i])) return result_;
      if (progress) progress(i + 1, plan_.Items.size());
    }
    // Last, because it links only to files that links_ and thumbnails_ already list.
    if (WithIndex()) Write(out_ / "index.html", IndexPage());
    return result_;
  }

 private:
  // Index, thumbnails and links back to the index go together: a plan without records gets none of
  // them.
  bool WithIndex() const { return !plan_.Records.empty(); }

  bool Write(const fs::path& path, std::string_view text) {
    return Write(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  }

  bool Write(const fs::path& path, std::span<const std::uint8_t> bytes) {
    // The first error is kept: once Error is set nothing more is written and the message is not
    // overwritten.
    if (!result_.Error.empty()) return false;
    result_.Error = WriteFileAtomically(path, bytes);
    if (!result_.Error.empty()) return false;
    ++result_.FilesWritten;
    return true;
  }

  bool WritePng(const fs::path& path, const DrawnScreen& screen) {
    std::string error;
    const PngBytes png = ScreenPng(screen.Video, screen.Look, options_.Render, error);
    if (png.empty()) {
      result_.Error = fmt::format("{}: {}", path.string(), error);
      return false;
    }
    return Write(path, png);
  }

  // The stem of an item's files: its first label whose files are all free, else its record
  // number; pages is the number of pages (0 for a screen).
  std::string ClaimStem(const ExportItem& item, std::size_t pages) {
    auto names_of = [&](const std::string& stem) {
      // Both the page and picture names are claimed whatever formats are chosen, so stems do not
      // change with the options. Two pages of intro claim intro.html, intro.png, intro-1.png and
      // intro-2.png.
      std::vector<std::string> names = {stem + ".html", stem + ".png"};
      for (std::size_t k = 1; k <= pages; ++k) names.push_back(fmt::format("{}-{}.png", stem, k));
      return names;
    };
    auto free = [&](const std::string& stem) {
      // The name index is kept for index.html, even in an export without one.
      if (stem.empty() || stem == "index" || DeviceName(stem)) return false;
      for (const std::string& name : names_of(stem)) {
        // One taken name rules the stem out: if a screen's stem is intro-1, its intro-1.png keeps
        // a later article from the stem intro.
        if (taken_.count(name) != 0) return false;
      }
      return true;
    };
    std::vector<std::string> candidates;
    for (const std::string& label : item.Labels) candidates.push_back(LabelStem(label));
    candidates.push_back(RecordStem(item.Record));
    std::string stem;
    for (const std::string& candidate : candidates) {
      if (free(candidate)) {
        stem = candidate;
        break;
      }
    }
    // A label may have taken a record's name: the record's name then grows until it is free.
    for (stem = stem.empty() ? RecordStem(item.Record) : stem; !free(stem);) stem += "-r";
    // Claimed at once, before anything is written, so the next item cannot choose them.
    for (const std::string& name : names_of(stem)) taken_.insert(name);
    return stem;
  }

  bool WriteThumbnail(int record, const DrawnScreen& screen) {
    std::string error;
    const PngBytes png = ScreenThumbnailPng(screen.Video, screen.Look, options_.Render, error);
    // stems_ must already hold the record, or at throws. The stem is unique, so the thumbnail's
    // name is too. The form with a slash also serves as the link in the index.
    const std::string name = "thumbs/" + stems_.at(record) + ".png";
    const fs::path path = out_ / name;
    if (png.empty()) {
      result_.Error = fmt::format("{}: {}", path.string(), error);
      return false;
    }
    thumbnails_[record] = name;
    return Write(path, png);
  }

  std::vector<DrawnScreen> Draw(const ExportItem& item) {
    // A stored screen needs no playing; it gets the fixed look, while a played page takes the look
    // of its own frame.
    if (item.Kind == ItemKind::Screen) return {{item.Screen, IssueScreenLook}};
    const PlayedPages played = item.Kind == ItemKind::List
                                   ? PlayListPages(item.ListFrame, item.Data)
                                   : PlayTextPage(item.Data);
    // Any other status is a note, not an error: the last screen, which may be the reader's error
    // message, is exported like a page.
    if (played.ExitCode != KeysExhaustedStatus) {
      result_.Notes.push_back(fmt::format(
          "record {}: the reader stops on this {} (status {}); its last screen is shown",
          item.Record, item.What, played.ExitCode));
    }
    std::vector<DrawnScreen> screens;
    for (const pc::Frame& frame : played.Pages)
      screens.push_back({frame.Video, pc::LookOfFrame(frame)});
    return screens;
  }

  bool ExportItemFiles(const ExportItem& item) {
    const std::vector<DrawnScreen> screens = Draw(item);
    // Nothing is entered in links_, so the index shows this record with an empty picture cell.
    if (screens.empty()) {
      result_.Notes.push_back(fmt::format("record {}: the reader draws no page", item.Record));
      return true;
    }
    const bool pages = item.Kind != ItemKind::Screen;
    // The count is 0 for a screen, whose picture has no page number; a one-page article still gets
    // a name ending in -1.png.
    const std::string stem = ClaimStem(item, pages ? screens.size() : 0);
    stems_[item.Record] = stem;
    if (options_.Png) {
      for (std::size_t k = 0; k < screens.size(); ++k) {
        const std::string name = pages ? fmt::format("{}-{}.png", stem, k + 1) : stem + ".png";
        if (!WritePng(out_ / name, screens[k])) return false;
      }
    }
    if (options_.Html) {
      std::vector<HtmlScreen> html;
      for (std::size_t k = 0; k < screens.size(); ++k) {
        HtmlScreen page{screens[k].Video, screens[k].Look, "", item.Alt, {}};
        // Only pages get a caption; it makes the headings that #p2 and the like point to.
        if (pages) {
          page.Caption = fmt::format("page {} of {}", k + 1, screens.size());
          page.Alt = fmt::format("{}, page {} of {}, as the reader draws it", Heading(item), k + 1,
                                 screens.size());
        } else if (page.Alt.empty()) {
          page.Alt = item.What;
        }
        // Words may cover fewer pages than were drawn; the rest go without.
        if (k < item.Words.size()) page.Words = item.Words[k];
        html.push_back(std::move(page));
      }
      HtmlOptions html_options;
      html_options.NineDot = options_.Render.Raster.NineDot;
      html_options.Scale = options_.Render.Raster.Scale;
      html_options.Title = fmt::format("{}: record {} ({})", plan_.Title, item.Record, item.What);
      html_options.Heading = Heading(item);
      if (WithIndex()) html_options.Links.push_back({"index.html", "index", ""});
      if (pages && item.Keys && !options_.PlayerUrl.empty()) {
        html_options.Links.push_back({PlayerLink(options_.PlayerUrl, *item.Keys), "Play from here",
                                      PlayName(Heading(item))});
      }
      if (!Write(out_ / (stem + ".html"), ScreensHtml(html, html_options))) return false;
    }
    // The HTML page if there is one, else the first picture: intro.html, intro-1.png for an
    // article or intro.png for a screen.
    links_[item.Record] =
        options_.Html ? stem + ".html" : (pages ? stem + "-1.png" : stem + ".png");
    ExportedRecord& exported = result_.Exported.emplace_back();
    exported.Record = item.Record;
    exported.Heading = Heading(item);
    if (!pages) {
      exported.Links.push_back(links_[item.Record]);
    } else {
      for (std::size_t k = 1; k <= screens.size(); ++k) {
        exported.Links.push_back(options_.Html ? stem + ".html#" + PageAnchor(k)
                                               : fmt::format("{}-{}.png", stem, k));
      }
    }
    // IndexPage reads whats_ with at for a record it finds in links_, so the two must be filled
    // together.
    whats_[item.Record] = item.What;
    if (WithIndex() && !WriteThumbnail(item.Record, screens.front())) return false;
    return true;
  }

  static std::string PlayName(std::string_view title) {
    return fmt::format("Play from here: {} in the web player", title);
  }

  std::string Heading(const ExportItem& item) const {
    // Returned unescaped; the HTML code escapes it where it is inserted.
    if (!item.Title.empty()) return item.Title;
    return fmt::format("Record {} ({})", item.Record, item.What);
  }

  std::string Contents() const {
    if (plan_.Contents.empty()) return "";
    std::string list = "<h2 id=\"contents\">Contents</h2>\n<ol class=\"contents\">\n";
    for (const ContentsEntry& entry : plan_.Contents) {
      const std::string title = entry.Title.empty() ? entry.Label : entry.Title;
      std::string item =
          fmt::format("<span class=\"key\">{}</span> {}", EscapeHtml(entry.Key), EscapeHtml(title));
      // Looked up with find, not at: an entry may show a record that got no files, and is then
      // listed as plain text.
      const auto link = links_.find(entry.Shows);
      if (link != links_.end()) {
        std::string thumb;
        if (const auto t = thumbnails_.find(entry.Shows); t != thumbnails_.end()) {
          // The alternative text is empty because the title stands in the same link and would be
          // read twice.
          thumb = fmt::format("<img src=\"{}\" alt=\"\" width=\"160\" loading=\"lazy\">",
                              EscapeHtml(t->second));
        }
        item = fmt::format("<a href=\"{}\">{}{}</a>", EscapeHtml(link->second), thumb, item);
      }
      std::string play;
      if (entry.Keys && !options_.PlayerUrl.empty()) {
        play = fmt::format(" <a class=\"play\" href=\"{}\" aria-label=\"{}\">Play from here</a>",
                           EscapeHtml(PlayerLink(options_.PlayerUrl, *entry.Keys)),
                           EscapeHtml(PlayName(title)));
      }
      // item and play are finished markup and go in as they are; the label is escaped here. The
      // record named is the entry's own, while the link follows Shows.
      list += fmt::format("<li>{} <span class=\"where\">(label {}, record {})</span>{}</li>\n",
                          item, EscapeHtml(entry.Label), entry.Record, play);
    }
    return list + "</ol>\n";
  }

  std::string IndexPage() const {
    // The text from Contents is already markup, so unlike the title it is inserted without
    // escaping.
    std::string page = fmt::format(
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>{0}</title>\n<style>\n"
        "html{{background:#000;color:#aaa;font:14px/1.4 sans-serif}}\na{{color:#55ffff}}\n"
        "table{{border-collapse:collapse}}td,th{{padding:4px 8px;text-align:left;"
        "vertical-align:top;border-bottom:1px solid #333}}\nimg{{display:block}}\n"
        "td.n{{text-align:right}}td:nth-child(2){{white-space:nowrap}}\n"
        "ol.contents{{list-style:none;padding:0;display:flex;flex-wrap:wrap;gap:16px}}\n"
        "ol.contents li{{width:160px}}ol.contents img{{margin-bottom:4px}}\n"
        ".key{{font-weight:bold;color:#fff}}\n</style>\n</"
        "head>\n<body>\n<main>\n<h1>{0}</h1>\n{1}"
        "<h2>Records</h2>\n<table>\n<tr><th scope=\"col\">record</th><th scope=\"col\">opcode"
        "</th><th scope=\"col\">labels</th><th scope=\"col\">summary</th><th scope=\"col\">"
        "picture</th></tr>\n",
        EscapeHtml(plan_.Title), Contents());
    for (const IndexRecord& r : plan_.Records) {
      std::string labels;
      for (const std::string& name : r.Labels)
        labels += (labels.empty() ? "" : ", ") + EscapeHtml(name);
      std::string picture;
      if (const auto link = links_.find(r.Record); link != links_.end()) {
        const auto thumb = thumbnails_.find(r.Record);
        picture = fmt::format("<a href=\"{}\">", EscapeHtml(link->second));
        if (thumb != thumbnails_.end()) {
          picture += fmt::format("<img src=\"{}\" alt=\"{}\" loading=\"lazy\">",
                                 EscapeHtml(thumb->second), EscapeHtml(whats_.at(r.Record)));
        } else {
          picture += EscapeHtml(whats_.at(r.Record));
        }
        picture += "</a>";
      }
      // The id r12 is what the label table below links to as #r12.
      page += fmt::format(
          "<tr id=\"r{0}\"><td class=\"n\">{0}</td><td>{1}</td><td>{2}</td><td>{3}</td>"
          "<td>{4}</td></tr>\n",
          r.Record, EscapeHtml(r.Opcode), labels, EscapeHtml(r.Summary), picture);
    }
    page +=
        "</table>\n<h2>Labels</h2>\n<table>\n<tr><th scope=\"col\">label</th>"
        "<th scope=\"col\">record</th></tr>\n";
    for (const IndexLabel& label : plan_.Labels) {
      page += fmt::format("<tr><td>{}</td><td class=\"n\"><a href=\"#r{}\">{}</a></td></tr>\n",
                          EscapeHtml(label.Name), label.Record, label.Record);
    }
    page += "</table>\n</main>\n</body>\n</html>\n";
    return page;
  }

  const ExportPlan& plan_;
  fs::path out_;
  const ExportOptions& options_;
  ExportResult result_;
  std::map<int, std::string> links_;
  std::map<int, std::string> thumbnails_;
  std::map<int, std::string> whats_;
  std::map<int, std::string> stems_;
  // File names claimed so far, with their extensions; thumbnails are not among them, as they have
  // a folder of their own.
  std::set<std::string> taken_;
};

}  // namespace

PngBytes ScreenThumbnailPng(const pc::ScreenImage& screen, const pc::ScreenLook& look,
                            const RenderOptions& options, std::string& error) {
  // Only the cell width is taken over; Scale keeps its default, so a larger Scale does not enlarge
  // thumbnails.
  RasterOptions raster;
  raster.NineDot = options.Raster.NineDot;
  const IndexedImage image = RasterizeScreen(screen, look, raster);
  return EncodeRgbPng(image.Width / ThumbnailFactor, image.Height / ThumbnailFactor,
                      ThumbnailRgb(image, ThumbnailFactor), options.Compression, error);
}

ExportResult ExportIssue(const ExportPlan& plan, const fs::path& out_dir,
                         const ExportOptions& options, const ExportProgress& progress) {
  // A new Exporter for each call, so nothing is carried over from an earlier export.
  return Exporter(plan, out_dir, options).Run(progress);
}

}  // namespace screen_export
