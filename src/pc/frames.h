// Frames: what the PC shows at one moment (video memory, cursor, adapter state), taken
// at every wait for a key and at the end, and handed to whoever draws or records them.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "pc/types.h"
#include "pc/wait_place.h"

namespace pc {

enum class FrameReason { Wait, Exit, KeysExhausted };

struct Frame {
  long Number = 0;
  FrameReason Reason = FrameReason::Wait;
  std::optional<int> ExitCode;  // the last frame only
  ScreenImage Video{};
  int CursorColumn = 1;
  int CursorRow = 1;
  std::uint16_t CursorShape = 0x0607;
  Byte Attribute = 0x07;
  int Mode = 3;
  std::optional<Byte> ModeControl;
  bool Snow = false;
  long Bells = 0;
  WaitContext Waiting;  // where the program waits, when a front-end asked to be told
};

// Receives every frame as it is taken: a front-end draws it, a recorder writes it.
class FrameSink {
 public:
  virtual ~FrameSink() = default;
  virtual void OnFrame(const Frame& frame) = 0;
};

// A row (from 1) of a screen as its bytes, trailing blanks (bytes whose glyph is a space)
// dropped.
std::string ScreenRowBytes(const ScreenImage& video, int row);
// The screen's text for people: each row's glyphs in UTF-8 with trailing blanks dropped,
// rows joined by line ends, blank rows at the end dropped.
std::string ScreenText(const ScreenImage& video);

// Room for the longest frame line and its line end: the video in hex, each text cell as
// four bytes (a glyph takes at most three, and is copied as four), the rows' quotes and
// commas, and 512 for the keys and the numbers (each at most 20 digits and a sign).
inline constexpr std::size_t FrameLineCapacity =
    ScreenBytes * 2 + ScreenRows * (ScreenColumns * 4 + 3) + 512;

// One frame as a JSON line (without the line end), in the documented key order.
std::string FrameJson(const Frame& frame);
// The same, appended to out.
void AppendFrameJson(const Frame& frame, std::string& out);

// Writes every frame to an open file descriptor (not owned) as JSON Lines, each line
// with one write as its frame is taken. A write that fails (a full disk, a size limit)
// writes nothing more and ends the run after the frame with ExitPlatformFailure; Failed()
// says so and Error() holds the errno value, for the caller to report.
class SnapshotWriter final : public FrameSink {
 public:
  explicit SnapshotWriter(int fd);
  void OnFrame(const Frame& frame) override;
  bool Failed() const { return error_ != 0; }
  int Error() const { return error_; }

 private:
  int fd_ = -1;
  int error_ = 0;
  std::array<char, FrameLineCapacity> line_;  // left unfilled: each frame writes what it sends
};

// The program tells where it waits: only when a front-end asked for it (TellWaitPlace),
// so a run that does not want to know does no extra work.
bool WaitPlaceWanted();
void SetWaitPlace(WaitPlace place);
// Adds a choice to the present menu's; Pre: the place is WaitPlace::Menu.
void AddMenuChoice(Byte key, std::span<const Byte> label);

// Takes a frame of the machine's present state and hands it to every sink.
void TakeFrame(FrameReason reason, std::optional<int> exit_code = std::nullopt);

// Asked by a sink that cannot go on: the run ends with exit_code once every sink has the
// frame now being taken (at once when that frame is the last).
void EndRunAfterFrame(int exit_code);

}  // namespace pc
