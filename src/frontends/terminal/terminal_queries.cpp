#include "frontends/terminal/terminal_queries.h"

#include <vector>

namespace terminal {
namespace {

constexpr char Esc = '\x1b';

// Reads "ESC [ ? params [$] final" at s[at]; the length, or 0 when it is no answer or
// is cut off (then more bytes may complete it).
std::size_t AnswerLength(std::string_view s, std::size_t at, std::vector<int>& params,
                         char& final_byte, bool& dollar, bool& cut) {
  cut = false;
  if (s.substr(at, 3) != "\x1b[?") {
    cut = s.size() - at < 3 && std::string_view("\x1b[?").starts_with(s.substr(at));
    return 0;
  }
  params.assign(1, 0);
  std::size_t i = at + 3;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      if (params.back() < 100000) params.back() = params.back() * 10 + (c - '0');
    } else if (c == ';') {
      params.push_back(0);
    } else {
      break;
    }
  }
  dollar = i < s.size() && s[i] == '$';
  if (dollar) ++i;
  if (i >= s.size()) {
    cut = true;
    return 0;
  }
  final_byte = s[i];
  return i + 1 - at;
}

}  // namespace

StartupAnswers ReadStartupAnswers(std::string_view received) {
  StartupAnswers answers;
  std::vector<int> params;
  std::size_t at = 0;
  while (at < received.size()) {
    char final_byte = 0;
    bool dollar = false;
    bool cut = false;
    const std::size_t length =
        received[at] == Esc ? AnswerLength(received, at, params, final_byte, dollar, cut) : 0;
    if (cut) {  // an answer still coming, or keys: kept as they are
      answers.Other.append(received.substr(at));
      break;
    }
    if (length > 0 && dollar && final_byte == 'y' && params.size() == 2 && params[0] == 2026) {
      answers.SynchronizedOutput = params[1] == 1 || params[1] == 2;
    } else if (length > 0 && !dollar && final_byte == 'c') {
      answers.Complete = true;
    } else {
      answers.Other.push_back(received[at]);
      at += 1;
      continue;
    }
    at += length;
  }
  return answers;
}

}  // namespace terminal
