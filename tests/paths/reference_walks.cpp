/*
 * Walks on a lattice are worked out in two ways: a depth-first search that spells out each walk
 * and files it under its end point, and a step-by-step count that keeps only numbers. Both take
 * their steps from the tables picked by MovesOf and bar retracing by comparing a step with the one
 * before it, so their results can be checked against each other. SetRun is separate: it goes
 * through the program's own argument parsing.
 */
#include "tests/paths/reference_walks.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>
#include <vector>

#include "common/output.h"

namespace paths_testing {

namespace {

struct Move {
  char letter;
  int dx;
  int dy;
  char undone_by;
};

// From tries the steps in table order, so this order decides the order of the lines under each end
// point.
const std::vector<Move> kSquare = {
    {'r', 1, 0, 'l'}, {'l', -1, 0, 'r'}, {'u', 0, 1, 'd'}, {'d', 0, -1, 'u'}};
const std::vector<Move> kTriangular = {{'r', 1, 0, 'l'},  {'l', -1, 0, 'r'}, {'u', 0, 1, 'd'},
                                       {'d', 0, -1, 'u'}, {'v', 1, 1, 'e'},  {'e', -1, -1, 'v'}};

// One path, letters, is shared by all levels of the recursion; found needs (2n + 1) squared
// entries before From runs.
struct Search {
  const std::vector<Move>* moves;
  bool no_retrace;
  int64_t columns;
  int64_t rows;
  int32_t n;
  int64_t x;
  int64_t y;
  std::string letters;
  std::vector<std::string> found;  // by end point, over the points within n of (x, y)

  // A step moves each coordinate by at most 1, so n steps stay inside this square. With n = 2
  // around (5, 5), the point (4, 6) gets 3 * 5 + 1 = 16.
  size_t Index(int64_t column, int64_t row) const {
    return static_cast<size_t>((row - y + n) * (2 * n + 1) + (column - x + n));
  }

  void From(int64_t column, int64_t row) {
    // Tested before any step, so n = 0 files a bare newline under the start.
    if (static_cast<int32_t>(letters.size()) == n) {
      found[Index(column, row)].append(letters).push_back('\n');
      return;
    }
    for (const Move& move : *moves) {
      int64_t next_column = column + move.dx;
      int64_t next_row = row + move.dy;
      if (next_column < 0 || next_column >= columns || next_row < 0 || next_row >= rows) continue;
      // The first step has no predecessor, and back() needs a non-empty string.
      if (no_retrace && !letters.empty() && letters.back() == move.undone_by) continue;
      letters.push_back(move.letter);
      From(next_column, next_row);
      letters.pop_back();
    }
  }
};

// The non-retracing rule shares the square steps; callers apply its ban themselves.
const std::vector<Move>& MovesOf(paths::StepRule rule) {
  return rule == paths::StepRule::kTriangular ? kTriangular : kSquare;
}

}  // namespace

const char* ProgramOf(paths::StepRule rule) {
  switch (rule) {
    case paths::StepRule::kSquare:
      return "quadpath";
    case paths::StepRule::kTriangular:
      return "hexpath";
    case paths::StepRule::kNonRetracing:
      return "quadpath2";
  }
  return "?";
}

paths::Point SetRun(const std::vector<int64_t>& numbers) {
  std::vector<std::string> texts;
  for (int64_t number : numbers) texts.push_back(std::to_string(number));
  // Views are taken only once texts is complete, as its growth could move the strings and leave
  // them dangling.
  std::vector<std::string_view> args(texts.begin(), texts.end());
  std::string ignored;
  common::Output out(&ignored);
  paths::Point start;
  EXPECT_TRUE(paths::SetArguments(args, start, out));
  return start;
}

std::map<std::pair<int32_t, int32_t>, std::string> ReferenceWalksByEnd(paths::StepRule rule,
                                                                       int32_t columns,
                                                                       int32_t rows, int32_t x,
                                                                       int32_t y, int32_t n) {
  std::map<std::pair<int32_t, int32_t>, std::string> found;
  if (n < 0) return found;
  Search search{&MovesOf(rule),
                rule == paths::StepRule::kNonRetracing,
                columns,
                rows,
                n,
                x,
                y,
                "",
                std::vector<std::string>(static_cast<size_t>((2 * n + 1) * (2 * n + 1)))};
  search.From(x, y);
  // Widened to 64 bits so that adding or subtracting n cannot overflow near the int32_t limits.
  for (int64_t row = int64_t{y} - n; row <= int64_t{y} + n; ++row) {
    for (int64_t column = int64_t{x} - n; column <= int64_t{x} + n; ++column) {
      std::string& lines = search.found[search.Index(column, row)];
      if (!lines.empty()) {
        found[{static_cast<int32_t>(column), static_cast<int32_t>(row)}] = std::move(lines);
      }
    }
  }
  return found;
}

mpz_class ReferenceCount(paths::StepRule rule, int32_t columns, int32_t rows, int32_t x, int32_t y,
                         int32_t a, int32_t b, int32_t n) {
  if (n < 0) return 0;
  const std::vector<Move>& moves = MovesOf(rule);
  const size_t lasts = moves.size() + 1;  // the last step taken, or none (the last index)
  const size_t points = static_cast<size_t>(columns) * static_cast<size_t>(rows);
  auto index = [&](int64_t column, int64_t row, size_t last) {
    return (static_cast<size_t>(row) * static_cast<size_t>(columns) + static_cast<size_t>(column)) *
               lasts +
           last;
  };
  std::vector<mpz_class> walks(points * lasts);
  // The empty walk sits in the extra slot, which bars no first step.
  walks[index(x, y, moves.size())] = 1;
  for (int32_t step = 0; step < n; ++step) {
    std::vector<mpz_class> next(points * lasts);
    for (int64_t row = 0; row < rows; ++row) {
      for (int64_t column = 0; column < columns; ++column) {
        for (size_t last = 0; last < lasts; ++last) {
          const mpz_class& here = walks[index(column, row, last)];
          if (here == 0) continue;
          for (size_t m = 0; m < moves.size(); ++m) {
            const int64_t to_column = column + moves[m].dx;
            const int64_t to_row = row + moves[m].dy;
            if (to_column < 0 || to_column >= columns || to_row < 0 || to_row >= rows) continue;
            // The bound on last comes first because the extra slot has no entry in moves.
            if (rule == paths::StepRule::kNonRetracing && last < moves.size() &&
                moves[last].undone_by == moves[m].letter) {
              continue;
            }
            next[index(to_column, to_row, m)] += here;
          }
        }
      }
    }
    walks.swap(next);
  }
  mpz_class total = 0;
  for (size_t last = 0; last < lasts; ++last) total += walks[index(a, b, last)];
  return total;
}

}  // namespace paths_testing
