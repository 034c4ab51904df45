/*
 * Runs the digits through DecimalValue, which clamps, and reports where the scan stopped: "-12ab"
 * gives value -12 and end 3.
 */
#include "common/decimal.h"

namespace common {

DecimalScan ScanDecimal(std::string_view text) {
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

}  // namespace common
