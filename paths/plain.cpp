/*
 * Lists and counts walks by direct means, without ranks or a table of all levels. PlainWalk
 * filters the walks that PlainSearch hands it by their end point. PlainCount goes forward one step
 * at a time, keeping two levels of counts and swapping them after each step.
 */
#include "paths/plain.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace paths {

void PlainWalk(StepRule rule, const Setting& setting, common::Output& out) {
  PlainSearch(rule, setting, [&](const char* walkstr, int32_t column, int32_t row) {
    if (column != setting.target.column || row != setting.target.row) return;
    out.Write(walkstr);
    out.Put('\n');
  });
}

mpz_class PlainCount(StepRule rule, const Setting& setting) {
  const int32_t n = setting.length;
  if (n < 0) return 0;
  const std::span<const Step> steps = StepsOf(rule);
  const int64_t x = setting.start.column;
  const int64_t y = setting.start.row;
  // The points within n steps of the start in each coordinate, on the lattice.
  const int64_t low_column = std::max<int64_t>(0, x - n);
  const int64_t high_column = std::min<int64_t>(setting.nc, x + n);
  const int64_t low_row = std::max<int64_t>(0, y - n);
  const int64_t high_row = std::min<int64_t>(setting.nr, y + n);
  // Without retracing, the walks by the step that arrived, or none (at the start); else one.
  const size_t arrivals = rule == StepRule::kNonRetracing ? steps.size() + 1 : 1;
  // With four steps and no retracing there are five states and none is 4, used by the start alone;
  // otherwise the single state 0 is also none.
  const size_t none = arrivals - 1;
  const int64_t width = high_column - low_column + 1;
  auto index = [&](int64_t column, int64_t row, size_t arrival) {
    return static_cast<size_t>((row - low_row) * width + (column - low_column)) * arrivals +
           arrival;
  };
  const size_t size = static_cast<size_t>(width * (high_row - low_row + 1)) * arrivals;
  std::vector<mpz_class> walks(size);
  std::vector<mpz_class> next(size);
  walks[index(x, y, none)] = 1;
  for (int64_t s = 1; s <= n; ++s) {
    for (int64_t row = std::max(low_row, y - s); row <= std::min(high_row, y + s); ++row) {
      for (int64_t column = std::max(low_column, x - s); column <= std::min(high_column, x + s);
           ++column) {
        // After a swap, next still holds the counts of level s - 2, so each cell is cleared before
        // anything is added.
        for (size_t arrival = 0; arrival < arrivals; ++arrival)
          next[index(column, row, arrival)] = 0;
        for (size_t m = 0; m < steps.size(); ++m) {
          // Arrivals by step m, from the point it leaves, reached in s - 1 steps.
          const int64_t from_column = column - steps[m].dx;
          const int64_t from_row = row - steps[m].dy;
          // The lattice bounds keep index within the arrays; the distance test skips points that s
          // - 1 steps cannot reach.
          if (std::abs(from_column - x) > s - 1 || std::abs(from_row - y) > s - 1 ||
              from_column < low_column || from_column > high_column || from_row < low_row ||
              from_row > high_row) {
            continue;
          }
          mpz_class& arrived = next[index(column, row, arrivals == 1 ? 0 : m)];
          for (size_t before = 0; before < arrivals; ++before) {
            // The test against none must come first, since steps has no element there. An arrival
            // by l, for example, cannot go on with r.
            if (before != none && arrivals > 1 && steps[before].opposite == steps[m].letter) {
              continue;
            }
            const mpz_class& walked = walks[index(from_column, from_row, before)];
            if (sgn(walked) != 0) arrived += walked;
          }
        }
      }
    }
    walks.swap(next);
  }
  const int64_t a = setting.target.column;
  const int64_t b = setting.target.row;
  // A target outside the window has no cell: from x = 0 with n = 3, column 5 lies beyond
  // high_column, at most 3.
  if (a < low_column || a > high_column || b < low_row || b > high_row) return 0;
  mpz_class total = 0;
  for (size_t arrival = 0; arrival < arrivals; ++arrival) total += walks[index(a, b, arrival)];
  return total;
}

}  // namespace paths
