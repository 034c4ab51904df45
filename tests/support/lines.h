// Printed lines taken apart, for tests that compare what programs print line by line.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace testing_support {

// The lines of a text, without their line ends.
inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t begin = 0;
  while (begin < text.size()) {
    const size_t end = text.find('\n', begin);
    lines.push_back(text.substr(begin, end - begin));
    if (end == std::string::npos) break;
    begin = end + 1;
  }
  return lines;
}

// Whether every one of some lines stands among all, in the same order, each at its own place.
inline bool IsSubsequence(const std::vector<std::string>& some,
                          const std::vector<std::string>& all) {
  auto at = all.begin();
  for (const std::string& line : some) {
    at = std::find(at, all.end(), line);
    if (at == all.end()) return false;
    ++at;
  }
  return true;
}

}  // namespace testing_support
