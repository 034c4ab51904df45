/*
 * Works out which points a walk of fixed length can still pass through and, when stepping straight
 * back is barred, which arriving steps leave the target reachable. For each number of steps left,
 * the lens intersects the points near enough to the start with those near enough to the target and
 * numbers them as cells. The non-retracing table holds one byte per cell, so it needs the lens
 * first, and it fills upwards from no steps left because each level reads the one below.
 */
#include "paths/rules.h"

#include <algorithm>

namespace paths {

namespace {

// Cells are numbered in 32 bits: a level holds at most the square of points within n of
// the target in each coordinate.
static_assert(uint64_t{kMaxWalk + 1} * (2 * kMaxWalk + 1) * (2 * kMaxWalk + 1) < UINT32_MAX);
// A cell's arrivals are the bits of one byte.
static_assert(kSquareSteps.size() <= 8);

struct Span {
  int64_t first;
  int64_t last;
};

// The columns of a row within radius steps of a centre, for a row at most radius rows away.
Span RowSpan(Metric metric, int64_t column, int64_t row, int64_t radius, int64_t of_row) {
  int64_t dy = of_row - row;
  if (metric == Metric::kSquare) {
    // Changing rows uses up |dy| steps and the rest go sideways: radius 3 at dy = 2 gives column -
    // 1 to column + 1.
    int64_t half = radius - (dy < 0 ? -dy : dy);
    return {column - half, column + half};
  }
  // Triangular: the diagonal covers the row changes that go the same way as the column's.
  if (dy >= 0) return {column - (radius - dy), column + radius};
  // Here dy is negative: radius 3 at dy = -2 gives column - 3 to column + 1.
  return {column - radius, column + (radius + dy)};
}

}  // namespace

const Step* StepOf(char letter) {
  for (const Step& step : kTriangularSteps) {
    if (step.letter == letter) return &step;
  }
  return nullptr;
}

int64_t Distance(Metric metric, int64_t column, int64_t row, int64_t to_column, int64_t to_row) {
  int64_t dx = to_column - column;
  int64_t dy = to_row - row;
  int64_t gap_x = dx < 0 ? -dx : dx;
  int64_t gap_y = dy < 0 ? -dy : dy;
  // One diagonal closes both gaps when their signs agree: (3, 2) takes 3 steps, (3, -2) takes 5. A
  // zero gap may fall either way, as the sum then equals the larger.
  if (metric == Metric::kTriangular && (dx >= 0) == (dy >= 0)) return std::max(gap_x, gap_y);
  return gap_x + gap_y;
}

void Lens::Build(Metric metric, const Setting& setting) {
  metric_ = metric;
  setting_ = setting;
  levels_.clear();
  rows_.clear();
  const Point start = setting.start;
  const Point target = setting.target;
  uint32_t cells = 0;
  for (int32_t left = 0; left <= setting.length; ++left) {
    const int64_t from_start = int64_t{setting.length} - left;
    // Keeping to rows within reach of both points also meets RowSpan's limit on the row.
    const int64_t low = std::max({int64_t{0}, start.row - from_start, int64_t{target.row} - left});
    const int64_t high =
        std::min({int64_t{setting.nr}, start.row + from_start, int64_t{target.row} + left});
    LevelRows level{0, 0, rows_.size()};
    if (low <= high) {
      level.first_row = static_cast<int32_t>(low);
      level.rows = static_cast<int32_t>(high - low + 1);
    }
    for (int64_t row = low; row <= high; ++row) {
      Span near_start = RowSpan(metric, start.column, start.row, from_start, row);
      Span near_target = RowSpan(metric, target.column, target.row, left, row);
      int64_t first = std::max({int64_t{0}, near_start.first, near_target.first});
      int64_t last = std::min({int64_t{setting.nc}, near_start.last, near_target.last});
      // A row without cells still gets a record, so that its rank finds it. From (0, 0) to (2, 0)
      // in 2 square steps, row 1 at left = 1 would run from column 2 to column 0: it is recorded
      // and adds no cells.
      rows_.push_back({static_cast<int32_t>(std::min(first, int64_t{setting.nc})), cells});
      if (last >= first) cells += static_cast<uint32_t>(last - first + 1);
    }
    levels_.push_back(level);
  }
  // With a negative length this is the only record, so Size() is 0.
  rows_.push_back({0, cells});
}

bool Lens::OK() const {
  if (levels_.empty() && rows_.empty()) return true;  // not built
  const Setting& s = setting_;
  if (levels_.size() != static_cast<size_t>(std::max(s.length + 1, 0))) return false;
  if (rows_.empty() || rows_.front().first_cell != 0) return false;
  size_t next_row_record = 0;
  for (int32_t left = 0; left < static_cast<int32_t>(levels_.size()); ++left) {
    const LevelRows& level = levels_[static_cast<size_t>(left)];
    if (level.first_row_record != next_row_record || level.rows < 0) return false;
    if (level.rows > 0 &&
        (level.first_row < 0 || int64_t{level.first_row} + level.rows - 1 > s.nr)) {
      return false;
    }
    next_row_record += static_cast<size_t>(level.rows);
    // Strictly less, because the loop below also reads the record after the level's last row.
    if (next_row_record >= rows_.size()) return false;
    // In each row, the cells are points within both distances, and their neighbours beyond
    // either end are not.
    auto inside = [&](int64_t column, int64_t row) {
      return column >= 0 && column <= s.nc &&
             Distance(metric_, s.start.column, s.start.row, column, row) <= s.length - left &&
             Distance(metric_, column, row, s.target.column, s.target.row) <= left;
    };
    for (int32_t rank = 0; rank < level.rows; ++rank) {
      const Row& row = rows_[level.first_row_record + static_cast<size_t>(rank)];
      const Row& next = rows_[level.first_row_record + static_cast<size_t>(rank) + 1];
      // Tested before the subtraction below, which is unsigned and would wrap.
      if (next.first_cell < row.first_cell) return false;
      const int64_t y = int64_t{level.first_row} + rank;
      const int64_t count = next.first_cell - row.first_cell;
      if (count == 0) continue;
      const int64_t last = int64_t{row.first_column} + count - 1;
      // The points within both distances form one unbroken run in a row, so testing one neighbour
      // at each end is enough.
      if (inside(int64_t{row.first_column} - 1, y) || inside(last + 1, y)) return false;
      for (int64_t x = row.first_column; x <= last; ++x) {
        if (!inside(x, y)) return false;
      }
    }
  }
  return next_row_record + 1 == rows_.size();
}

void NonRetracingReach::Build(const Setting& setting) {
  setting_ = setting;
  lens_.Build(Metric::kSquare, setting);
  arrivals_.assign(lens_.Size(), 0);
  for (int32_t left = 0; left <= setting.length; ++left) {
    lens_.ForEach(left, [&](int32_t column, int32_t row, size_t cell) {
      arrivals_[cell] = Arrivals(column, row, left);
    });
  }
}

// The arrivals at (column, row) after which some allowed next step leads on to the target.
uint8_t NonRetracingReach::Arrivals(int32_t column, int32_t row, int32_t left) const {
  const Setting& s = setting_;
  if (left == 0) {  // however it was reached
    return column == s.target.column && row == s.target.row ? 0xF : 0;
  }
  bool onward[kSquareSteps.size()];
  for (size_t j = 0; j < kSquareSteps.size(); ++j) {
    const Step& step = kSquareSteps[j];
    // The neighbour is entered by step j, so its bit j is the one to ask; outside the lens the
    // answer is false.
    onward[j] = StaysOnLattice(step, column, row, s.nc, s.nr) &&
                Reaches(column + step.dx, row + step.dy, j, left - 1);
  }
  uint8_t mask = 0;
  for (size_t k = 0; k < kSquareSteps.size(); ++k) {
    for (size_t j = 0; j < kSquareSteps.size(); ++j) {
      // If only l leads on, arriving by r is ruled out and the mask is 0xE; with two ways on, no
      // arrival blocks both and it is 0xF.
      if (onward[j] && kSquareSteps[j].opposite != kSquareSteps[k].letter) {
        mask = static_cast<uint8_t>(mask | (1u << k));
      }
    }
  }
  return mask;
}

bool NonRetracingReach::OK() const {
  if (arrivals_.size() != lens_.Size() || !lens_.OK()) return false;
  bool holds = true;
  // An empty table may mean a lens without levels, which ForEach could not index.
  for (int32_t left = 0; left <= setting_.length && !arrivals_.empty(); ++left) {
    lens_.ForEach(left, [&](int32_t column, int32_t row, size_t cell) {
      // Arrivals reads the stored level below, so agreement from left = 0 upwards proves the whole
      // table.
      holds = holds && arrivals_[cell] == Arrivals(column, row, left);
    });
  }
  return holds;
}

}  // namespace paths
