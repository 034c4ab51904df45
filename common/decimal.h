// The toolkit's one conversion of numeric text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/char_class.h"

namespace common {

// Collects a sign and decimal digits. The magnitude saturates just past the signed 32-bit
// range, so the value clamps to INT32_MIN or INT32_MAX instead of overflowing.
class DecimalValue {
 public:
  void SetNegative() { negative_ = true; }
  void AddDigit(char digit) {
    has_digits_ = true;
    if (magnitude_ <= kLimit) magnitude_ = magnitude_ * 10 + (digit - '0');
  }
  bool HasDigits() const { return has_digits_; }
  int32_t Value() const {
    int64_t magnitude = magnitude_ > kLimit ? kLimit : magnitude_;
    int64_t value = negative_ ? -magnitude : magnitude;
    return static_cast<int32_t>(value > INT32_MAX ? INT32_MAX : value);
  }

 private:
  static constexpr int64_t kLimit = int64_t{INT32_MAX} + 1;
  int64_t magnitude_ = 0;
  bool negative_ = false;
  bool has_digits_ = false;
};

struct DecimalScan {
  int32_t value = 0;
  bool has_digits = false;
  size_t end = 0;  // index just past the last character taken
};

// Leading white space is skipped, then an optional sign, then the digits up to the first
// non-digit. Inline, as the tune writers scan numbers on every line.
inline DecimalScan ScanDecimal(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size() && IsSpace(text[pos])) ++pos;
  DecimalValue number;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    if (text[pos] == '-') number.SetNegative();
    ++pos;
  }
  while (pos < text.size() && IsDigit(text[pos])) number.AddDigit(text[pos++]);
  return DecimalScan{number.Value(), number.HasDigits(), pos};
}

// The lenient form: text without digits gives 0 and trailing text is ignored. Never fails.
inline int32_t LenientInt(std::string_view text) {
  return ScanDecimal(text).value;
}

}  // namespace common
