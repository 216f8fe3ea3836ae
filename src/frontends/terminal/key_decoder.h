// The key decoder: bytes a terminal sends for the keys typed, turned into the codes a PC
// keyboard puts in its buffer. It knows the escape sequences of xterm, tmux/screen, the Linux
// console and rxvt (CSI and SS3 forms, modifiers ignored) and UTF-8; it never reads the
// terminal itself and knows nothing of time beyond being told that a pause has passed.
//
//   decoder.Feed("\x1b[11~a");   // rxvt F1, then 'a'
//   decoder.TakeKeys();         // {0,59} {97}
//   decoder.Feed("\x1b");       // Esc, or the start of a sequence?
//   decoder.Pending();          // true: wait a little, then
//   decoder.PauseElapsed();     // it was Esc: {27}
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "pc/key_script.h"
#include "pc/types.h"

namespace terminal {

// What each byte from 80h up stands for, typed on a terminal that does not speak UTF-8:
// its code page 437 byte, or nothing (not a key here).
using TypedHighBytes = std::array<std::optional<pc::Byte>, 128>;

class KeyDecoder {
 public:
  // From now on, bytes from 80h up are single characters of a one-byte character set (not
  // UTF-8), as the table says.
  void TypeInCharset(const TypedHighBytes& table) { high_bytes_ = table; }
  void Feed(std::span<const pc::Byte> bytes);
  void Feed(std::string_view bytes);
  // Bytes wait that may begin a longer sequence (an ESC, part of a UTF-8 character).
  bool Pending() const { return !pending_.empty(); }
  // No more bytes came within the pause: what waits is taken as it stands (a lone ESC is
  // the Esc key; a cut UTF-8 character is dropped).
  void PauseElapsed();
  // The keys decoded so far, in order; the decoder forgets them.
  pc::KeyStep TakeKeys();

 private:
  enum class Parse { Done, NeedMore };
  // Decodes keys from the front of pending_; stops at an incomplete sequence.
  void Decode();
  // Decodes the one key at pending_[at]; sets used to the bytes it took.
  Parse DecodeOne(std::size_t at, std::size_t& used);
  Parse DecodeEscape(std::size_t at, std::size_t& used);
  Parse DecodeCsi(std::size_t at, std::size_t& used);
  Parse DecodeSs3(std::size_t at, std::size_t& used);
  Parse DecodeUtf8(std::size_t at, std::size_t& used);
  void Code(pc::Byte code);
  void Extended(pc::Byte scan);

  // A sequence too long to be a key, dropped while it was still coming: the rest of it is
  // dropped as it arrives, up to its final byte, as if it had come in one read.
  enum class Skipping { None, CsiParameters, CsiIntermediates, Ss3Parameters };
  // Drops the byte at pending_[at] if it continues the sequence being dropped.
  bool SkipOne(pc::Byte b);

  std::optional<TypedHighBytes> high_bytes_;
  Skipping skipping_ = Skipping::None;
  std::vector<pc::Byte> pending_;
  pc::KeyStep keys_;
};

}  // namespace terminal
