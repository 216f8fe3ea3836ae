/*
 * Converts between one flat byte string and the parts of an issue. Reading goes through a cursor
 * that consumes from the front, so the order of the reads is the format, and the joining side must
 * write in that same order.
 */
#include "fuzz_input.h"

#include <algorithm>

namespace quendral_fuzz {
namespace {

class Cursor {
 public:
  explicit Cursor(std::span<const std::uint8_t> input) : rest_(input) {}

  // Little-endian: 34 12 gives 0x1234. When input runs out the missing high bytes stay zero, so a
  // lone 34 gives 0x34. A count above 4 would shift past the 32-bit value.
  std::uint32_t Number(std::size_t bytes) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < bytes && !rest_.empty(); ++i) {
      value |= static_cast<std::uint32_t>(rest_.front()) << (8 * i);
      rest_ = rest_.subspan(1);
    }
    return value;
  }
  Bytes Field() {
    const std::uint32_t declared = Number(4);  // before rest_.size(): Number consumes
    // A declared 100 with 3 bytes left takes those 3, leaving later fields and the keys empty.
    const std::size_t length = std::min<std::size_t>(declared, rest_.size());
    Bytes bytes(rest_.begin(), rest_.begin() + static_cast<std::ptrdiff_t>(length));
    rest_ = rest_.subspan(length);
    return bytes;
  }
  std::span<const std::uint8_t> Rest() const { return rest_; }

 private:
  std::span<const std::uint8_t> rest_;
};

void PutNumber(Bytes& out, std::uint32_t value, std::size_t bytes) {
  for (std::size_t i = 0; i < bytes; ++i)
    out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutField(Bytes& out, const Bytes& field) {
  PutNumber(out, static_cast<std::uint32_t>(field.size()), 4);
  out.insert(out.end(), field.begin(), field.end());
}

}  // namespace

FuzzIssue SplitFuzzInput(std::span<const std::uint8_t> input) {
  Cursor cursor(input);
  FuzzIssue issue;
  issue.Flags = static_cast<std::uint16_t>(cursor.Number(2));
  issue.Script = cursor.Field();
  issue.RecordTable = cursor.Field();
  issue.LabelIndex = cursor.Field();
  const auto rest = cursor.Rest();
  issue.Keys.assign(reinterpret_cast<const char*>(rest.data()), rest.size());
  return issue;
}

// Lengths are written from the actual sizes, so splitting and rejoining an input with an oversized
// length yields different bytes but the same issue.
Bytes JoinFuzzInput(const FuzzIssue& issue) {
  Bytes out;
  PutNumber(out, issue.Flags, 2);
  PutField(out, issue.Script);
  PutField(out, issue.RecordTable);
  PutField(out, issue.LabelIndex);
  out.insert(out.end(), issue.Keys.begin(), issue.Keys.end());
  return out;
}

}  // namespace quendral_fuzz
