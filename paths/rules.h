// The three step rules and what each knows about reaching the target: which steps may follow
// which, and whether a point can still reach the target in exactly the steps left. The
// enumerator prunes with them, and the table of walk counts (paths/counts.h) sums over the lens.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "paths/paths.h"

namespace paths {

struct Step {
  char letter;
  int32_t dx;     // change of column: -1, 0 or +1
  int32_t dy;     // change of row: -1, 0 or +1
  char opposite;  // the letter of the step that undoes this one
};

// Inline: one array each in the whole program, since the steps that StepOf points at are
// counted from the start of kTriangularSteps in other files.
inline constexpr std::array<Step, 4> kSquareSteps = {{
    {'r', 1, 0, 'l'},
    {'l', -1, 0, 'r'},
    {'u', 0, 1, 'd'},
    {'d', 0, -1, 'u'},
}};

inline constexpr std::array<Step, 6> kTriangularSteps = {{
    {'r', 1, 0, 'l'},
    {'l', -1, 0, 'r'},
    {'u', 0, 1, 'd'},
    {'d', 0, -1, 'u'},
    {'v', 1, 1, 'e'},
    {'e', -1, -1, 'v'},
}};

// The step of a letter among all six, or nullptr for any other character.
const Step* StepOf(char letter);

// A step is taken only if each coordinate it changes stays from 0 to its highest index.
inline bool StaysOnLattice(const Step& step, int32_t column, int32_t row) {
  bool column_stays = step.dx == 0 || (step.dx > 0 ? column < nc : column > 0);
  bool row_stays = step.dy == 0 || (step.dy > 0 ? row < nr : row > 0);
  return column_stays && row_stays;
}

// How steps measure distance: on the square lattice (r l u d), or on the triangular one, where
// the diagonal v and e move both coordinates the same way at once.
enum class Metric { kSquare, kTriangular };

// The fewest steps from one point to another on the lattice without edges. A shortest walk
// stays inside the box spanned by its ends, so it is also the fewest with edges.
int64_t Distance(Metric metric, int64_t column, int64_t row, int64_t to_column, int64_t to_row);

// The cells (point, steps left) that a walk of walklen steps from a start to (a, b) can pass
// through, by distance alone: with `left` steps left, the points of the lattice within
// walklen - left steps of the start and within left steps of the target, for left from 0 to
// walklen. No other cell is on such a walk, and where the walks are few the lens is small: a
// straight walk has one cell per level. Cells are numbered level by level from left = 0, each
// level row by row, each row column by column.
class Lens {
 public:
  static constexpr size_t kOutside = SIZE_MAX;

  // Covers the walks from start under the variables of the run (a, b, nc, nr, walklen).
  void Build(Metric metric, Point start);

  // The number of the cell, or kOutside when the point is not in the lens at that level.
  size_t Index(int32_t column, int32_t row, int32_t left) const {
    if (left < 0 || static_cast<size_t>(left) >= levels_.size()) return kOutside;
    const Level& level = levels_[static_cast<size_t>(left)];
    int64_t rank = int64_t{row} - level.first_row;
    if (rank < 0 || rank >= level.rows) return kOutside;
    const size_t at = level.first_row_record + static_cast<size_t>(rank);
    int64_t offset = int64_t{column} - rows_[at].first_column;
    if (offset < 0 || offset >= int64_t{rows_[at + 1].first_cell} - rows_[at].first_cell) {
      return kOutside;
    }
    return rows_[at].first_cell + static_cast<size_t>(offset);
  }

  size_t Size() const { return rows_.empty() ? 0 : rows_.back().first_cell; }

  // Calls visit(column, row, cell) for each cell with `left` steps left, in the order of their
  // numbers.
  template <class Visit>
  void ForEach(int32_t left, Visit visit) const {
    const Level& level = levels_[static_cast<size_t>(left)];
    for (int32_t rank = 0; rank < level.rows; ++rank) {
      const size_t at = level.first_row_record + static_cast<size_t>(rank);
      const int32_t row = level.first_row + rank;
      for (uint32_t cell = rows_[at].first_cell; cell < rows_[at + 1].first_cell; ++cell) {
        visit(static_cast<int32_t>(rows_[at].first_column + (cell - rows_[at].first_cell)), row,
              static_cast<size_t>(cell));
      }
    }
  }

  // Whether the lens holds what Build promises: one level per number of steps left, rows and
  // cells numbered in order, and exactly the lattice points within both distances in each row.
  bool OK() const;

 private:
  struct Level {
    int32_t first_row;
    int32_t rows;
    size_t first_row_record;  // in rows_
  };
  struct Row {
    int32_t first_column;
    uint32_t first_cell;  // its cells end where the next row's begin
  };

  Metric metric_ = Metric::kSquare;
  Point start_;
  std::vector<Level> levels_;
  std::vector<Row> rows_;  // and one more, where the last row's cells end
};

// For the rule without retracing: which arrivals at each cell of the lens can still reach the
// target in exactly the steps left, one byte per cell, bit i set when arriving by step i of
// kSquareSteps. Whether the target can be reached depends on the step that led to a point, and
// corners force turns, so there is no short formula near the edges; the table answers by the
// rule itself, filled from the target outwards.
class NonRetracingReach {
 public:
  void Build(Point start);

  bool Reaches(int32_t column, int32_t row, size_t arrival, int32_t left) const {
    size_t cell = lens_.Index(column, row, left);
    return cell != Lens::kOutside && ((arrivals_[cell] >> arrival) & 1) != 0;
  }

  size_t Cells() const { return lens_.Size(); }

  // Whether every cell holds what the rule gives from the cells one step nearer the end.
  bool OK() const;

 private:
  uint8_t Arrivals(int32_t column, int32_t row, int32_t left) const;

  Lens lens_;
  std::vector<uint8_t> arrivals_;
};

// Square lattice: a shortest walk always exists; spare steps come in back-and-forth pairs,
// since the lattice is bipartite, and any point has a neighbour to step to and back unless the
// lattice is a single point.
inline bool SquareCanFinish(int32_t column, int32_t row, int32_t left) {
  int64_t distance = Distance(Metric::kSquare, column, row, a, b);
  if (distance > left || (left - distance) % 2 != 0) return false;
  return distance == left || nc > 0 || nr > 0;
}

// Triangular lattice: with two rows and two columns or more, every edge lies on a triangle, so
// one spare step is absorbed by replacing an edge with the other two sides of its triangle
// (impossible only at the target itself: a single step cannot return), and further pairs by
// back-and-forth. On a single row or column the lattice is a path, spare steps come in pairs,
// and a single point has no step at all.
inline bool TriangularCanFinish(int32_t column, int32_t row, int32_t left) {
  int64_t distance = Distance(Metric::kTriangular, column, row, a, b);
  if (distance > left) return false;
  int64_t spare = left - distance;
  if (spare == 0) return true;
  if (nc > 0 && nr > 0) return !(distance == 0 && spare == 1);
  return spare % 2 == 0 && (nc > 0 || nr > 0);
}

// A step rule: kSteps, its steps in the order they are tried; kMetric, how they measure
// distance (the lens of its walks); kKinds, the values of Kind; kMostAfter, the most steps that
// can follow a step; Follows(step, previous), whether the step may follow the letter of the step
// before it (0 before the first); Reaches(column, row, arrival, left), whether the target can be
// reached from (column, row), entered by step `arrival` of kSteps, in exactly `left` more steps;
// Kind(previous), what the walks below a point depend on besides the point and the steps left:
// 0, or 1 to 4 for the step before; Before(kind), a letter of that kind (0 for kind 0).
// The square and triangular rules: any step may follow any other, so only the point and the
// steps left decide, by a formula.
template <const auto& kTable, Metric kDistance>
struct FreeRule {
  static constexpr const auto& kSteps = kTable;
  static constexpr Metric kMetric = kDistance;
  static constexpr size_t kKinds = 1;
  static constexpr size_t kMostAfter = kTable.size();
  explicit FreeRule(Point) {}
  static bool Follows(const Step&, char) { return true; }
  static size_t Kind(char) { return 0; }
  static char Before(size_t) { return 0; }
  bool Reaches(int32_t column, int32_t row, size_t, int32_t left) const {
    return kDistance == Metric::kSquare ? SquareCanFinish(column, row, left)
                                        : TriangularCanFinish(column, row, left);
  }
};

using SquareRule = FreeRule<kSquareSteps, Metric::kSquare>;
using TriangularRule = FreeRule<kTriangularSteps, Metric::kTriangular>;

class NonRetracingRule {
 public:
  static constexpr const auto& kSteps = kSquareSteps;
  static constexpr Metric kMetric = Metric::kSquare;
  static constexpr size_t kKinds = 5;
  static constexpr size_t kMostAfter = 3;  // all but the step back
  // Walks without retracing are walks: when none can arrive, there is no table to build.
  explicit NonRetracingRule(Point start) {
    if (SquareCanFinish(start.column, start.row, walklen)) reach_.Build(start);
  }
  static bool Follows(const Step& step, char previous) { return previous != step.opposite; }
  static size_t Kind(char previous) {
    for (size_t i = 0; i < kSteps.size(); ++i) {
      if (kSteps[i].letter == previous) return i + 1;
    }
    return 0;
  }
  static char Before(size_t kind) { return kind == 0 ? 0 : kSteps[kind - 1].letter; }
  bool Reaches(int32_t column, int32_t row, size_t arrival, int32_t left) const {
    return reach_.Reaches(column, row, arrival, left);
  }
  const NonRetracingReach& reach() const { return reach_; }

 private:
  NonRetracingReach reach_;
};

}  // namespace paths
