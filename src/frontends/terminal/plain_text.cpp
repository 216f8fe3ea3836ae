#include "frontends/terminal/plain_text.h"

#include <vector>

namespace terminal {
namespace {

constexpr int Rows = pc::ScreenRows;

// How far the screen scrolled up from old to now, when that is all that changed at the
// top: the smallest shift that keeps every old row with text; 0 when none does.
int ScrolledBy(const std::array<std::string, Rows>& old, const std::array<std::string, Rows>& now) {
  for (int shift = 1; shift < Rows; ++shift) {
    bool kept_text = false;
    bool same = true;
    for (int r = 0; r + shift < Rows && same; ++r) {
      same = now[r] == old[r + shift];
      kept_text = kept_text || !now[r].empty();
    }
    if (same && kept_text) return shift;
  }
  return 0;
}

}  // namespace

void PlainText::Line(const std::string& text, std::string& out) {
  if (line_open_) out += line_end_;
  for (char c : text) out += glyphs_[static_cast<pc::Byte>(c)];
  line_open_ = true;
}

void PlainText::Write(const pc::Frame& frame, std::string& out) {
  std::array<Row, Rows> now;
  for (int r = 0; r < Rows; ++r) now[r] = pc::ScreenRowBytes(frame.Video, r + 1);
  int first = Rows;
  bool only_filled_blank_rows = true;
  for (int r = 0; r < Rows; ++r) {
    if (now[r] == shown_[r]) continue;
    if (first == Rows) first = r;
    if (!shown_[r].empty()) only_filled_blank_rows = false;
  }
  if (first < Rows) {
    int from = first;
    if (!only_filled_blank_rows) {
      const int shift = ScrolledBy(shown_, now);
      from = shift > 0 ? Rows - shift : 0;
    }
    int to = Rows - 1;
    while (to >= from && now[to].empty()) --to;
    if (!only_filled_blank_rows) {
      while (from <= to && now[from].empty()) ++from;
    }
    for (int r = from; r <= to; ++r) {
      if (only_filled_blank_rows && now[r] == shown_[r]) continue;
      Line(now[r], out);
    }
    shown_ = now;
  }
  std::vector<std::string> choices;
  if (frame.Waiting.Place == pc::WaitPlace::Menu) {
    for (int i = 0; i < frame.Waiting.ChoiceCount; ++i) {
      const pc::MenuChoice& choice = frame.Waiting.Choices[static_cast<std::size_t>(i)];
      choices.push_back(static_cast<char>(choice.Key) + std::string("  ") +
                        std::string(choice.Label.View()));
    }
  }
  // The choices again after the screen's text, or when they changed on the same screen.
  if (!choices.empty() && (first < Rows || choices != choices_shown_)) {
    for (const std::string& choice : choices) Line(choice, out);
  }
  choices_shown_ = std::move(choices);
}

void PlainText::Finish(std::string& out) {
  if (line_open_) out += line_end_;
  line_open_ = false;
}

}  // namespace terminal
