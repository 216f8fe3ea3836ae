// Exporting an issue's pictures and articles: every screen it holds as a PNG and an HTML
// page, every article (list and text records) as one HTML page of the pages the reader
// draws for it (and a PNG per page), and an index page of the records and labels with
// thumbnails. What the export is given is plain: the tools decide from the issue which
// records are screens or articles (ExportPlan); this room draws and writes them.
//
//   OUT/index.html                 records and labels, thumbnails, links
//   OUT/record-0003.png, .html     a screen (a screen record, a menu picture, the help
//                                  screen, a list frame)
//   OUT/record-0007.html           an article, page after page
//   OUT/record-0007-1.png ...      its pages
//   OUT/thumbs/record-0003.png     index thumbnails (a quarter of the size)
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "export/screen_render.h"
#include "pc/types.h"

namespace screen_export {

enum class ItemKind { Screen, List, Text };

struct ExportItem {
  int Record = 0;
  ItemKind Kind = ItemKind::Screen;
  std::string What;                 // "screen", "menu picture", "help screen", ...
  pc::ScreenImage Screen{};         // Kind Screen
  std::vector<pc::Byte> Data;       // List and Text: the record's data
  std::vector<pc::Byte> ListFrame;  // List: the frame it is shown in, or empty
};

struct IndexRecord {
  int Record = 0;
  std::string Opcode;               // UTF-8, such as "menu"
  std::string Summary;              // UTF-8
  std::vector<std::string> Labels;  // UTF-8
};

struct IndexLabel {
  std::string Name;  // UTF-8 glyphs of the name's bytes
  int Record = 0;
};

struct ExportPlan {
  std::string Title;  // UTF-8
  std::vector<ExportItem> Items;
  std::vector<IndexRecord> Records;  // the index page's listing; empty: no index page
  std::vector<IndexLabel> Labels;
  std::vector<std::string> Notes;  // records left out or drawn in part, and why
};

struct ExportOptions {
  RenderOptions Render;
  bool Png = true;
  bool Html = true;
};

struct ExportResult {
  int FilesWritten = 0;
  std::vector<std::string> Notes;  // records shown with the reader's error screen, ...
  std::string Error;               // set when a file could not be written: the export stopped
};

// done of total items exported, after each item.
using ExportProgress = std::function<void(std::size_t done, std::size_t total)>;

ExportResult ExportIssue(const ExportPlan& plan, const std::filesystem::path& out_dir,
                         const ExportOptions& options, const ExportProgress& progress = {});

}  // namespace screen_export
