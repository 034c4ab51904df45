#include "paths/paths.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "common/decimal.h"
#include "common/program.h"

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

// A step rule: kSteps, its steps in the order they are tried; Follows(step, steps), whether the
// step may follow the walk so far; CanFinish(column, row, arrival, left), whether the target can
// be reached from (column, row), entered by step `arrival`, in exactly `left` more steps;
// Previous(steps), what the walks below a point depend on besides the point and the steps left.
struct SquareRule {
  static constexpr const auto& kSteps = kSquareSteps;
  static bool Follows(const Step&, int32_t) { return true; }
  static size_t Previous(int32_t) { return 0; }
  static bool CanFinish(int32_t column, int32_t row, size_t, int32_t left) {
    return SquareCanFinish(column, row, left);
  }
};

struct TriangularRule {
  static constexpr const auto& kSteps = kTriangularSteps;
  static bool Follows(const Step&, int32_t) { return true; }
  static size_t Previous(int32_t) { return 0; }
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
  static size_t Previous(int32_t steps) {
    if (steps == 0) return 4;
    switch (walkstr[steps - 1]) {
      case 'r':
        return 0;
      case 'l':
        return 1;
      case 'u':
        return 2;
      default:
        return 3;
    }
  }
  static bool CanFinish(int32_t column, int32_t row, size_t arrival, int32_t left) {
    return finish_table.Reaches(column, row, arrival, left);
  }
};

// Walks are gathered here a block at a time, because a line is copied in whole 16-byte pieces:
// that costs a fraction of a copy of arbitrary length, and the lines are short. A walk of
// n <= 128 letters rounds up to at most 128, within walkstr.
class LineBlock {
 public:
  static constexpr size_t kSize = size_t{1} << 16;

  // Adds walkstr with its last letter replaced by last: a wide read over a byte that was just
  // stored would have to wait for that store.
  void Add(char last) {
    size_t length = static_cast<size_t>(walklen);
    char* line = Reserve(length);
    for (size_t i = 0; i < length; i += 16) std::memcpy(line + i, walkstr + i, 16);
    line[length - 1] = last;
    line[length] = '\n';
  }

  // Adds the first `steps` letters of walkstr followed by an ending of up to 8 letters.
  void Add(int32_t steps, const char (&ending)[8]) {
    size_t length = static_cast<size_t>(walklen);
    size_t prefix = static_cast<size_t>(steps);
    char* line = Reserve(length);
    for (size_t i = 0; i < prefix; i += 16) std::memcpy(line + i, walkstr + i, 16);
    std::memcpy(line + prefix, ending, 8);
    line[length] = '\n';
  }

  void Hand() {
    sink->Write(std::string_view(block_, used_));
    used_ = 0;
  }

 private:
  char* Reserve(size_t length) {
    if (used_ + length + 1 > kSize) Hand();
    char* line = block_ + used_;
    used_ += length + 1;
    return line;
  }

  char block_[kSize + 32];  // the last pieces copied may run up to 24 bytes past a line's end
  size_t used_ = 0;
};

LineBlock lines;  // the walks printed and not yet handed to the Output

// The walks below a point that is a few steps from the end depend only on that point and, for
// the non-retracing rule, on the step that led to it; output-heavy runs reach the same few points
// thousands of times. The first visit records the endings it prints, later visits print them
// again without searching. Points that can still reach the target lie within `steps` of it in
// each coordinate, so the entries cover that square, times five kinds of previous step (none or
// one of r, l, u, d). The endings kept are at most the walks of `steps` steps that end at the
// target, 6^6 for the triangular rule: a few hundred kilobytes, whatever the lattice and length.
class Endings {
 public:
  static constexpr int32_t kMostSteps = 8;  // an ending fits one 8-byte slot
  static constexpr size_t kPrevious = 5;

  struct Entry {
    uint32_t begin = 0;  // the first slot of the endings
    uint32_t count = 0;
    bool known = false;
  };

  // Forgets everything and keeps endings of `steps` letters from now on.
  void Reset(int32_t steps) {
    steps_ = steps;
    side_ = 2 * static_cast<int64_t>(steps) + 1;
    entries_.assign(static_cast<size_t>(side_ * side_) * kPrevious, Entry{});
    slots_.clear();
  }

  // The entry of a point and kind of previous step, or nullptr off the square.
  Entry* At(int32_t column, int32_t row, size_t previous) {
    int64_t x = int64_t{column} - a + steps_;
    int64_t y = int64_t{row} - b + steps_;
    if (x < 0 || x >= side_ || y < 0 || y >= side_ || previous >= kPrevious) return nullptr;
    return &entries_[(static_cast<size_t>(y * side_ + x)) * kPrevious + previous];
  }

  // Keeps the last `steps` letters of walkstr as the next ending.
  void Record() {
    Slot slot = {};
    std::memcpy(slot.letters, walkstr + walklen - steps_, static_cast<size_t>(steps_));
    slots_.push_back(slot);
  }

  uint32_t Count() const { return static_cast<uint32_t>(slots_.size()); }
  const char (&Letters(uint32_t slot) const)[8] { return slots_[slot].letters; }

 private:
  struct Slot {
    char letters[8];
  };

  int32_t steps_ = 0;
  int64_t side_ = 0;
  std::vector<Entry> entries_;
  std::vector<Slot> slots_;
};

Endings endings;           // the endings recorded in this run
int32_t replay_from = -1;  // the number of steps taken at which endings are replayed; -1: never
bool recording = false;    // whether the walks being printed are also recorded as endings

template <class Rule>
void walk(int32_t column, int32_t row, int32_t steps);

// One step of the rule's table, tried from (column, row); the step is a constant, so its bounds
// test is a single comparison.
template <class Rule, size_t I>
inline void TryStep(int32_t column, int32_t row, int32_t steps, int32_t left) {
  constexpr Step step = Rule::kSteps[I];
  if (!StaysOnLattice(step, column, row) || !Rule::Follows(step, steps)) return;
  int32_t next_column = column + step.dx;
  int32_t next_row = row + step.dy;
  if (!Rule::CanFinish(next_column, next_row, I, left)) return;
  walkstr[steps] = step.letter;
  walk<Rule>(next_column, next_row, steps + 1);
}

template <class Rule, size_t... I>
inline void TrySteps(int32_t column, int32_t row, int32_t steps, std::index_sequence<I...>) {
  int32_t left = walklen - steps - 1;  // steps still to take after the next one
  (TryStep<Rule, I>(column, row, steps, left), ...);
}

// The last step has to land on the target, so at most one step of the table can be it; the
// level before the end prints the walk itself instead of calling one level deeper.
template <class Rule, size_t I>
inline void TryLastStep(int32_t column, int32_t row, int32_t steps) {
  constexpr Step step = Rule::kSteps[I];
  if (column + step.dx != a || row + step.dy != b || !Rule::Follows(step, steps)) return;
  lines.Add(step.letter);
  walkstr[steps] = step.letter;
  if (recording) endings.Record();
}

template <class Rule, size_t... I>
inline void TryLastSteps(int32_t column, int32_t row, int32_t steps, std::index_sequence<I...>) {
  (TryLastStep<Rule, I>(column, row, steps), ...);
}

// At replay_from steps: prints the endings recorded for this point, searching for them (and
// recording them) on the first visit. False when the point has no entry.
template <class Rule>
bool Replay(int32_t column, int32_t row, int32_t steps) {
  Endings::Entry* entry = endings.At(column, row, Rule::Previous(steps));
  if (entry == nullptr) return false;
  if (!entry->known) {
    entry->begin = endings.Count();
    recording = true;
    TrySteps<Rule>(column, row, steps, std::make_index_sequence<Rule::kSteps.size()>());
    recording = false;
    entry->count = endings.Count() - entry->begin;
    entry->known = true;
    return true;
  }
  for (uint32_t slot = entry->begin; slot < entry->begin + entry->count; ++slot) {
    lines.Add(steps, endings.Letters(slot));
  }
  return true;
}

// Depth-first over the rule's steps in table order, entering only steps after which the target
// can be reached in exactly the steps left. So every call lies on a printed walk (except the
// first when nothing is printed): without replaying, the calls are the first one and one per
// distinct beginning, shorter than walklen, of a printed walk; at most walklen x (walks
// printed) + 1 in all, and replaying only saves calls.
template <class Rule>
void walk(int32_t column, int32_t row, int32_t steps) {
  constexpr auto kAllSteps = std::make_index_sequence<Rule::kSteps.size()>();
  ++calls;
  if (steps == walklen && column == a && row == b) {  // only when walklen is 0
    sink->Put('\n');
    return;
  }
  if (steps >= walklen) return;
  if (steps == walklen - 1) {
    TryLastSteps<Rule>(column, row, steps, kAllSteps);
    return;
  }
  if (steps == replay_from && Replay<Rule>(column, row, steps)) return;
  TrySteps<Rule>(column, row, steps, kAllSteps);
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

void Enumerate(StepRule rule, Point start, common::Output& out, int32_t replayed) {
  sink = &out;
  calls = 0;
  replay_from = -1;
  if (replayed >= 2 && replayed <= Endings::kMostSteps && walklen > replayed) {
    endings.Reset(replayed);
    replay_from = walklen - replayed;
  }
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
  lines.Hand();
  sink = nullptr;
}

int Run(std::string_view name, std::string_view description, StepRule rule,
        std::span<const std::string_view> args, common::Output& out) {
  if (args.size() < 7) {
    common::WriteUsage(out, name, " nc nr x y a b n\n");
    out.Write(description);
    out.Write(kUsageArguments);
    return common::kUsageStatus;
  }
  Point start;
  if (!SetArguments(args, start, out)) return -1;
  Enumerate(rule, start, out);
  return 0;
}

int RunCommandLine(std::string_view name, std::string_view description, StepRule rule,
                   common::Arguments args, common::Output& out) {
  // Only the first seven arguments count; the rest are ignored.
  std::array<std::string_view, 7> words;
  const size_t count = std::min(args.size(), words.size());
  for (size_t i = 0; i < count; ++i) words[i] = args[i];
  return Run(name, description, rule, std::span(words.data(), count), out);
}

}  // namespace paths
