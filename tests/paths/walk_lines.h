// Walks as the programs print them, taken apart: for the tests and the fuzz target of paths.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "paths/rules.h"

namespace paths_testing {

// The lines of a text, without their line ends.
inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t begin = 0;
  while (begin < text.size()) {
    const size_t end = text.find('\n', begin);
    lines.push_back(text.substr(begin, end - begin));
    begin = end + 1;
  }
  return lines;
}

// Whether every one of some lines stands among all, in the same order (each line once).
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

// A walk with its letters replaced by their places among the steps (r l u d v e), so that walks
// compare as the plain run orders them.
inline std::string InStepOrder(const std::string& walk) {
  std::string places;
  for (char letter : walk) {
    places.push_back(
        static_cast<char>('0' + (paths::StepOf(letter) - paths::kTriangularSteps.data())));
  }
  return places;
}

}  // namespace paths_testing
