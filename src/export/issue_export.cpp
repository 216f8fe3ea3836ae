// Writing an issue's export; see issue_export.h.
#include "export/issue_export.h"

#include <fmt/format.h>

#include <map>
#include <system_error>

#include "export/article_player.h"
#include "export/html_text.h"
#include "export/html_writer.h"
#include "export/output_file.h"
#include "export/png_writer.h"

namespace screen_export {
namespace {

namespace fs = std::filesystem;

constexpr int ThumbnailFactor = 4;
constexpr int KeysExhaustedStatus = 124;

struct DrawnScreen {
  pc::ScreenImage Video{};
  pc::ScreenLook Look;
};

std::string Stem(int record) {
  return fmt::format("record-{:04}", record);
}

class Exporter {
 public:
  Exporter(const ExportPlan& plan, fs::path out_dir, const ExportOptions& options)
      : plan_(plan), out_(std::move(out_dir)), options_(options) {}

  ExportResult Run(const ExportProgress& progress) {
    result_.Notes = plan_.Notes;
    std::error_code ec;
    fs::create_directories(out_, ec);
    if (ec || !fs::is_directory(out_, ec)) {
      result_.Error = fmt::format("{}: cannot make the output directory", out_.string());
      return result_;
    }
    if (WithIndex()) {
      fs::create_directories(out_ / "thumbs", ec);
      if (ec) {
        result_.Error = fmt::format("{}: cannot make the directory", (out_ / "thumbs").string());
        return result_;
      }
    }
    for (std::size_t i = 0; i < plan_.Items.size(); ++i) {
      if (!ExportItemFiles(plan_.Items[i])) return result_;
      if (progress) progress(i + 1, plan_.Items.size());
    }
    if (WithIndex()) Write(out_ / "index.html", IndexPage());
    return result_;
  }

 private:
  bool WithIndex() const { return !plan_.Records.empty(); }

  bool Write(const fs::path& path, std::string_view text) {
    return Write(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  }

  bool Write(const fs::path& path, std::span<const std::uint8_t> bytes) {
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

  bool WriteThumbnail(int record, const DrawnScreen& screen) {
    RasterOptions raster;
    raster.NineDot = options_.Render.Raster.NineDot;
    const IndexedImage image = RasterizeScreen(screen.Video, screen.Look, raster);
    std::string error;
    const PngBytes png =
        EncodeRgbPng(image.Width / ThumbnailFactor, image.Height / ThumbnailFactor,
                     ThumbnailRgb(image, ThumbnailFactor), options_.Render.Compression, error);
    const fs::path path = out_ / "thumbs" / (Stem(record) + ".png");
    if (png.empty()) {
      result_.Error = fmt::format("{}: {}", path.string(), error);
      return false;
    }
    thumbnails_[record] = "thumbs/" + Stem(record) + ".png";
    return Write(path, png);
  }

  std::vector<DrawnScreen> Draw(const ExportItem& item) {
    if (item.Kind == ItemKind::Screen) return {{item.Screen, IssueScreenLook}};
    const PlayedPages played = item.Kind == ItemKind::List
                                   ? PlayListPages(item.ListFrame, item.Data)
                                   : PlayTextPage(item.Data);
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
    if (screens.empty()) {
      result_.Notes.push_back(fmt::format("record {}: the reader draws no page", item.Record));
      return true;
    }
    const std::string stem = Stem(item.Record);
    const bool pages = item.Kind != ItemKind::Screen;
    if (options_.Png) {
      for (std::size_t k = 0; k < screens.size(); ++k) {
        const std::string name = pages ? fmt::format("{}-{}.png", stem, k + 1) : stem + ".png";
        if (!WritePng(out_ / name, screens[k])) return false;
      }
    }
    if (options_.Html) {
      std::vector<HtmlScreen> html;
      for (std::size_t k = 0; k < screens.size(); ++k) {
        std::string caption = pages ? fmt::format("page {} of {}", k + 1, screens.size()) : "";
        html.push_back({screens[k].Video, screens[k].Look, std::move(caption)});
      }
      HtmlOptions html_options;
      html_options.NineDot = options_.Render.Raster.NineDot;
      html_options.Scale = options_.Render.Raster.Scale;
      html_options.Title = fmt::format("{}: record {} ({})", plan_.Title, item.Record, item.What);
      if (WithIndex()) html_options.Links.push_back({"index.html", "index"});
      if (!Write(out_ / (stem + ".html"), ScreensHtml(html, html_options))) return false;
    }
    links_[item.Record] =
        options_.Html ? stem + ".html" : (pages ? stem + "-1.png" : stem + ".png");
    whats_[item.Record] = item.What;
    if (WithIndex() && !WriteThumbnail(item.Record, screens.front())) return false;
    return true;
  }

  std::string IndexPage() const {
    std::string page = fmt::format(
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>{0}</title>\n<style>\n"
        "html{{background:#000;color:#aaa;font:14px/1.4 sans-serif}}\na{{color:#55ffff}}\n"
        "table{{border-collapse:collapse}}td,th{{padding:4px 8px;text-align:left;"
        "vertical-align:top;border-bottom:1px solid #333}}\nimg{{display:block}}\n"
        "td.n{{text-align:right}}td:nth-child(2){{white-space:nowrap}}\n</style>\n</"
        "head>\n<body>\n<h1>{0}</h1>\n"
        "<h2>Records</h2>\n<table>\n<tr><th>record</th><th>opcode</th><th>labels</th>"
        "<th>summary</th><th>picture</th></tr>\n",
        EscapeHtml(plan_.Title));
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
      page += fmt::format(
          "<tr id=\"r{0}\"><td class=\"n\">{0}</td><td>{1}</td><td>{2}</td><td>{3}</td>"
          "<td>{4}</td></tr>\n",
          r.Record, EscapeHtml(r.Opcode), labels, EscapeHtml(r.Summary), picture);
    }
    page += "</table>\n<h2>Labels</h2>\n<table>\n<tr><th>label</th><th>record</th></tr>\n";
    for (const IndexLabel& label : plan_.Labels) {
      page += fmt::format("<tr><td>{}</td><td class=\"n\"><a href=\"#r{}\">{}</a></td></tr>\n",
                          EscapeHtml(label.Name), label.Record, label.Record);
    }
    page += "</table>\n</body>\n</html>\n";
    return page;
  }

  const ExportPlan& plan_;
  fs::path out_;
  const ExportOptions& options_;
  ExportResult result_;
  std::map<int, std::string> links_;
  std::map<int, std::string> thumbnails_;
  std::map<int, std::string> whats_;
};

}  // namespace

ExportResult ExportIssue(const ExportPlan& plan, const fs::path& out_dir,
                         const ExportOptions& options, const ExportProgress& progress) {
  return Exporter(plan, out_dir, options).Run(progress);
}

}  // namespace screen_export
