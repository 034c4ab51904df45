// Checks that a printed line is a de Bruijn sequence: k^n symbols in which every word of n symbols
// occurs once, read cyclically, ending with the n-1 digits of v.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ringseq_testing {

// An empty text when line is such a sequence, else what is wrong with it.
inline std::string DeBruijnFault(const std::string& line, int32_t k, int32_t n, int32_t v) {
  int64_t length = 1;
  for (int32_t i = 0; i < n; ++i) length *= k;
  if (static_cast<int64_t>(line.size()) != length) return "length " + std::to_string(line.size());
  std::vector<int32_t> symbols(line.size());
  for (size_t i = 0; i < line.size(); ++i) {
    symbols[i] = static_cast<unsigned char>(line[i] - 48);
    if (symbols[i] >= k) return "symbol out of range at " + std::to_string(i);
  }
  std::vector<bool> seen(line.size(), false);
  int64_t word = 0;
  for (int32_t i = 0; i < n - 1; ++i) word = word * k + symbols[i];
  for (int64_t start = 0; start < length; ++start) {
    word = word * k % length + symbols[(start + n - 1) % length];
    if (seen[word]) return "word repeated at " + std::to_string(start);
    seen[word] = true;
  }
  int64_t ending = 0;
  for (int64_t i = length - (n - 1); i < length; ++i) ending = ending * k + symbols[i];
  if (ending != v) return "ends with vertex " + std::to_string(ending);
  return "";
}

}  // namespace ringseq_testing
