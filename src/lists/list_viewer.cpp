/*
 * Shows a list record as pages of coloured text inside a frame and acts on keys until the reader
 * leaves. ViewList writes the record's text to a file and pages through that file. Every page is
 * drawn by opening the file again and skipping to PageStart, so a key only has to change the
 * viewer's state and redraw. Each key that ends the loop leads to the same jump to the return
 * label; Home and F10 set a request flag first.
 */
#include "lists/list_viewer.h"

#include <algorithm>
#include <array>

#include "core/files.h"
#include "core/globals.h"
#include "core/keys.h"
#include "core/labels.h"
#include "core/records.h"
#include "core/screens.h"
#include "core/strings.h"
#include "core/wait_for_key.h"
#include "issue/record_rules.h"
#include "lists/text_output.h"
#include "pc/console.h"
#include "pc/frames.h"
#include "pc/printer.h"
#include "pc/program.h"

namespace quendral {
namespace {

// The viewer's state, for one call of ViewList.
struct Viewer {
  // The line, counted from 1, at the top of the page. It moves together with PageNumber, or the
  // number shown would no longer fit the page.
  std::int32_t PageStart = 1;
  std::int32_t PageNumber = 1;
  // Set by ShowPage when no text is left below the page; Enter and PgDn go forward only while it
  // is false.
  bool AtEnd = false;
  pc::TextFile List;
};

void OpenList(Viewer& v) {
  pc::CheckIo(pc::TextReset(v.List, ListFileName), "ViewList");
}

void ShowPage(Viewer& v) {
  pc::TextColor(7);
  pc::TextBackground(0);
  OpenList(v);
  pc::String255 line;
  // Reads past PageStart - 1 lines, none for the first page.
  for (std::int32_t i = 1; i < v.PageStart; ++i) {
    pc::CheckIo(pc::TextReadLine(v.List, line), "ShowPage");
  }
  for (int row = 2; row <= 22; ++row) {
    pc::CheckIo(pc::TextReadLine(v.List, line), "ShowPage");
    pc::GotoXY(17, row);
    // Blanks columns 17 to 78 first, so a shorter or empty line leaves nothing of the page before.
    pc::WriteBytes(Spaces(62).Bytes());
    pc::GotoXY(18, row);
    if (!line.Empty()) {
      std::array<Byte, ListShownBytes + 1> shown{};
      // The cut counts stored bytes, colour codes among them, so a line with codes shows fewer
      // characters. The array has one byte more than the cut to hold the end mark.
      const std::size_t n = std::min<std::size_t>(line.Length, ListShownBytes);
      std::copy_n(line.Chars.begin(), n, shown.begin());
      shown[n] = LineEndMark;
      WriteColourLine(std::span(shown).first(n + 1));
    }
    // A colour code in the line may have changed the colour, which would otherwise carry over to
    // the next row.
    pc::TextColor(7);
    pc::TextBackground(0);
  }
  v.AtEnd = pc::TextEof(v.List);
  pc::String255 status;
  // On the last page blanks take the place of the status an earlier page may have left.
  status.Assign(v.AtEnd ? std::string_view("        ") : MoreStatus);
  ShowStatus(status);
}

void ShowPageAndNumber(Viewer& v) {
  ShowPageNumber(static_cast<std::int16_t>(v.PageNumber));
  ShowPage(v);
}

void PrintList(Viewer& v) {
  pc::CheckIo(pc::TextClose(v.List), "ViewList");
  OpenList(v);
  pc::String255 line;
  // The body runs before the end is tested, so an empty text still prints one empty line.
  do {
    pc::CheckIo(pc::TextReadLine(v.List, line), "ViewList");
    // Room for the longest line, 255 bytes, and its 13 10; "Hi" is sent as 4 bytes.
    std::array<Byte, 257> out{};
    std::copy_n(line.Chars.begin(), line.Length, out.begin());
    out[line.Length] = 13;
    out[line.Length + 1u] = 10;
    pc::CheckIo(pc::PrinterWrite(std::span(out).first(line.Length + 2u)), "PrintList");
  } while (!pc::TextEof(v.List));
  pc::CheckIo(pc::TextClose(v.List), "ViewList");
  // Printing has read the file to its end, and the viewer starts again from page 1 whatever page
  // was showing.
  OpenList(v);
  v.PageStart = 1;
  v.PageNumber = 1;
  v.AtEnd = false;
  ShowPageAndNumber(v);
}

void PageForward(Viewer& v) {
  v.PageStart += LinesPerPage;
  v.PageNumber += 1;
}

}  // namespace

void ShowPageNumber(std::int16_t n) {
  pc::TextColor(15);
  pc::TextBackground(0);
  pc::GotoXY(10, 22);
  // Wipes three columns and steps back to column 10. Without this, going from page 10 to 9 would
  // show "90".
  pc::WriteString("   \b\b\b");
  pc::WriteNumber(n);
}

void ShowStatus(const pc::String255& s) {
  pc::GotoXY(StatusColumn, StatusRow);
  pc::TextColor(15);
  pc::TextBackground(0);
  pc::WriteBytes(s.Bytes());
}

void ViewList(std::int32_t record) {
  Viewer v;
  RecordHeader header;
  ReadRecordHeader(record, header);
  const std::int32_t length = header.DataLength;
  LoadScreenFile(ListFrameFileName);
  ReadRecordDataIntoBuffer(length);
  // Without a separator the whole data is the text and the return label is empty.
  const issue::ListSplit split =
      issue::SplitList(std::span<const Byte>(RecordBuffer.Bytes)
                           .first(static_cast<std::size_t>(std::max(length, 0))));
  // Kept before the loop, since the jump after it takes its name from here.
  LabelText = split.ReturnLabel;
  {
    pc::DosFile list;
    pc::CheckIo(pc::DosRewrite(list, ListFileName, 1), "ViewList");
    // The text is a span into RecordBuffer, so it must be written out before the buffer is filled
    // again.
    pc::CheckIo(pc::DosWrite(list, split.Text), "ViewList");
    pc::CheckIo(pc::DosClose(list), "ViewList");
  }
  if (!FileExists(ListFileName)) {
    EndForMissingFile(ListFileName, {"List file ", ListFileName, " not found."});
  }
  OpenList(v);
  ShowPageAndNumber(v);
  Byte key = 0;
  pc::SetWaitPlace(pc::WaitPlace::List);
  while (key != KeyEsc) {
    WaitUntilKeyWaiting();
    key = GetKey();
    if (key == KeyCtrlP) {
      PrintList(v);
    } else if (key == KeyEnter) {
      if (!v.AtEnd) {
        PageForward(v);
        ShowPageAndNumber(v);
      }
    } else if (key == 0) {
      // A 0 announces a special key, whose scan code comes with the next GetKey.
      key = GetKey();
      switch (key) {
        case ScanF1:
          ShowHelp();
          break;
        case ScanPgUp:
          if (v.PageStart > LinesPerPage) {
            v.PageStart -= LinesPerPage;
            v.PageNumber -= 1;
          } else {
            v.PageStart = 1;
            v.PageNumber = 1;
          }
          break;
        case ScanPgDn:
          if (!v.AtEnd) PageForward(v);
          break;
        case ScanHome:
          MainMenuRequested = true;
          // Taking the value of Esc both skips the redraw below and ends the loop.
          key = KeyEsc;
          break;
        case ScanF10:
          QuitRequested = true;
          key = KeyEsc;
          break;
        default:
          break;
      }
      // This also brings the page back after help, and redraws it for special keys that have no
      // case here.
      if (key != KeyEsc) ShowPageAndNumber(v);
    }
  }
  pc::SetWaitPlace(pc::WaitPlace::Screen);
  pc::CheckIo(pc::TextClose(v.List), "ViewList");
  pc::TextColor(15);
  pc::TextBackground(0);
  JumpToName(LabelText);
}

}  // namespace quendral
