// Escape sequences decoded here, by form (parameters in brackets are optional; a second
// parameter, the modifiers, is ignored):
//
//   CSI [n[;m]] A B C D H F   arrows, Home, End          ESC [ 1;5A  is Up
//   CSI [1;m] P Q R S         F1-F4 (xterm, modified)
//   CSI n[;m] ~ $ ^ @         1/7 Home 2 Ins 3 Del 4/8 End 5 PgUp 6 PgDn
//                             11-15 F1-F5 17-21 F6-F10   ESC [ 11~  is F1 (rxvt)
//   CSI Z                     Shift-Tab
//   CSI c[;m] u               a key by its code point (kitty)
//   ESC [ [ A..E              F1-F5 (Linux console)
//   SS3 [m] P Q R S A B C D H F M   F1-F4, arrows, Home, End, keypad Enter
//   SS3 j..y X                keypad * + , - . / 0-9 =
//   ESC x                     Alt-x: the Alt is dropped, x stands
// Anything else that looks like a sequence is dropped whole.
#include "frontends/terminal/key_decoder.h"

#include <array>
#include <optional>

#include "pc/cp437.h"
#include "pc/key_codes.h"

namespace terminal {
namespace {

constexpr pc::Byte Esc = 0x1B;
constexpr std::size_t LongestSequenceBytes = 32;  // beyond this it is noise, not a key

using pc::ScanDel;
using pc::ScanDown;
using pc::ScanEnd;
using pc::ScanF1;
using pc::ScanHome;
using pc::ScanIns;
using pc::ScanLeft;
using pc::ScanPgDn;
using pc::ScanPgUp;
using pc::ScanRight;
using pc::ScanShiftTab;
using pc::ScanUp;

// The key of a CSI sequence ending in ~ (and rxvt's $ ^ @) by its first parameter.
std::optional<pc::Byte> TildeKeyScan(int number) {
  switch (number) {
    case 1:
    case 7:
      return ScanHome;
    case 2:
      return ScanIns;
    case 3:
      return ScanDel;
    case 4:
    case 8:
      return ScanEnd;
    case 5:
      return ScanPgUp;
    case 6:
      return ScanPgDn;
    default:
      break;
  }
  if (number >= 11 && number <= 15) return static_cast<pc::Byte>(ScanF1 + number - 11);
  if (number >= 17 && number <= 21) return static_cast<pc::Byte>(pc::ScanF6 + number - 17);
  return std::nullopt;  // F11 and beyond, paste marks: not keys of this keyboard
}

// The key of a final letter shared by CSI and SS3 forms.
std::optional<pc::Byte> LetterKeyScan(pc::Byte final_byte) {
  switch (final_byte) {
    case 'A':
      return ScanUp;
    case 'B':
      return ScanDown;
    case 'C':
      return ScanRight;
    case 'D':
      return ScanLeft;
    case 'H':
      return ScanHome;
    case 'F':
      return ScanEnd;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return static_cast<pc::Byte>(ScanF1 + final_byte - 'P');
    default:
      return std::nullopt;
  }
}

bool IsParameterByte(pc::Byte b) {
  return b >= 0x30 && b <= 0x3F;
}
bool IsIntermediateByte(pc::Byte b) {
  return b >= 0x20 && b <= 0x2F && b != '$';
}
bool IsFinalByte(pc::Byte b) {
  return (b >= 0x40 && b <= 0x7E) || b == '$';
}

struct CsiParameters {
  bool Private = false;          // began with < = > ?: reports, not keys
  std::array<int, 2> Numbers{};  // 0 where absent
};

CsiParameters ParseParameters(std::span<const pc::Byte> bytes) {
  CsiParameters p;
  std::size_t index = 0;
  for (pc::Byte b : bytes) {
    if (b >= '0' && b <= '9') {
      if (index < p.Numbers.size() && p.Numbers[index] < 100000) {
        p.Numbers[index] = p.Numbers[index] * 10 + (b - '0');
      }
    } else if (b == ';') {
      ++index;
    } else if (b == ':') {
      // sub-parameters (kitty's alternate keys) stay with their parameter
    } else {
      p.Private = true;
    }
  }
  return p;
}

}  // namespace

void KeyDecoder::Feed(std::span<const pc::Byte> bytes) {
  pending_.insert(pending_.end(), bytes.begin(), bytes.end());
  Decode();
}

void KeyDecoder::Feed(std::string_view bytes) {
  Feed(std::span(reinterpret_cast<const pc::Byte*>(bytes.data()), bytes.size()));
}

void KeyDecoder::PauseElapsed() {
  skipping_ = Skipping::None;
  while (!pending_.empty()) {
    const bool escape = pending_.front() == Esc;
    pending_.erase(pending_.begin());  // a cut UTF-8 lead byte is dropped
    if (escape && pending_.empty()) Code(Esc);
    // After an ESC, what follows is an Alt key (Alt dropped): decode it as it stands.
    Decode();
  }
}

pc::KeyStep KeyDecoder::TakeKeys() {
  pc::KeyStep keys;
  keys.swap(keys_);
  return keys;
}

void KeyDecoder::Code(pc::Byte code) {
  keys_.push_back(pc::ScriptKey{false, {code}});
}

void KeyDecoder::Extended(pc::Byte scan) {
  keys_.push_back(pc::ScriptKey{false, {pc::ExtendedKeyCode, scan}});
}

bool KeyDecoder::SkipOne(pc::Byte b) {
  const Skipping was = skipping_;
  skipping_ = Skipping::None;
  switch (was) {
    case Skipping::None:
      return false;
    case Skipping::CsiParameters:
      if (IsParameterByte(b)) {
        skipping_ = Skipping::CsiParameters;
        return true;
      }
      [[fallthrough]];
    case Skipping::CsiIntermediates:
      if (IsIntermediateByte(b)) {
        skipping_ = Skipping::CsiIntermediates;
        return true;
      }
      return IsFinalByte(b);  // its end; any other byte is looked at afresh
    case Skipping::Ss3Parameters:
      if (IsParameterByte(b)) {
        skipping_ = Skipping::Ss3Parameters;
        return true;
      }
      return b >= 0x40 && b <= 0x7E;
  }
  return false;
}

void KeyDecoder::Decode() {
  std::size_t at = 0;
  while (at < pending_.size() && SkipOne(pending_[at])) ++at;
  while (at < pending_.size()) {
    std::size_t used = 0;
    if (DecodeOne(at, used) == Parse::NeedMore) break;
    at += used;
  }
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(at));
}

KeyDecoder::Parse KeyDecoder::DecodeOne(std::size_t at, std::size_t& used) {
  const pc::Byte b = pending_[at];
  used = 1;
  if (b == Esc) return DecodeEscape(at, used);
  if (b >= 0x80 && high_bytes_) {
    if (const auto typed = (*high_bytes_)[b - 0x80]) Code(*typed);
    return Parse::Done;
  }
  if (b >= 0x80) return DecodeUtf8(at, used);
  switch (b) {
    case 0:
      Extended(3);  // Ctrl-@ (Ctrl-Space)
      break;
    case 3:
      keys_.push_back(pc::ScriptKey{true, {}});  // Ctrl-C is Ctrl-Break
      break;
    case 127:
      Code(pc::KeyBackspace);  // the terminal's Backspace
      break;
    default:
      Code(b);  // Enter 13, Tab 9, Backspace 8, Ctrl-letters, printable ASCII
  }
  return Parse::Done;
}

KeyDecoder::Parse KeyDecoder::DecodeEscape(std::size_t at, std::size_t& used) {
  if (at + 1 >= pending_.size()) return Parse::NeedMore;
  const pc::Byte next = pending_[at + 1];
  if (next == '[') return DecodeCsi(at, used);
  if (next == 'O') return DecodeSs3(at, used);
  if (next == Esc) {
    Code(Esc);  // Esc pressed twice, or Esc before an Alt key or sequence
    used = 1;
    return Parse::Done;
  }
  std::size_t key_bytes = 0;  // Alt with a key: the key alone
  if (DecodeOne(at + 1, key_bytes) == Parse::NeedMore) return Parse::NeedMore;
  used = 1 + key_bytes;
  return Parse::Done;
}

KeyDecoder::Parse KeyDecoder::DecodeCsi(std::size_t at, std::size_t& used) {
  std::size_t i = at + 2;
  if (i < pending_.size() && pending_[i] == '[') {  // the Linux console's F1-F5
    if (i + 1 >= pending_.size()) return Parse::NeedMore;
    const pc::Byte letter = pending_[i + 1];
    if (letter >= 'A' && letter <= 'E') {
      Extended(static_cast<pc::Byte>(ScanF1 + letter - 'A'));
      used = 4;
    } else {
      used = 3;  // not a key; the byte after is looked at afresh
    }
    return Parse::Done;
  }
  const std::size_t parameters_begin = i;
  while (i < pending_.size() && IsParameterByte(pending_[i])) ++i;
  const std::size_t parameters_end = i;
  while (i < pending_.size() && IsIntermediateByte(pending_[i])) ++i;
  if (i >= pending_.size()) {
    if (i - at > LongestSequenceBytes) {
      used = i - at;  // noise: dropped, and the rest of it as it comes
      skipping_ = i == parameters_end ? Skipping::CsiParameters : Skipping::CsiIntermediates;
      return Parse::Done;
    }
    return Parse::NeedMore;
  }
  const pc::Byte final_byte = pending_[i];
  if (!IsFinalByte(final_byte)) {
    used = i - at;  // broken off by a byte that cannot be in it: drop what came before
    return Parse::Done;
  }
  used = i + 1 - at;
  if (i - at > LongestSequenceBytes) return Parse::Done;
  const CsiParameters p = ParseParameters(
      std::span(pending_).subspan(parameters_begin, parameters_end - parameters_begin));
  if (p.Private || parameters_end != i) return Parse::Done;  // reports, mouse, focus
  if (final_byte == '~' || final_byte == '$' || final_byte == '^' || final_byte == '@') {
    if (const auto scan = TildeKeyScan(p.Numbers[0])) Extended(*scan);
  } else if (final_byte == 'Z') {
    Extended(ScanShiftTab);
  } else if (final_byte == 'u') {
    const int code_point = p.Numbers[0];
    const int modifiers = p.Numbers[1] > 0 ? p.Numbers[1] - 1 : 0;
    const bool control = (modifiers & 4) != 0;
    if (control && code_point == 'c') {
      keys_.push_back(pc::ScriptKey{true, {}});
    } else if (control && code_point >= 'a' && code_point <= 'z') {
      Code(static_cast<pc::Byte>(code_point - 'a' + 1));
    } else if (code_point == 127) {
      Code(pc::KeyBackspace);
    } else if (code_point == pc::KeyEsc || code_point == pc::KeyEnter || code_point == pc::KeyTab ||
               code_point == pc::KeyBackspace) {
      Code(static_cast<pc::Byte>(code_point));
    } else if (const auto typed = pc::Cp437ByteForTyped(static_cast<char32_t>(code_point))) {
      Code(*typed);
    }
  } else if (const auto scan = LetterKeyScan(final_byte)) {
    Extended(*scan);
  }
  return Parse::Done;
}

KeyDecoder::Parse KeyDecoder::DecodeSs3(std::size_t at, std::size_t& used) {
  std::size_t i = at + 2;
  while (i < pending_.size() && IsParameterByte(pending_[i])) ++i;  // old modifier forms
  if (i >= pending_.size()) {
    if (i - at <= LongestSequenceBytes) return Parse::NeedMore;
    used = i - at;  // noise: dropped, and the rest of it as it comes
    skipping_ = Skipping::Ss3Parameters;
    return Parse::Done;
  }
  const pc::Byte final_byte = pending_[i];
  if (final_byte < 0x40 || final_byte > 0x7E) {
    used = i - at;
    return Parse::Done;
  }
  used = i + 1 - at;
  if (i - at > LongestSequenceBytes) return Parse::Done;          // too long to be a key
  static constexpr std::string_view Keypad = "*+,-./0123456789";  // SS3 j .. y
  if (final_byte == 'M') {
    Code(pc::KeyEnter);
  } else if (final_byte == 'X') {
    Code('=');
  } else if (final_byte >= 'j' && final_byte <= 'y') {
    Code(static_cast<pc::Byte>(Keypad[final_byte - 'j']));
  } else if (const auto scan = LetterKeyScan(final_byte)) {
    Extended(*scan);
  }
  return Parse::Done;
}

KeyDecoder::Parse KeyDecoder::DecodeUtf8(std::size_t at, std::size_t& used) {
  const pc::Byte lead = pending_[at];
  std::size_t length = 0;
  char32_t ch = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    ch = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    ch = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    ch = lead & 0x07;
  } else {
    used = 1;  // not a lead byte: dropped
    return Parse::Done;
  }
  for (std::size_t k = 1; k < length; ++k) {
    if (at + k >= pending_.size()) return Parse::NeedMore;
    const pc::Byte continuation = pending_[at + k];
    if ((continuation & 0xC0) != 0x80) {
      used = k;  // a broken character: dropped, the byte that broke it looked at afresh
      return Parse::Done;
    }
    ch = (ch << 6) | (continuation & 0x3F);
  }
  used = length;
  if (const auto typed = pc::Cp437ByteForTyped(ch)) Code(*typed);  // others are not keys here
  return Parse::Done;
}

}  // namespace terminal
