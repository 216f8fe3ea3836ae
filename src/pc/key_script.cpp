/*
 * Turns keyboard script text into steps of key codes and back again. ParseKeyScript cuts the text
 * at white space into steps and each step at commas into words, and ParseKey gives each word its
 * codes; the first word it refuses ends the parse with an error. KeyStepText and KeyScriptText go
 * the other way through KeyText. Both directions search the one table NamedKeys, so a new name
 * there is read and written alike.
 */
#include "pc/key_script.h"

#include <array>
#include <optional>

#include "pc/cp437.h"
#include "pc/decimal.h"
#include "pc/key_codes.h"

namespace pc {
namespace {

struct NamedKey {
  std::string_view Name;
  bool Extended;  // 0 then the code
  Byte Code;
};

// Space and Comma need names because the characters themselves separate steps and keys. Keep the
// array size equal to the number of rows: a spare row would have an empty name and match the empty
// word in "A,,B".
constexpr std::array<NamedKey, 26> NamedKeys = {{
    {"F1", true, ScanF1},       {"F2", true, ScanF2},       {"F3", true, ScanF3},
    {"F4", true, ScanF4},       {"F5", true, ScanF5},       {"F6", true, ScanF6},
    {"F7", true, ScanF7},       {"F8", true, ScanF8},       {"F9", true, ScanF9},
    {"F10", true, ScanF10},     {"Home", true, ScanHome},   {"Up", true, ScanUp},
    {"PgUp", true, ScanPgUp},   {"Left", true, ScanLeft},   {"Right", true, ScanRight},
    {"End", true, ScanEnd},     {"Down", true, ScanDown},   {"PgDn", true, ScanPgDn},
    {"Ins", true, ScanIns},     {"Del", true, ScanDel},     {"Enter", false, KeyEnter},
    {"Esc", false, KeyEsc},     {"Tab", false, KeyTab},     {"Backspace", false, KeyBackspace},
    {"Space", false, KeySpace}, {"Comma", false, KeyComma},
}};

// Decodes one UTF-8 character; nullopt if the bytes are not well-formed.
std::optional<char32_t> DecodeSingleUtf8(std::string_view s) {
  if (s.empty()) return std::nullopt;
  const auto b0 = static_cast<unsigned char>(s[0]);
  std::size_t len = 0;
  char32_t cp = 0;
  if (b0 < 0x80) {
    len = 1, cp = b0;
  } else if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07;
  } else {
    return std::nullopt;
  }
  // The word must be exactly one character, so "AB" is refused here: its first byte asks for
  // length 1 but the size is 2.
  if (s.size() != len) return std::nullopt;
  for (std::size_t i = 1; i < len; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 3 * 64 + 0x29 = 0xE9.
    cp = (cp << 6) | (b & 0x3F);
  }
  return cp;
}

// A decimal number from 0 to 255; any number of leading zeros.
std::optional<int> ParseByteNumber(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Testing after every digit keeps value at 2559 or less, so a long run of digits cannot
    // overflow the int.
    if (value > 255) return std::nullopt;
  }
  return value;
}

// Tries the fixed names first, then the prefixed forms, and last a single character. Names are
// matched exactly, including case: "enter" fits no form and gives nullopt.
std::optional<ScriptKey> ParseKey(std::string_view word) {
  if (word == "Break") return ScriptKey{true, {}};
  for (const auto& k : NamedKeys) {
    if (k.Name == word) {
      if (k.Extended) return ScriptKey{false, {ExtendedKeyCode, k.Code}};
      return ScriptKey{false, {k.Code}};
    }
  }
  if (word.size() == 6 && word.starts_with("Ctrl-") && word[5] >= 'A' && word[5] <= 'Z') {
    return ScriptKey{false, {CtrlKeyCode(word[5])}};
  }
  if (word.starts_with("Code:")) {
    if (auto n = ParseByteNumber(word.substr(5))) {
      return ScriptKey{false, {static_cast<Byte>(*n)}};
    }
    return std::nullopt;
  }
  if (word.starts_with("Scan:")) {
    if (auto n = ParseByteNumber(word.substr(5))) {
      return ScriptKey{false, {ExtendedKeyCode, static_cast<Byte>(*n)}};
    }
    return std::nullopt;
  }
  // An empty word, as a doubled or trailing comma leaves, decodes to nothing and so is refused.
  if (auto cp = DecodeSingleUtf8(word)) {
    // A control character other than the separators (a vertical tab, a form feed, ...)
    // stands for its own code.
    if (*cp < 0x20 || *cp == 0x7F) return ScriptKey{false, {static_cast<Byte>(*cp)}};
    if (auto b = Cp437ByteForTyped(*cp)) return ScriptKey{false, {*b}};
  }
  return std::nullopt;
}

// Only these separate steps: a vertical tab or a form feed is a key of its own.
bool IsScriptSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string KeyText(const ScriptKey& key) {
  if (key.IsBreak) return "Break";
  const bool extended = key.Codes.size() == 2 && key.Codes[0] == ExtendedKeyCode;
  if (!extended && key.Codes.size() != 1) return "";  // no key the parser makes
  const Byte code = key.Codes.back();
  // The extended flag must match too, since the numbers overlap: 80 alone is the letter P, while
  // 0, 80 is Down.
  for (const auto& k : NamedKeys) {
    if (k.Extended == extended && k.Code == code) return std::string(k.Name);
  }
  if (extended) return "Scan:" + std::string(DecimalText(code).View());
  // The table has already answered for 8, 9 and 13, so these come out as Backspace, Tab and Enter,
  // not as Ctrl-H, Ctrl-I and Ctrl-M. Code 16 gives 'A' + 15, "Ctrl-P".
  if (code >= 1 && code <= 26) return std::string("Ctrl-") + static_cast<char>('A' + code - 1);
  if (code > 0x20 && code < 0x7F) return std::string(1, static_cast<char>(code));
  return "Code:" + std::string(DecimalText(code).View());
}

}  // namespace

std::string KeyStepText(const KeyStep& step) {
  std::string text;
  for (const ScriptKey& key : step) {
    if (!text.empty()) text += ',';
    text += KeyText(key);
  }
  return text;
}

std::string KeyScriptText(const KeyScript& script) {
  std::string text;
  for (const KeyStep& step : script) {
    if (!text.empty()) text += ' ';
    text += KeyStepText(step);
  }
  return text;
}

std::variant<KeyScript, KeyScriptError> ParseKeyScript(std::string_view text) {
  KeyScript script;
  std::size_t i = 0;
  while (i < text.size()) {
    if (IsScriptSpace(text[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && !IsScriptSpace(text[end])) ++end;
    const std::string_view step_text = text.substr(i, end - i);
    KeyStep step;
    std::size_t k = 0;
    // Runs at least once, so no step is empty. For "F1,A" the first pass finds the comma at 2 and
    // takes "F1"; the second starts at 3, finds no comma and takes the rest.
    while (true) {
      const std::size_t comma = step_text.find(',', k);
      const std::string_view word =
          step_text.substr(k, comma == std::string_view::npos ? std::string_view::npos : comma - k);
      auto key = ParseKey(word);
      if (!key) {
        // The steps parsed so far are dropped: the caller gets a whole script or none.
        return KeyScriptError{"bad key '" + std::string(word) + "' in step '" +
                              std::string(step_text) + "'"};
      }
      step.push_back(std::move(*key));
      if (comma == std::string_view::npos) break;
      k = comma + 1;
    }
    script.push_back(std::move(step));
    i = end;
  }
  return script;
}

}  // namespace pc
