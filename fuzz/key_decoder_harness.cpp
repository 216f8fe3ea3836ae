/*
 * Decodes the same bytes twice, once in chunks and once whole, and compares the two key lists.
 * DecodeAll uses a fresh decoder for each pass, so nothing carries over, and reports bytes left
 * waiting through its fault argument, which is looked at before the keys are.
 */
#include "key_decoder_harness.h"

#include <fmt/format.h>

#include <algorithm>

#include "frontends/terminal/key_decoder.h"

namespace quendral_fuzz {
namespace {

constexpr std::size_t PatternBytes = 4;

pc::KeyStep DecodeAll(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> sizes,
                      std::string& fault) {
  terminal::KeyDecoder decoder;
  pc::KeyStep keys;
  std::size_t k = 0;
  for (std::size_t at = 0; at < bytes.size(); ++k) {
    // Size bytes are taken in turn: 0 gives 1, 15 gives 16 and 19 gives 1 + 3 = 4, so a chunk is
    // never empty and the loop always advances. No sizes means one chunk.
    const std::size_t size = sizes.empty() ? bytes.size() : 1 + sizes[k % sizes.size()] % 16;
    const std::size_t n = std::min(size, bytes.size() - at);
    decoder.Feed(bytes.subspan(at, n));
    at += n;
    for (auto& key : decoder.TakeKeys()) keys.push_back(std::move(key));
  }
  decoder.PauseElapsed();
  // The pause can settle an unfinished sequence into keys, so they are collected once more before
  // Pending is asked.
  for (auto& key : decoder.TakeKeys()) keys.push_back(std::move(key));
  if (decoder.Pending()) fault = "bytes still wait after the pause";
  return keys;
}

std::string Describe(const pc::ScriptKey& key) {
  if (key.IsBreak) return fmt::format("Break{}", key.Codes.empty() ? "" : " with codes");
  return fmt::format("{}", fmt::join(key.Codes, ","));
}

}  // namespace

std::optional<std::string> CheckKeyDecoder(std::span<const std::uint8_t> input) {
  const std::size_t pattern = std::min(input.size(), PatternBytes);
  const auto sizes = input.first(pattern);
  const auto bytes = input.subspan(pattern);
  std::string fault;
  const pc::KeyStep chunked = DecodeAll(bytes, sizes, fault);
  if (!fault.empty()) return fault;
  const pc::KeyStep whole = DecodeAll(bytes, {}, fault);
  if (!fault.empty()) return fault;
  // Has to come before the loop, which indexes both lists by the length of one.
  if (chunked.size() != whole.size()) {
    return fmt::format("{} keys in chunks, {} at once", chunked.size(), whole.size());
  }
  for (std::size_t i = 0; i < whole.size(); ++i) {
    const pc::ScriptKey& key = whole[i];
    if (key.IsBreak != chunked[i].IsBreak || key.Codes != chunked[i].Codes) {
      return fmt::format("key {} is {} in chunks, {} at once", i + 1, Describe(chunked[i]),
                         Describe(key));
    }
    // Codes {65} and {0, 68} pass; {0}, an empty list without a break, and {27, 91} do not.
    const bool good = key.IsBreak             ? key.Codes.empty()
                      : key.Codes.size() == 1 ? key.Codes[0] != 0
                                              : key.Codes.size() == 2 && key.Codes[0] == 0;
    if (!good) return fmt::format("key {} is {}", i + 1, Describe(key));
  }
  return std::nullopt;
}

}  // namespace quendral_fuzz
