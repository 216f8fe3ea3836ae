// The key decoder against the sequences real terminals send, whole and split byte by byte.
#include "frontends/terminal/key_decoder.h"

#include "frontends/terminal/glyph_encoding.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace {

// Keys written as in a keyboard script's codes: "0:59" an extended key, "27" one code,
// "Break" Ctrl-Break; separated by spaces.
std::string Describe(const pc::KeyStep& keys) {
  std::string text;
  for (const pc::ScriptKey& key : keys) {
    if (!text.empty()) text += ' ';
    if (key.IsBreak) {
      text += "Break";
    } else if (key.Codes.size() == 2) {
      text += fmt::format("0:{}", key.Codes[1]);
    } else {
      text += fmt::format("{}", key.Codes.empty() ? -1 : key.Codes[0]);
    }
  }
  return text;
}

struct Case {
  const char* Name;
  std::string Bytes;
  const char* Keys;
};

// A case prints as its name: the same on every run.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.Name;
}

const Case Cases[] = {
    {"xterm F1-F4 (SS3)", "\x1bOP\x1bOQ\x1bOR\x1bOS", "0:59 0:60 0:61 0:62"},
    {"xterm F5-F10", "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
     "0:63 0:64 0:65 0:66 0:67 0:68"},
    {"rxvt F1-F4", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~", "0:59 0:60 0:61 0:62"},
    {"Linux console F1-F5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", "0:59 0:60 0:61 0:62 0:63"},
    {"arrows CSI and SS3", "\x1b[A\x1b[B\x1b[C\x1b[D\x1bOA\x1bOB\x1bOC\x1bOD",
     "0:72 0:80 0:77 0:75 0:72 0:80 0:77 0:75"},
    {"Home End: xterm, SS3, console, rxvt", "\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
     "0:71 0:79 0:71 0:79 0:71 0:79 0:71 0:79"},
    {"Ins Del PgUp PgDn", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", "0:82 0:83 0:73 0:81"},
    {"modifiers are ignored", "\x1b[1;5A\x1b[1;2P\x1b[5;3~\x1b[15;5~\x1bO5P",
     "0:72 0:59 0:73 0:63 0:59"},
    {"rxvt shifted and control forms", "\x1b[5$\x1b[11^\x1b[3@", "0:73 0:59 0:83"},
    {"Shift-Tab", "\x1b[Z", "0:15"},
    {"Enter Tab Backspace DEL", "\r\t\x08\x7f", "13 9 8 8"},
    {"Ctrl-letters", "\x01\x1a\x10", "1 26 16"},
    {"Ctrl-C is Ctrl-Break", "\x03", "Break"},
    {"printable ASCII", "aZ ;,~", "97 90 32 59 44 126"},
    {"UTF-8 in code page 437", "\xc3\xa9\xe2\x96\x91\xc2\xa0", "130 176 255"},
    {"UTF-8 outside code page 437 is dropped",
     "\xe2\x82\xac"
     "a\xf0\x9f\x98\x80",
     "97"},
    {"a display glyph is not a key", "\xe2\x98\xba", ""},
    {"broken UTF-8 is dropped", "\x80\xc3(\xff", "40"},
    {"Esc Esc", "\x1b\x1b", "27"},  // the second waits: it may begin a sequence
    {"Alt with a key gives the key", "\x1bx", "120"},
    {"keypad in application mode", "\x1bOM\x1bOp\x1bOy\x1bOk", "13 48 57 43"},
    {"unknown and private sequences are dropped", "\x1b[?1;2c\x1b[I\x1b[O\x1b[24~\x1b[200~a", "97"},
    {"kitty code point form", "\x1b[27u\x1b[97;5u\x1b[99;5u\x1b[13u", "27 1 Break 13"},
    {"a broken sequence does not swallow the next key", "\x1b[1\x01", "1"},
};

class KeyDecoderTable : public testing::TestWithParam<Case> {};

TEST_P(KeyDecoderTable, WholeAndByteByByte) {
  const Case& c = GetParam();
  terminal::KeyDecoder whole;
  whole.Feed(c.Bytes);
  EXPECT_EQ(Describe(whole.TakeKeys()), c.Keys) << c.Name;

  terminal::KeyDecoder split;  // a sequence cut by the tty arrives in pieces
  pc::KeyStep keys;
  for (char b : c.Bytes) {
    split.Feed(std::string(1, b));
    for (auto& key : split.TakeKeys()) keys.push_back(key);
  }
  EXPECT_EQ(Describe(keys), c.Keys) << c.Name << " (byte by byte)";
}

INSTANTIATE_TEST_SUITE_P(Sequences, KeyDecoderTable, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<Case>& param_info) {
                           std::string name = param_info.param.Name;
                           for (char& c : name) {
                             if (std::isalnum(static_cast<unsigned char>(c)) == 0) c = '_';
                           }
                           return name;
                         });

TEST(KeyDecoderPause, EscAloneIsTheEscKeyOnlyAfterThePause) {
  terminal::KeyDecoder d;
  d.Feed("a\x1b");
  EXPECT_EQ(Describe(d.TakeKeys()), "97");
  EXPECT_TRUE(d.Pending());
  d.PauseElapsed();
  EXPECT_FALSE(d.Pending());
  EXPECT_EQ(Describe(d.TakeKeys()), "27");
}

TEST(KeyDecoderPause, WhatWaitsIsTakenAsItStands) {
  struct PauseCase {
    const char* Bytes;
    const char* Keys;
  };
  const PauseCase cases[] = {
      {"\x1b\x1b", "27 27"},  // Esc twice
      {"\x1b[", "91"},        // Alt-[ (Alt dropped)
      {"\x1bO", "79"},       {"\x1b[1;", "91 49 59"},
      {"\xe2\x96", ""},  // a cut character is dropped
  };
  for (const auto& c : cases) {
    terminal::KeyDecoder d;
    d.Feed(c.Bytes);
    EXPECT_TRUE(d.Pending()) << c.Bytes;
    d.PauseElapsed();
    EXPECT_FALSE(d.Pending());
    EXPECT_EQ(Describe(d.TakeKeys()), c.Keys) << testing::PrintToString(std::string(c.Bytes));
  }
}

TEST(KeyDecoderNoise, EndlessSequenceIsDroppedNotHoarded) {
  terminal::KeyDecoder d;
  d.Feed("\x1b[" + std::string(100, '1'));
  EXPECT_FALSE(d.Pending());
  d.Feed("1;2x");  // the rest of it, up to its final byte, is dropped as it comes
  d.Feed("y");
  EXPECT_EQ(Describe(d.TakeKeys()), "121");
}

// A sequence too long to be a key is dropped whole, wherever reads cut it; the byte after it
// is a key again.
TEST(KeyDecoderNoise, ALongSequenceCutByReadsIsDroppedWhole) {
  const std::string Long(40, '1');
  for (const std::string& sequence :
       {"\x1b[" + Long + "~", "\x1b[" + Long + " ~", "\x1bO" + Long + "P"}) {
    const std::string bytes = sequence + "a\x1b[A";
    terminal::KeyDecoder whole;
    whole.Feed(bytes);
    const std::string expected = Describe(whole.TakeKeys());
    EXPECT_EQ(expected, "97 0:72") << sequence.substr(1, 1);
    for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
      terminal::KeyDecoder d;
      d.Feed(bytes.substr(0, cut));
      d.Feed(bytes.substr(cut));
      EXPECT_EQ(Describe(d.TakeKeys()), expected) << "cut at " << cut;
    }
  }
  terminal::KeyDecoder d;  // a pause ends the dropping: what is typed after it is a key
  d.Feed("\x1b[" + Long);
  d.PauseElapsed();
  d.Feed("1");
  EXPECT_EQ(Describe(d.TakeKeys()), "49");
}

TEST(KeyDecoderCharset, ATerminalThatDoesNotSpeakUtf8TypesOneByteCharacters) {
  terminal::KeyDecoder latin1;
  latin1.TypeInCharset(terminal::TypedBytesFrom("ISO-8859-1"));
  latin1.Feed(
      "\xE9\xC7"
      "a\xA4\x1b[A");  // é Ç a ¤ (not in code page 437) Up
  EXPECT_FALSE(latin1.Pending());
  EXPECT_EQ(Describe(latin1.TakeKeys()), "130 128 97 0:72");
  terminal::KeyDecoder unknown;  // a set iconv does not know: its high bytes are no keys
  unknown.TypeInCharset(terminal::TypedBytesFrom("NO-SUCH-CHARSET"));
  unknown.Feed("\xE9x");
  EXPECT_EQ(Describe(unknown.TakeKeys()), "120");
}

}  // namespace
