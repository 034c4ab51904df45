// The character classes of the "C" locale that the readers use, without the locale.
#pragma once

namespace common {

// The space class: blank, tab, line feed, vertical tab, form feed, carriage return.
constexpr bool IsSpace(unsigned char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

constexpr bool IsDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}

}  // namespace common
