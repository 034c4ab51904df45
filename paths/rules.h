// The three step rules and what each knows about reaching the target: which steps may follow
// which, and whether a point can still reach the target in exactly the steps left. The
// enumerator prunes with them, and the table of walk counts (paths/counts.h) sums over the lens.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "paths/lattice.h"

namespace paths {

struct Step {
  char letter;
  int32_t dx;     // change of column: -1, 0 or +1
  int32_t dy;     // change of row: -1, 0 or +1
  char opposite;  // the letter of the step that undoes this one
};

// inline: one array in the whole program, not one in each file that includes this one, since
// the pointers that StepOf returns are measured against kTriangularSteps elsewhere.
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
inline bool StaysOnLattice(const Step& step, int32_t column, int32_t row, int32_t highest_column,
                           int32_t highest_row) {
  bool column_stays = step.dx == 0 || (step.dx > 0 ? column < highest_column : column > 0);
  bool row_stays = step.dy == 0 || (step.dy > 0 ? row < highest_row : row > 0);
  return column_stays && row_stays;
}

// How steps measure distance: on the square lattice (r l u d), or on the triangular one, where
// the diagonal v and e move both coordinates the same way at once.
enum class Metric { kSquare, kTriangular };

// The fewest steps from one point to another on the lattice without edges. A shortest walk
// stays inside the box spanned by its ends, so it is also the fewest with edges.
int64_t Distance(Metric metric, int64_t column, int64_t row, int64_t to_column, int64_t to_row);

// The cells (point, steps left) that a walk of n steps from the start to the target can pass
// through, by distance alone: with `left` steps left, the points of the lattice within n - left
// steps of the start and within left steps of the target, for left from 0 to n. No other cell is on
// such a walk, and where the walks are few the lens is small: a straight walk has one cell per
// level. Cells are numbered level by level from left = 0, each level row by row, each row column by
// column.
class Lens {
 public:
  static constexpr size_t kOutside = SIZE_MAX;

  // Covers the walks of the setting.
  void Build(Metric metric, const Setting& setting);

  // The number of the cell, or kOutside when the point is not in the lens at that level.
  size_t Index(int32_t column, int32_t row, int32_t left) const {
    if (left < 0 || static_cast<size_t>(left) >= levels_.size()) return kOutside;
    const LevelRows& level = levels_[static_cast<size_t>(left)];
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

  // The number of the first cell with `left` steps left, and how many there are at that level.
  size_t LevelBegin(int32_t left) const {
    return rows_[levels_[static_cast<size_t>(left)].first_row_record].first_cell;
  }
  size_t LevelSize(int32_t left) const {
    const LevelRows& level = levels_[static_cast<size_t>(left)];
    return rows_[level.first_row_record + static_cast<size_t>(level.rows)].first_cell -
           rows_[level.first_row_record].first_cell;
  }

  // The cells of one row at one level: columns first_column to first_column + columns - 1,
  // numbered from first_cell on; none when columns is 0.
  struct RowCells {
    int64_t first_column = 0;
    int64_t columns = 0;
    size_t first_cell = 0;
    size_t CellAt(int64_t column) const {
      const int64_t offset = column - first_column;
      return offset >= 0 && offset < columns ? first_cell + static_cast<size_t>(offset) : kOutside;
    }
  };
  // The cells of the rows row - 1, row and row + 1 at a level.
  void CellsAround(int64_t row, int32_t left, RowCells (&around)[3]) const {
    for (int64_t dy = -1; dy <= 1; ++dy) around[dy + 1] = CellsOf(row + dy, left);
  }
  RowCells CellsOf(int64_t row, int32_t left) const {
    if (left < 0 || static_cast<size_t>(left) >= levels_.size()) return {};
    const LevelRows& level = levels_[static_cast<size_t>(left)];
    const int64_t rank = row - level.first_row;
    if (rank < 0 || rank >= level.rows) return {};
    const size_t at = level.first_row_record + static_cast<size_t>(rank);
    return {rows_[at].first_column, int64_t{rows_[at + 1].first_cell} - rows_[at].first_cell,
            rows_[at].first_cell};
  }

  // Calls visit(column, row, cell) for each cell with `left` steps left, in the order of their
  // numbers.
  template <class Visit>
  void ForEach(int32_t left, Visit visit) const {
    const LevelRows& level = levels_[static_cast<size_t>(left)];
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
  // The rows of the lens at one number of steps left.
  struct LevelRows {
    int32_t first_row;
    int32_t rows;
    size_t first_row_record;  // in rows_
  };
  struct Row {
    int32_t first_column;
    uint32_t first_cell;  // its cells end where the next row's begin
  };

  Metric metric_ = Metric::kSquare;
  Setting setting_;
  std::vector<LevelRows> levels_;
  std::vector<Row> rows_;  // and one more, where the last row's cells end
};

// For the rule without retracing: which arrivals at each cell of the lens can still reach the
// target in exactly the steps left, one byte per cell, bit i set when arriving by step i of
// kSquareSteps. Whether the target can be reached depends on the step that led to a point, and
// corners force turns, so there is no short formula near the edges; the table answers by the
// rule itself, filled from the target outwards.
class NonRetracingReach {
 public:
  void Build(const Setting& setting);

  bool Reaches(int32_t column, int32_t row, size_t arrival, int32_t left) const {
    size_t cell = lens_.Index(column, row, left);
    return cell != Lens::kOutside && ((arrivals_[cell] >> arrival) & 1) != 0;
  }

  size_t Cells() const { return lens_.Size(); }

  // Whether every cell holds what the rule gives from the cells one step nearer the end.
  bool OK() const;

 private:
  uint8_t Arrivals(int32_t column, int32_t row, int32_t left) const;

  Setting setting_;
  Lens lens_;
  std::vector<uint8_t> arrivals_;
};

// Square lattice: a shortest walk always exists; spare steps come in back-and-forth pairs,
// since the lattice is bipartite, and any point has a neighbour to step to and back unless the
// lattice is a single point.
inline bool SquareCanFinish(const Setting& setting, int32_t column, int32_t row, int32_t left) {
  int64_t distance =
      Distance(Metric::kSquare, column, row, setting.target.column, setting.target.row);
  if (distance > left || (left - distance) % 2 != 0) return false;
  return distance == left || setting.nc > 0 || setting.nr > 0;
}

// Triangular lattice: with two rows and two columns or more, every edge lies on a triangle, so
// one spare step is absorbed by replacing an edge with the other two sides of its triangle
// (impossible only at the target itself: a single step cannot return), and further pairs by
// back-and-forth. On a single row or column the lattice is a path, spare steps come in pairs,
// and a single point has no step at all.
inline bool TriangularCanFinish(const Setting& setting, int32_t column, int32_t row, int32_t left) {
  int64_t distance =
      Distance(Metric::kTriangular, column, row, setting.target.column, setting.target.row);
  if (distance > left) return false;
  int64_t spare = left - distance;
  if (spare == 0) return true;
  if (setting.nc > 0 && setting.nr > 0) return !(distance == 0 && spare == 1);
  return spare % 2 == 0 && (setting.nc > 0 || setting.nr > 0);
}

// A step rule: kSteps, its steps in the order they are tried; kMetric, how they measure
// distance (the lens of its walks); kKinds, the number of values of KindOf; kMostAfter, the most
// steps that can follow a step; Follows(step, previous), whether the step may follow the letter
// of the step before it (0 before the first); Reaches(column, row, arrival, left), whether the
// target can be reached from (column, row), entered by step `arrival` of kSteps, in exactly
// `left` more steps; KindOf(arrival), what the walks below a point entered by step `arrival`
// depend on besides the point and the steps left: 0, or the step itself where it matters.
// The square and triangular rules: any step may follow any other, so only the point and the
// steps left decide, by a formula.
template <const auto& kTable, Metric kDistance>
struct FreeRule {
  static constexpr const auto& kSteps = kTable;
  static constexpr Metric kMetric = kDistance;
  static constexpr size_t kKinds = 1;
  static constexpr size_t kMostAfter = kTable.size();
  explicit FreeRule(const Setting& setting) : setting_(setting) {}
  static bool Follows(const Step&, char) { return true; }
  static size_t KindOf(size_t) { return 0; }
  bool Reaches(int32_t column, int32_t row, size_t, int32_t left) const {
    return kDistance == Metric::kSquare ? SquareCanFinish(setting_, column, row, left)
                                        : TriangularCanFinish(setting_, column, row, left);
  }

 private:
  Setting setting_;
};

using SquareRule = FreeRule<kSquareSteps, Metric::kSquare>;
using TriangularRule = FreeRule<kTriangularSteps, Metric::kTriangular>;

class NonRetracingRule {
 public:
  static constexpr const auto& kSteps = kSquareSteps;
  static constexpr Metric kMetric = Metric::kSquare;
  static constexpr size_t kKinds = kSquareSteps.size();
  static constexpr size_t kMostAfter = 3;  // all but the step back
  // Walks without retracing are walks: when none can arrive, there is no table to build.
  explicit NonRetracingRule(const Setting& setting) {
    if (SquareCanFinish(setting, setting.start.column, setting.start.row, setting.length)) {
      reach_.Build(setting);
    }
  }
  static bool Follows(const Step& step, char previous) { return previous != step.opposite; }
  static size_t KindOf(size_t arrival) { return arrival; }
  bool Reaches(int32_t column, int32_t row, size_t arrival, int32_t left) const {
    return reach_.Reaches(column, row, arrival, left);
  }
  const NonRetracingReach& reach() const { return reach_; }

 private:
  NonRetracingReach reach_;
};

// A step rule without its test of reach: every step that stays on the lattice and may follow the
// one before is taken, as the plain walk takes it.
template <class Rule>
struct Unpruned {
  static constexpr const auto& kSteps = Rule::kSteps;
  static constexpr Metric kMetric = Rule::kMetric;
  static constexpr size_t kKinds = Rule::kKinds;
  static constexpr size_t kMostAfter = Rule::kMostAfter;
  explicit Unpruned(const Rule&) {}
  static bool Follows(const Step& step, char previous) { return Rule::Follows(step, previous); }
  static size_t KindOf(size_t arrival) { return Rule::KindOf(arrival); }
  static bool Reaches(int32_t, int32_t, size_t, int32_t) { return true; }
};

// The index in kSteps of the step with the given letter, which is one of them.
template <class Rule>
size_t IndexOf(char letter) {
  size_t i = 0;
  while (Rule::kSteps[i].letter != letter) ++i;
  return i;
}

// The step rule of the recursive walk: calls take(step, to_column, to_row) for each step of
// Rule's table, in order, that may be taken from (column, row) after the letter `previous` (0
// before the first step): it stays on the lattice, it may follow the step before, and after it
// the target can be reached in exactly `left` more steps. Stops when take returns false.
template <class Rule, class Take>
inline void ForEachStep(const Rule& rule, int32_t column, int32_t row, char previous, int32_t left,
                        Take take) {
  for (size_t i = 0; i < Rule::kSteps.size(); ++i) {
    const Step& step = Rule::kSteps[i];
    if (!StaysOnLattice(step, column, row, nc, nr) || !Rule::Follows(step, previous)) continue;
    const int32_t to_column = column + step.dx;
    const int32_t to_row = row + step.dy;
    if (!rule.Reaches(to_column, to_row, i, left)) continue;
    if (!take(step, to_column, to_row)) return;
  }
}

}  // namespace paths
