#include "tests/paths/reference_walks.h"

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
  std::string letters;
  std::map<std::pair<int32_t, int32_t>, std::string>* found;

  void From(int64_t column, int64_t row) {
    if (static_cast<int32_t>(letters.size()) == n) {
      (*found)[{static_cast<int32_t>(column), static_cast<int32_t>(row)}] += letters + '\n';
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
  Search search{rule == paths::StepRule::kTriangular ? &kTriangular : &kSquare,
                rule == paths::StepRule::kNonRetracing,
                columns,
                rows,
                n,
                "",
                &found};
  if (n >= 0) search.From(x, y);
  return found;
}

}  // namespace paths_testing
