/*
 * Checks that key scripts parse to the right codes, that bad ones are refused with a message, that
 * keys written as text parse back to themselves, and that code page 437 glyphs and bytes match.
 * ParseKeyScript returns either a KeyScript or a KeyScriptError in one variant. A script is a list
 * of steps, a step a list of keys, and a key either a break or its codes, with a scan code
 * following a 0. Describe turns scripts into plain text for comparing.
 */
#include "pc/key_script.h"

#include <gtest/gtest.h>

#include "pc/cp437.h"

namespace {

// Flattens a script into "codes of each key, keys joined by ',', steps by ' '"; B = Break.
std::string Describe(const pc::KeyScript& script) {
  std::string out;
  for (const auto& step : script) {
    if (!out.empty()) out += ' ';
    for (std::size_t k = 0; k < step.size(); ++k) {
      if (k > 0) out += ',';
      // A break has no codes in these tests, so it shows as a bare B; F1,A shows as 0.59,65.
      if (step[k].IsBreak) out += 'B';
      for (std::size_t c = 0; c < step[k].Codes.size(); ++c) {
        if (c > 0) out += '.';
        out += std::to_string(step[k].Codes[c]);
      }
    }
  }
  return out;
}

struct ValidCase {
  const char* Script;
  const char* Codes;
};

TEST(KeyScript, ParsesKeysAndSteps) {
  // Code: gives one code and Scan: puts a 0 before it, so Code:0 is 0 but Scan:000 is 0.0. Leading
  // zeros do not change the value.
  const ValidCase cases[] = {
      {"", ""},
      {"  \t\r\n ", ""},
      {"A", "65"},
      {"a ; ^ +", "97 59 94 43"},
      {"A,D", "65,68"},
      {"F1 F10 Home PgUp PgDn", "0.59 0.68 0.71 0.73 0.81"},
      {"Up Left Right End Down Ins Del", "0.72 0.75 0.77 0.79 0.80 0.82 0.83"},
      {"Enter Esc Tab Backspace Space Comma", "13 27 9 8 32 44"},
      {"Ctrl-A Ctrl-P Ctrl-Z", "1 16 26"},
      {"Code:0 Code:007 Code:255 Scan:59", "0 7 255 0.59"},
      {"Code:0000000000065 Scan:000", "65 0.0"},
      {"Break A,Break", "B 65,B"},
      {"\xC3\xA9", "130"},      // é
      {"\xE2\x95\x94", "201"},  // ╔
      {"\xC2\xA0", "255"},      // no-break space
      {"Esc,Enter\nF2", "27,13 0.60"},
      // Only space, TAB, CR and LF separate steps; other controls are keys of their own.
      {"A \v B", "65 11 66"},
      {"\f,\v", "12,11"},
      {"\x1b \x7f", "27 127"},
  };
  for (const auto& c : cases) {
    auto parsed = pc::ParseKeyScript(c.Script);
    ASSERT_TRUE(std::holds_alternative<pc::KeyScript>(parsed)) << c.Script;
    EXPECT_EQ(Describe(std::get<pc::KeyScript>(parsed)), c.Codes) << c.Script;
  }
}

TEST(KeyScript, RejectsBadKeys) {
  // f1, break and Ctrl-a show that the case of a name matters. The lone \xC3 is the first byte of
  // a two-byte UTF-8 character without its second.
  const char* bad[] = {"AB",
                       "f1",
                       "F11",
                       ",",
                       "A,",
                       ",A",
                       "A,,B",
                       "Code:256",
                       "Code:",
                       "Code:-1",
                       "Scan:x",
                       "Ctrl-a",
                       "\xE2\x98\xBA" /* ☺ is a glyph, not a key */,
                       "\xE2\x82\xAC" /* € */,
                       "\xC3",
                       "break",
                       "A\vB" /* a vertical tab joins, it does not separate */,
                       "A\fB"};
  for (const char* script : bad) {
    auto parsed = pc::ParseKeyScript(script);
    ASSERT_TRUE(std::holds_alternative<pc::KeyScriptError>(parsed)) << script;
    EXPECT_NE(std::get<pc::KeyScriptError>(parsed).Message.find("bad key"), std::string::npos);
  }
}

TEST(Cp437, GlyphTableIsComplete) {
  EXPECT_EQ(pc::Cp437Glyph[0], U' ');
  EXPECT_EQ(pc::Cp437Glyph[1], U'\u263A');
  EXPECT_EQ(pc::Cp437Glyph[3], U'\u2665');
  EXPECT_EQ(pc::Cp437Glyph[127], U'\u2302');
  EXPECT_EQ(pc::Cp437Glyph[128], U'\u00C7');
  EXPECT_EQ(pc::Cp437Glyph[219], U'\u2588');
  EXPECT_EQ(pc::Cp437Glyph[254], U'\u25A0');
  EXPECT_EQ(pc::Cp437Glyph[255], U' ');
  // Stops before 255: its glyph is a space, as is that of byte 0, so the glyph does not lead back
  // to one byte.
  for (int b = 128; b < 255; ++b) {
    EXPECT_EQ(pc::Cp437ByteForTyped(pc::Cp437Glyph[static_cast<std::size_t>(b)]), b) << b;
  }
}

}  // namespace

namespace {

// Every key a script can hold is written as text that reads back as the same key, in
// printable ASCII with no comma or white space of its own.
TEST(KeyScript, EveryKeyIsWrittenAsTextThatReadsBack) {
  // The break, plus each byte value alone and after a 0, makes 513 keys.
  pc::KeyStep keys = {pc::ScriptKey{true, {}}};
  for (int code = 0; code < 256; ++code) {
    keys.push_back({false, {static_cast<pc::Byte>(code)}});
    keys.push_back({false, {0, static_cast<pc::Byte>(code)}});
  }
  for (const pc::ScriptKey& key : keys) {
    const std::string text = pc::KeyStepText({key});
    ASSERT_FALSE(text.empty());
    for (const char c : text) ASSERT_TRUE(c > ' ' && c < 0x7F && c != ',') << text;
    const auto parsed = pc::ParseKeyScript(text);
    ASSERT_TRUE(std::holds_alternative<pc::KeyScript>(parsed)) << text;
    EXPECT_EQ(Describe(std::get<pc::KeyScript>(parsed)), Describe({{key}})) << text;
  }
  const pc::KeyScript script = {{{false, {0, 59}}, {false, {'A'}}}, {{false, {130}}}};
  EXPECT_EQ(pc::KeyScriptText(script), "F1,A Code:130");
  // 8 and 13 are also Ctrl-H and Ctrl-M, but the key's own name is preferred; 16 has no such name
  // and is written with Ctrl.
  const pc::KeyScript tour = {{{false, {32}}}, {{false, {8}}}, {{false, {13}}}, {{false, {16}}}};
  EXPECT_EQ(pc::KeyScriptText(tour), "Space Backspace Enter Ctrl-P");
}

}  // namespace
