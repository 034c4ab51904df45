#include "paths/paths.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <vector>

#include "common/decimal.h"

namespace paths {

int32_t walklen = 0;
int32_t a = 0;
int32_t nc = 0;
int32_t b = 0;
int32_t nr = 0;
char walkstr[kMaxWalk + 1] = {};
uint64_t calls = 0;

namespace {

common::Output* sink = nullptr;  // where `walk` prints during an enumeration

struct Step {
  char letter;
  int32_t dx;     // change of column: -1, 0 or +1
  int32_t dy;     // change of row: -1, 0 or +1
  char opposite;  // the letter of the step that undoes this one
};

constexpr std::array<Step, 4> kSquareSteps = {{
    {'r', 1, 0, 'l'},
    {'l', -1, 0, 'r'},
    {'u', 0, 1, 'd'},
    {'d', 0, -1, 'u'},
}};

constexpr std::array<Step, 6> kTriangularSteps = {{
    {'r', 1, 0, 'l'},
    {'l', -1, 0, 'r'},
    {'u', 0, 1, 'd'},
    {'d', 0, -1, 'u'},
    {'v', 1, 1, 'e'},
    {'e', -1, -1, 'v'},
}};

// A step is taken only if each coordinate it changes stays from 0 to its highest index.
inline bool StaysOnLattice(const Step& step, int32_t column, int32_t row) {
  bool column_stays = step.dx == 0 || (step.dx > 0 ? column < nc : column > 0);
  bool row_stays = step.dy == 0 || (step.dy > 0 ? row < nr : row > 0);
  return column_stays && row_stays;
}

inline int64_t Gap(int32_t from, int32_t to) {
  int64_t difference = int64_t{to} - from;
  return difference < 0 ? -difference : difference;
}

// Square lattice: a shortest walk (Manhattan distance d) stays inside the box spanned by its ends,
// so it always exists; spare steps come in back-and-forth pairs, since the lattice is bipartite,
// and any point has a neighbour to step to and back unless the lattice is a single point.
bool SquareCanFinish(int32_t column, int32_t row, int32_t left) {
  int64_t distance = Gap(column, a) + Gap(row, b);
  if (distance > left || (left - distance) % 2 != 0) return false;
  return distance == left || nc > 0 || nr > 0;
}

// Triangular lattice: the diagonal shortens a walk only where both coordinates move the same way,
// and a shortest walk stays inside the box spanned by its ends. With two rows and two columns or
// more, every edge lies on a triangle, so one spare step is absorbed by replacing an edge with the
// other two sides of its triangle (impossible only at the target itself: a single step cannot
// return), and further pairs by back-and-forth. On a single row or column the lattice is a path,
// spare steps come in pairs, and a single point has no step at all.
bool TriangularCanFinish(int32_t column, int32_t row, int32_t left) {
  int64_t dx = int64_t{a} - column;
  int64_t dy = int64_t{b} - row;
  int64_t gap_x = dx < 0 ? -dx : dx;
  int64_t gap_y = dy < 0 ? -dy : dy;
  bool same_way = (dx >= 0) == (dy >= 0);
  int64_t distance = same_way ? (gap_x > gap_y ? gap_x : gap_y) : gap_x + gap_y;
  if (distance > left) return false;
  int64_t spare = left - distance;
  if (spare == 0) return true;
  if (nc > 0 && nr > 0) return !(distance == 0 && spare == 1);
  return spare % 2 == 0 && (nc > 0 || nr > 0);
}

// Without retracing, whether the target can still be reached also depends on the step that led
// to a point, and corners force turns, so there is no short formula near the edges. The table
// answers by the rule itself, built from the target outwards: for each number of steps left, from
// 0 to walklen - 1, it covers the square of points within that many steps of the target in each
// coordinate (no other point can reach it in time), one byte per point, bit i set when the target
// can be reached having arrived by step i. Its size is the sum of (2 left + 1)^2 bytes, about
// 2.8 MB for walklen 128, whatever the size of the lattice.
class FinishTable {
 public:
  void Clear() {
    cells_.clear();
    starts_.clear();
  }

  void Build() {
    Clear();
    size_t size = 0;
    for (int32_t left = 0; left < walklen; ++left) {
      starts_.push_back(size);
      size += Side(left) * Side(left);
    }
    cells_.assign(size, 0);
    if (walklen > 0) cells_[0] = 0xF;  // at the target with no step left, however it was reached
    for (int32_t left = 1; left < walklen; ++left) FillSquare(left);
  }

  bool Reaches(int32_t column, int32_t row, size_t arrival, int32_t left) const {
    const uint8_t* cell = Cell(column, row, left);
    return cell != nullptr && ((*cell >> arrival) & 1) != 0;
  }

 private:
  static size_t Side(int32_t left) { return 2 * static_cast<size_t>(left) + 1; }

  const uint8_t* Cell(int32_t column, int32_t row, int32_t left) const {
    if (left < 0 || static_cast<size_t>(left) >= starts_.size()) return nullptr;
    int64_t x = int64_t{column} - a + left;
    int64_t y = int64_t{row} - b + left;
    int64_t side = static_cast<int64_t>(Side(left));
    if (x < 0 || x >= side || y < 0 || y >= side) return nullptr;
    return &cells_[starts_[static_cast<size_t>(left)] + static_cast<size_t>(y * side + x)];
  }

  void FillSquare(int32_t left) {
    int64_t side = static_cast<int64_t>(Side(left));
    for (int64_t y = 0; y < side; ++y) {
      int64_t row = int64_t{b} - left + y;
      if (row < 0 || row > nr) continue;
      for (int64_t x = 0; x < side; ++x) {
        int64_t column = int64_t{a} - left + x;
        if (column < 0 || column > nc) continue;
        uint8_t mask = Arrivals(static_cast<int32_t>(column), static_cast<int32_t>(row), left);
        cells_[starts_[static_cast<size_t>(left)] + static_cast<size_t>(y * side + x)] = mask;
      }
    }
  }

  // The arrivals at (column, row) after which some allowed next step leads on to the target.
  uint8_t Arrivals(int32_t column, int32_t row, int32_t left) const {
    bool onward[kSquareSteps.size()];
    for (size_t j = 0; j < kSquareSteps.size(); ++j) {
      const Step& step = kSquareSteps[j];
      onward[j] = StaysOnLattice(step, column, row) &&
                  Reaches(column + step.dx, row + step.dy, j, left - 1);
    }
    uint8_t mask = 0;
    for (size_t k = 0; k < kSquareSteps.size(); ++k) {
      for (size_t j = 0; j < kSquareSteps.size(); ++j) {
        if (onward[j] && kSquareSteps[j].opposite != kSquareSteps[k].letter) {
          mask = static_cast<uint8_t>(mask | (1u << k));
        }
      }
    }
    return mask;
  }

  std::vector<uint8_t> cells_;
  std::vector<size_t> starts_;  // where each number of steps left begins in cells_
};

FinishTable finish_table;  // the non-retracing rule's answers, for the run in progress

struct SquareRule {
  static constexpr const auto& kSteps = kSquareSteps;
  static bool Follows(const Step&, int32_t) { return true; }
  static bool CanFinish(int32_t column, int32_t row, size_t, int32_t left) {
    return SquareCanFinish(column, row, left);
  }
};

struct TriangularRule {
  static constexpr const auto& kSteps = kTriangularSteps;
  static bool Follows(const Step&, int32_t) { return true; }
  static bool CanFinish(int32_t column, int32_t row, size_t, int32_t left) {
    return TriangularCanFinish(column, row, left);
  }
};

// The letter before index steps is the step that led here; the first step is free.
struct NonRetracingRule {
  static constexpr const auto& kSteps = kSquareSteps;
  static bool Follows(const Step& step, int32_t steps) {
    return steps == 0 || walkstr[steps - 1] != step.opposite;
  }
  static bool CanFinish(int32_t column, int32_t row, size_t arrival, int32_t left) {
    return finish_table.Reaches(column, row, arrival, left);
  }
};

void PrintWalk() {
  sink->Write(std::string_view(walkstr, static_cast<size_t>(walklen)));
  sink->Put('\n');
}

// Depth-first over the rule's steps in table order, entering only steps after which the target
// can be reached in exactly the steps left; so every call lies on a printed walk, except the
// first when nothing is printed.
template <class Rule>
void walk(int32_t column, int32_t row, int32_t steps) {
  ++calls;
  if (steps == walklen && column == a && row == b) {
    PrintWalk();
    return;
  }
  if (steps >= walklen) return;
  int32_t left = walklen - steps - 1;  // steps still to take after the next one
  for (size_t i = 0; i < Rule::kSteps.size(); ++i) {
    const Step& step = Rule::kSteps[i];
    if (!StaysOnLattice(step, column, row) || !Rule::Follows(step, steps)) continue;
    int32_t next_column = column + step.dx;
    int32_t next_row = row + step.dy;
    if (!Rule::CanFinish(next_column, next_row, i, left)) continue;
    walkstr[steps] = step.letter;
    walk<Rule>(next_column, next_row, steps + 1);
  }
}

// A count of 0 or less leaves no index at all; -1 says so without overflowing at INT32_MIN.
int32_t HighestIndex(int32_t count) {
  return count > 0 ? count - 1 : -1;
}

bool Refuse(std::string_view name, int32_t value, common::Output& out) {
  out.Write("Invalid value: ");
  out.Write(name);
  out.Write(" = ");
  out.WriteInt(value);
  out.Put('\n');
  return false;
}

}  // namespace

bool SetArguments(std::span<const std::string_view> args, Point& start, common::Output& out) {
  nc = HighestIndex(common::LenientInt(args[0]));
  nr = HighestIndex(common::LenientInt(args[1]));
  start.column = common::LenientInt(args[2]);
  if (start.column > nc || start.column < 0) return Refuse("x", start.column, out);
  start.row = common::LenientInt(args[3]);
  if (start.row > nr || start.row < 0) return Refuse("y", start.row, out);
  a = common::LenientInt(args[4]);
  if (a > nc || a < 0) return Refuse("a", a, out);
  b = common::LenientInt(args[5]);
  if (b > nr || b < 0) return Refuse("b", b, out);
  walklen = common::LenientInt(args[6]);
  if (walklen > kMaxWalk) return Refuse("pl", walklen, out);
  std::memset(walkstr, 0, sizeof walkstr);
  return true;
}

void Enumerate(StepRule rule, Point start, common::Output& out) {
  sink = &out;
  calls = 0;
  switch (rule) {
    case StepRule::kSquare:
      walk<SquareRule>(start.column, start.row, 0);
      break;
    case StepRule::kTriangular:
      walk<TriangularRule>(start.column, start.row, 0);
      break;
    case StepRule::kNonRetracing:
      // Walks without retracing are walks, so when none can arrive there is nothing to build.
      finish_table.Clear();
      if (SquareCanFinish(start.column, start.row, walklen)) finish_table.Build();
      walk<NonRetracingRule>(start.column, start.row, 0);
      break;
  }
  sink = nullptr;
}

int Run(std::string_view usage, StepRule rule, std::span<const std::string_view> args,
        common::Output& out) {
  if (args.size() < 7) {
    out.Write(usage);
    return -1;
  }
  Point start;
  if (!SetArguments(args, start, out)) return -1;
  Enumerate(rule, start, out);
  return 0;
}

}  // namespace paths
