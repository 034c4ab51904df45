// The plain ways to find and count lattice walks, written straight from the step tables as a
// user would write them: the yardsticks of the enumerator and the counts in the tests and the
// fuzz target, and the plain peers in bench/paths (paths_reference, paths_plain_count). Written
// once, here.
#pragma once

#include <gmpxx.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace plain_paths {

struct Move {
  char letter;
  int dx;
  int dy;
  char undone_by;
};

inline constexpr Move kMoves[] = {{'r', 1, 0, 'l'},  {'l', -1, 0, 'r'}, {'u', 0, 1, 'd'},
                                  {'d', 0, -1, 'u'}, {'v', 1, 1, 'e'},  {'e', -1, -1, 'v'}};

enum Rule {
  kSquare,        // the first four moves
  kTriangular,    // all six
  kNonRetracing,  // the first four, never the one that undoes the move before
};

inline int MovesOf(Rule rule) {
  return rule == kTriangular ? 6 : 4;
}

// The unpruned search: calls found(letters, column, row) at the end of every walk of n steps
// (0 to 128) from the point where From starts that stays on a lattice of columns x rows points,
// in depth-first order of the moves, with letters holding the walk and a terminating zero. One
// call of Walk per walk of 0 to n steps; `calls` counts them.
template <class Found>
struct Search {
  Rule rule;
  int64_t columns;
  int64_t rows;
  int32_t n;
  Found found;
  char letters[130] = {};
  volatile uint64_t calls = 0;  // read by a signal handler in bench/paths

  void From(int64_t column, int64_t row) {
    if (n >= 0) Walk(column, row, 0);
  }

  void Walk(int64_t column, int64_t row, int32_t steps) {
    calls = calls + 1;
    if (steps == n) {
      letters[steps] = 0;
      found(letters, column, row);
      return;
    }
    for (int i = 0; i < MovesOf(rule); ++i) {
      const Move& move = kMoves[i];
      const int64_t to_column = column + move.dx;
      const int64_t to_row = row + move.dy;
      if (to_column < 0 || to_column >= columns || to_row < 0 || to_row >= rows) continue;
      if (rule == kNonRetracing && steps > 0 && letters[steps - 1] == move.undone_by) continue;
      letters[steps] = move.letter;
      Walk(to_column, to_row, steps + 1);
    }
  }
};

template <class Found>
Search<Found> SearchOf(Rule rule, int64_t columns, int64_t rows, int32_t n, Found found) {
  return Search<Found>{rule, columns, rows, n, found};
}

// The layered count: the walks of n steps from (x, y) to (a, b), counted forwards level after
// level over the points that s steps can reach from the start (the box within s of it, on the
// lattice), one GMP integer per point and, without retracing, per last move (or none, at the
// start); only two levels are kept.
inline mpz_class PlainCount(Rule rule, int64_t columns, int64_t rows, int64_t x, int64_t y,
                            int64_t a, int64_t b, int32_t n) {
  if (n < 0) return 0;
  const int moves = MovesOf(rule);
  const int lasts = rule == kNonRetracing ? 5 : 1;  // the last move, or none (4)
  const int64_t low_column = std::max<int64_t>(0, x - n);
  const int64_t high_column = std::min<int64_t>(columns - 1, x + n);
  const int64_t low_row = std::max<int64_t>(0, y - n);
  const int64_t high_row = std::min<int64_t>(rows - 1, y + n);
  const int64_t width = high_column - low_column + 1;
  auto index = [&](int64_t column, int64_t row, int last) {
    return static_cast<size_t>(((row - low_row) * width + (column - low_column)) * lasts + last);
  };
  const size_t size = static_cast<size_t>(width * (high_row - low_row + 1) * lasts);
  std::vector<mpz_class> walks(size);
  std::vector<mpz_class> next(size);
  walks[index(x, y, lasts - 1)] = 1;
  for (int32_t s = 1; s <= n; ++s) {
    const int64_t first_column = std::max(low_column, x - s);
    const int64_t last_column = std::min(high_column, x + s);
    const int64_t first_row = std::max(low_row, y - s);
    const int64_t last_row = std::min(high_row, y + s);
    for (int64_t row = first_row; row <= last_row; ++row) {
      for (int64_t column = first_column; column <= last_column; ++column) {
        for (int last = 0; last < lasts; ++last) next[index(column, row, last)] = 0;
        for (int m = 0; m < moves; ++m) {
          // Arrivals by move m, from the point it leaves, reached in s - 1 steps.
          const int64_t from_column = column - kMoves[m].dx;
          const int64_t from_row = row - kMoves[m].dy;
          if (std::abs(from_column - x) > s - 1 || std::abs(from_row - y) > s - 1 ||
              from_column < low_column || from_column > high_column || from_row < low_row ||
              from_row > high_row) {
            continue;
          }
          mpz_class& arrived = next[index(column, row, rule == kNonRetracing ? m : 0)];
          for (int last = 0; last < lasts; ++last) {
            if (rule == kNonRetracing && last < 4 && kMoves[last].undone_by == kMoves[m].letter) {
              continue;
            }
            const mpz_class& before = walks[index(from_column, from_row, last)];
            if (sgn(before) != 0) arrived += before;
          }
        }
      }
    }
    walks.swap(next);
  }
  if (a < low_column || a > high_column || b < low_row || b > high_row) return 0;
  mpz_class total = 0;
  for (int last = 0; last < lasts; ++last) total += walks[index(a, b, last)];
  return total;
}

}  // namespace plain_paths
