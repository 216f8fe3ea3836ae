// Playing articles in-process; see article_player.h.
#include "export/article_player.h"

#include <algorithm>
#include <memory>

#include "issue/record_rules.h"
#include "issue/writer.h"
#include "lists/list_viewer.h"
#include "pc/key_codes.h"
#include "pc/memory_volume.h"
#include "player/run_reader.h"

namespace screen_export {
namespace {

using quendral::LinesPerPage;
using quendral::StatusColumn;
using quendral::StatusRow;
constexpr std::string_view MoreMark = quendral::MoreStatus;
// The small issue has two records; a few more starts than that mean the reader went
// somewhere unexpected, and the run stops.
constexpr std::int64_t RecordBudget = 8;

class FrameCollector final : public pc::FrameSink {
 public:
  void OnFrame(const pc::Frame& frame) override { frames_.push_back(frame); }
  std::vector<pc::Frame>& Frames() { return frames_; }

 private:
  std::vector<pc::Frame> frames_;
};

bool ShowsMoreMark(const pc::Frame& frame) {
  for (std::size_t i = 0; i < MoreMark.size(); ++i) {
    const auto offset =
        static_cast<std::size_t>(pc::CellOffset(StatusColumn + static_cast<int>(i), StatusRow));
    if (frame.Video[offset] != static_cast<pc::Byte>(MoreMark[i])) return false;
  }
  return true;
}

PlayedPages Play(const issue::IssueWriter& writer, int page_downs) {
  const issue::IssueFiles files = writer.Build();
  auto volume = issue::MemoryIssue(files);
  FrameCollector collector;
  pc::MachineConfig config;
  config.IssueVolume = volume;
  config.Sinks = {&collector};
  const pc::ScriptKey page_down{false, {pc::ExtendedKeyCode, pc::ScanPgDn}};
  config.Keys.assign(static_cast<std::size_t>(page_downs), pc::KeyStep{page_down});
  config.Printer.Path = "/dev/null";
  PlayedPages played;
  played.ExitCode = quendral::RunReader(std::move(config), RecordBudget);
  played.Pages = std::move(collector.Frames());
  return played;
}

}  // namespace

PlayedPages PlayListPages(std::span<const pc::Byte> list_frame,
                          std::span<const pc::Byte> list_data) {
  issue::IssueWriter writer;
  if (!list_frame.empty()) writer.Record(issue::OpSetListFrame, list_frame);
  writer.Record(issue::OpList, list_data);
  // Every line ends at a CR (or at the end), so the text has at most CRs + 1 lines; one
  // PgDn more than its pages need, and the pages past the last are dropped below.
  const std::span<const pc::Byte> text = issue::SplitList(list_data).Text;
  const auto lines = std::count(text.begin(), text.end(), issue::LineEnd) + 1;
  PlayedPages played = Play(writer, static_cast<int>(lines / LinesPerPage) + 1);
  for (std::size_t i = 0; i < played.Pages.size(); ++i) {
    if (played.Pages[i].Reason != pc::FrameReason::Exit && ShowsMoreMark(played.Pages[i])) continue;
    played.Pages.resize(i + 1);
    break;
  }
  return played;
}

PlayedPages PlayTextPage(std::span<const pc::Byte> text_data) {
  issue::IssueWriter writer;
  writer.Record(issue::OpShowText, text_data);
  writer.Record(issue::OpWaitKey);
  PlayedPages played = Play(writer, 0);
  if (played.Pages.size() > 1) played.Pages.resize(1);
  return played;
}

}  // namespace screen_export
