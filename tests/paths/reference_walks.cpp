#include "tests/paths/reference_walks.h"

#include <utility>
#include <vector>

namespace paths_testing {

namespace {

struct Move {
  char letter;
  int dx;
  int dy;
  char undone_by;
};

const std::vector<Move> kSquare = {
    {'r', 1, 0, 'l'}, {'l', -1, 0, 'r'}, {'u', 0, 1, 'd'}, {'d', 0, -1, 'u'}};
const std::vector<Move> kTriangular = {{'r', 1, 0, 'l'},  {'l', -1, 0, 'r'}, {'u', 0, 1, 'd'},
                                       {'d', 0, -1, 'u'}, {'v', 1, 1, 'e'},  {'e', -1, -1, 'v'}};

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

  size_t Index(int64_t column, int64_t row) const {
    return static_cast<size_t>((row - y + n) * (2 * n + 1) + (column - x + n));
  }

  void From(int64_t column, int64_t row) {
    if (static_cast<int32_t>(letters.size()) == n) {
      found[Index(column, row)].append(letters).push_back('\n');
      return;
    }
    for (const Move& move : *moves) {
      int64_t next_column = column + move.dx;
      int64_t next_row = row + move.dy;
      if (next_column < 0 || next_column >= columns || next_row < 0 || next_row >= rows) continue;
      if (no_retrace && !letters.empty() && letters.back() == move.undone_by) continue;
      letters.push_back(move.letter);
      From(next_column, next_row);
      letters.pop_back();
    }
  }
};

}  // namespace

std::map<std::pair<int32_t, int32_t>, std::string> ReferenceWalksByEnd(paths::StepRule rule,
                                                                       int32_t columns,
                                                                       int32_t rows, int32_t x,
                                                                       int32_t y, int32_t n) {
  std::map<std::pair<int32_t, int32_t>, std::string> found;
  if (n < 0) return found;
  Search search{rule == paths::StepRule::kTriangular ? &kTriangular : &kSquare,
                rule == paths::StepRule::kNonRetracing,
                columns,
                rows,
                n,
                x,
                y,
                "",
                std::vector<std::string>(static_cast<size_t>((2 * n + 1) * (2 * n + 1)))};
  search.From(x, y);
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

}  // namespace paths_testing
