// The plain, unpruned search of every walk, written straight from the step tables: the
// yardstick for the pruned enumerator.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "paths/paths.h"

namespace paths_testing {

// The lines the program would print, for every end point at once: every walk of n steps from
// (x, y) that stays on a lattice of columns x rows points, in depth-first order, each line
// filed under the point where it ends. Points without a walk have no entry.
std::map<std::pair<int32_t, int32_t>, std::string> ReferenceWalksByEnd(paths::StepRule rule,
                                                                       int32_t columns,
                                                                       int32_t rows, int32_t x,
                                                                       int32_t y, int32_t n);

}  // namespace paths_testing
