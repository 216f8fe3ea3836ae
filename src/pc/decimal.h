// An integer's decimal digits ("-42"), written without the heap, a locale or a formatting
// library: the console, the runtime error report and the frames' JSON lines print numbers
// this way.
#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <string_view>

namespace pc {

class DecimalText {
 public:
  explicit DecimalText(long long value) {
    const auto result = std::to_chars(chars_.data(), chars_.data() + chars_.size(), value);
    length_ = static_cast<std::size_t>(result.ptr - chars_.data());
  }
  std::string_view View() const { return {chars_.data(), length_}; }

 private:
  std::array<char, 24> chars_{};  // 20 digits and a sign at most
  std::size_t length_ = 0;
};

}  // namespace pc
