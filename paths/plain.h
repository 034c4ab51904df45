// The definition of what the path programs print, written the plain way: the search that
// follows every walk, and the count over the levels of the walks. The tests, the fuzz target and
// the benchmarks check and measure the programs against these.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <span>

#include "common/output.h"
#include "paths/lattice.h"
#include "paths/rules.h"

namespace paths {

// The steps a rule tries, in order: r l u d, and v e on the triangular lattice.
inline std::span<const Step> StepsOf(StepRule rule) {
  if (rule == StepRule::kTriangular) return kTriangularSteps;
  return kSquareSteps;
}

// Calls found(letters, column, row) at the end of every walk of setting.length steps (none when
// it is negative; at most kMaxWalk) from the start that stays on the lattice and, without
// retracing, never takes the step that undoes the one before: letters holds the walk and a
// terminating zero, (column, row) is where it ends. Depth first over the rule's steps in order.
// Nothing is pruned: one call of the recursion per walk of 0 to n steps, up to 6^n of them.
template <class Found>
void PlainSearch(StepRule rule, const Setting& setting, Found found) {
  char walkstr[kMaxWalk + 1] = {};
  auto walk = [&](auto& self, int32_t column, int32_t row, int32_t steps) -> void {
    if (steps == setting.length) {
      found(static_cast<const char*>(walkstr), column, row);
      return;
    }
    for (const Step& step : StepsOf(rule)) {
      if (!StaysOnLattice(step, column, row, setting.nc, setting.nr)) continue;
      if (rule == StepRule::kNonRetracing && steps > 0 && walkstr[steps - 1] == step.opposite) {
        continue;
      }
      walkstr[steps] = step.letter;
      self(self, column + step.dx, row + step.dy, steps + 1);
    }
  };
  if (setting.length >= 0) walk(walk, setting.start.column, setting.start.row, 0);
}

// Prints, one per line, every walk that PlainSearch finds that ends at the target: what the
// programs print.
void PlainWalk(StepRule rule, const Setting& setting, common::Output& out);

// The number of lines PlainWalk prints: for s = 0 to n, the number of walks of s steps from the
// start to each point within s of it, by the step that arrived there (none at the start),
// each level from the one before; the count of the last level at the target.
mpz_class PlainCount(StepRule rule, const Setting& setting);

}  // namespace paths
