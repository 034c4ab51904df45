// Walks as the programs print them, taken apart: for the tests and the fuzz target of paths.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "paths/rules.h"
#include "tests/support/lines.h"

namespace paths_testing {

using testing_support::IsSubsequence;
using testing_support::SplitLines;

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
