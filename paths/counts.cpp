#include "paths/counts.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>

#include "common/program.h"
#include "paths/line_writer.h"

namespace paths {

namespace {

static_assert(GMP_NAIL_BITS == 0, "counts use whole limbs");

// Calls body with the class of the rule, as a std::type_identity.
template <class Body>
void WithRule(StepRule rule, Body body) {
  switch (rule) {
    case StepRule::kSquare:
      body(std::type_identity<SquareRule>{});
      return;
    case StepRule::kTriangular:
      body(std::type_identity<TriangularRule>{});
      return;
    case StepRule::kNonRetracing:
      body(std::type_identity<NonRetracingRule>{});
      return;
  }
}

// The limbs that the most walks of `length` steps need: any first step, then at most kMostAfter
// at each later one. Every count of that level, and every rank below them, fit as well.
template <class Rule>
size_t WidthFor(int32_t length) {
  mpz_class most = 1;
  if (length > 0) {
    mpz_ui_pow_ui(most.get_mpz_t(), Rule::kMostAfter, static_cast<unsigned long>(length - 1));
    most *= static_cast<unsigned long>(Rule::kSteps.size());
  }
  const size_t bits = mpz_sizeinbase(most.get_mpz_t(), 2);
  return (bits + GMP_NUMB_BITS - 1) / GMP_NUMB_BITS;
}

// The count of a step that cannot be taken.
constexpr mp_limb_t kNoWalkCount[1] = {0};
constexpr const mp_limb_t* kNoWalk = kNoWalkCount;

// The walks of chosen ranks, found by walking down the table: at each step the rank's offset
// among the walks below is compared with the counts of the walks that begin with each step, in
// the plain run's order, and the step whose walks hold it is taken. The ranks of a sample come
// in increasing order, so a rank's walk shares the steps of the one before down to the deepest
// level whose walks still hold it: the descent goes back up only to there, by the difference of
// the two ranks. Offsets and counts below a level whose counts fit one limb are plain 64-bit
// numbers; above it, as wide as the total.
template <class Rule>
class RankedDescent {
  static constexpr size_t kSteps = Rule::kSteps.size();

 public:
  // With records, the narrow levels' steps are read from one record a cell (Transition).
  RankedDescent(const WalkCounts& counts, const Setting& setting, bool records = true)
      : counts_(counts),
        setting_(setting),
        records_(records),
        length_(setting.length),
        width_(counts.Width(setting.length)),
        first_narrow_(FirstNarrow(counts, setting.length)),
        levels_(LevelsOf(counts, setting.length)),
        transitions_(
            records ? TransitionsOf(counts.lens(), setting.length, first_narrow_, level_begins_)
                    : nullptr),
        points_(static_cast<size_t>(setting.length + 1)),
        cells_(points_.size()),
        offsets_(points_.size()),
        sizes_(points_.size()),
        wide_offsets_(points_.size() * width_),
        wide_sizes_(points_.size() * width_),
        spare_(width_),
        pending_(width_) {
    points_[0] = setting.start;
    const Lens& lens = counts.lens();
    const size_t start = lens.Index(setting.start.column, setting.start.row, setting.length);
    if (start != Lens::kOutside) {  // else there is no walk, and no rank to find
      cells_[0] = static_cast<uint32_t>(start - lens.LevelBegin(setting.length));
    }
    const mpz_class total = counts.Total();
    for (size_t i = 0; i < mpz_size(total.get_mpz_t()) && i < width_; ++i) {
      wide_sizes_[i] = mpz_getlimbn(total.get_mpz_t(), static_cast<mp_size_t>(i));
    }
    sizes_[0] = wide_sizes_[0];
  }

  // Leaves in walkstr the walk of rank (width_ limbs, below the total), up to the bottom.
  void Find(const mp_limb_t* rank) {
    std::copy(rank, rank + width_, WideOffset(0));
    offsets_[0] = rank[0];
    Down(0);
  }

  // Prints the walks of the ranks that ranks hands out.
  void Print(common::RankSample& ranks, LineWriter& lines) {
    const mp_limb_t* rank = ranks.NextLimbs();
    if (rank == nullptr) return;
    std::vector<mp_limb_t> previous(width_);
    std::vector<mp_limb_t> delta(width_);
    Widen(rank, ranks.Width(), previous.data());
    Find(previous.data());
    lines.Write();
    while ((rank = ranks.NextLimbs()) != nullptr) {
      Widen(rank, ranks.Width(), delta.data());
      mpn_sub_n(delta.data(), delta.data(), previous.data(), static_cast<mp_size_t>(width_));
      Widen(rank, ranks.Width(), previous.data());
      Down(Up(delta.data()));
      lines.Write();
    }
  }

 private:
  // From a cell, by each step of the rule: the walks that go on after it (0 where it cannot be
  // taken, whatever the step before) and the cell it leads to, numbered within its level. Made
  // on the first visit to the cell, so that a small sample makes few: until then all zeros,
  // which no cell that a descent visits has, as walks go on from it.
  struct Transition {
    uint64_t walks[kSteps];
    uint32_t next[kSteps];
    bool Known() const {
      uint64_t any = 0;
      for (uint64_t walk : walks) any |= walk;
      return any != 0;
    }
  };

  // Zeroed memory that the system hands out only where it is written.
  struct Free {
    void operator()(void* memory) const { std::free(memory); }
  };
  using Transitions = std::unique_ptr<Transition[], Free>;

  // Room for the transitions of the cells of the levels where every count fits one limb (levels
  // 1 to length - first_narrow, by the steps left at the cell), one level after another; where
  // each level's begin, by its steps left.
  static Transitions TransitionsOf(const Lens& lens, int32_t length, int32_t first_narrow,
                                   std::vector<size_t>& level_begins) {
    level_begins.assign(static_cast<size_t>(length + 2), 0);
    size_t cells = 0;
    for (int32_t left = 1; left <= length - first_narrow; ++left) {
      level_begins[Index(left)] = cells;
      cells += lens.LevelSize(left);
    }
    void* memory = std::calloc(std::max<size_t>(cells, 1), sizeof(Transition));
    if (memory == nullptr) common::OutOfMemory();
    return Transitions(static_cast<Transition*>(memory));
  }

  // Makes the transitions of the cell at `at`, with `left` steps left.
  void Know(Transition& transition, Point at, int32_t left) const {
    const Lens& lens = counts_.lens();
    const size_t first_below = lens.LevelBegin(left - 1);
    for (size_t i = 0; i < kSteps; ++i) {
      const Step& step = Rule::kSteps[i];
      if (!StaysOnLattice(step, at.column, at.row, setting_.nc, setting_.nr)) continue;
      const size_t next = lens.Index(at.column + step.dx, at.row + step.dy, left - 1);
      if (next == Lens::kOutside) continue;
      transition.walks[i] = *counts_.Count(at.column + step.dx, at.row + step.dy, left - 1, i);
      transition.next[i] = static_cast<uint32_t>(next - first_below);
    }
  }

  static std::vector<WalkCounts::LevelCounts> LevelsOf(const WalkCounts& counts, int32_t length) {
    std::vector<WalkCounts::LevelCounts> levels;
    for (int32_t left = 0; left < length; ++left) levels.push_back(counts.CountsAt(left));
    return levels;
  }

  // The first number of steps after which every count fits one limb.
  static int32_t FirstNarrow(const WalkCounts& counts, int32_t length) {
    int32_t steps = 0;
    while (steps < length && counts.Width(length - steps) > 1) ++steps;
    return steps;
  }

  bool Narrow(int32_t steps) const { return steps >= first_narrow_; }
  mp_limb_t* WideOffset(int32_t steps) { return wide_offsets_.data() + Index(steps) * width_; }
  mp_limb_t* WideSize(int32_t steps) { return wide_sizes_.data() + Index(steps) * width_; }
  static size_t Index(int32_t steps) { return static_cast<size_t>(steps); }

  void Widen(const mp_limb_t* limbs, size_t width, mp_limb_t* to) const {
    std::fill(to, to + width_, 0);
    std::copy(limbs, limbs + std::min(width, width_), to);
  }

  // From the walks after `steps` steps, their offset set, down to the walk of the rank.
  void Down(int32_t steps) {
    for (; steps < length_ && !Narrow(steps); ++steps) WideStep(steps);
    if (records_) {
      NarrowDown(steps);
    } else {
      for (; steps < length_; ++steps) LookedUpStep(steps);
    }
  }

  // The counts of the walks after each step of the rule from the point after `steps` steps, or
  // a zero where the step cannot be taken, and the cells that the steps lead to.
  void Onward(int32_t steps, const mp_limb_t* (&walks)[kSteps], size_t (&cells)[kSteps]) const {
    const Point at = points_[Index(steps)];
    const char previous = steps > 0 ? walkstr[steps - 1] : 0;
    const int32_t left = length_ - steps - 1;
    const WalkCounts::LevelCounts& level = levels_[Index(left)];
    Lens::RowCells rows[3];
    counts_.lens().CellsAround(at.row, left, rows);
    for (size_t i = 0; i < kSteps; ++i) {
      const Step& step = Rule::kSteps[i];
      cells[i] = rows[step.dy + 1].CellAt(int64_t{at.column} + step.dx);
      const bool taken = StaysOnLattice(step, at.column, at.row, nc, nr) &&
                         Rule::Follows(step, previous) && cells[i] != Lens::kOutside;
      walks[i] = taken ? level.At(cells[i], Rule::KindOf(i)) : kNoWalk;
    }
  }

  // The steps down from `steps` on where every count fits a limb, by the cells' transitions:
  // at each, the step whose walks hold the offset is the one before the first whose running sum
  // of counts passes it. The walk's letters are gathered here and copied into walkstr at the
  // end, so that no store of a letter makes the state reload.
  void NarrowDown(int32_t steps) {
    const int32_t first = steps;
    char letters[kMaxWalk];
    char previous = steps > 0 ? walkstr[steps - 1] : 0;
    uint32_t cell = cells_[Index(steps)];
    uint64_t offset = offsets_[Index(steps)];
    Point at = points_[Index(steps)];
    for (; steps < length_; ++steps) {
      Transition& from = transitions_[level_begins_[Index(length_ - steps)] + cell];
      if (!from.Known()) Know(from, at, length_ - steps);
      uint64_t before = 0;  // the walks of the steps before the one taken
      uint64_t sum = 0;
      size_t taken = 0;
      for (size_t i = 0; i < kSteps; ++i) {
        sum += Rule::Follows(Rule::kSteps[i], previous) ? from.walks[i] : 0;
        const bool past = sum <= offset;
        taken += past ? 1 : 0;
        before = past ? sum : before;
      }
      const Step& step = Rule::kSteps[taken];
      letters[steps] = previous = step.letter;
      at = Point{at.column + step.dx, at.row + step.dy};
      cell = from.next[taken];
      offset -= before;
      const size_t next = Index(steps + 1);
      points_[next] = at;
      cells_[next] = cell;
      offsets_[next] = offset;
      sizes_[next] = from.walks[taken];
    }
    std::copy(letters + first, letters + steps, walkstr + first);
  }

  // One step down where every count fits a limb, its counts looked up in the table.
  void LookedUpStep(int32_t steps) {
    const mp_limb_t* walks[kSteps];
    size_t cells[kSteps];
    Onward(steps, walks, cells);
    uint64_t offset = offsets_[Index(steps)];
    size_t taken = 0;
    for (; offset >= walks[taken][0]; ++taken) offset -= walks[taken][0];
    Take(steps, taken);
    cells_[Index(steps + 1)] =
        static_cast<uint32_t>(cells[taken] - counts_.lens().LevelBegin(length_ - steps - 1));
    offsets_[Index(steps + 1)] = offset;
    sizes_[Index(steps + 1)] = walks[taken][0];
  }

  // One step down where the offset needs more than a limb.
  void WideStep(int32_t steps) {
    const mp_limb_t* walks[kSteps];
    size_t cells[kSteps];
    Onward(steps, walks, cells);
    const int32_t left = length_ - steps - 1;
    const size_t below = counts_.Width(left);
    mp_limb_t* wide = spare_.data();
    std::copy(WideOffset(steps), WideOffset(steps) + width_, wide);
    size_t taken = 0;
    for (; taken < kSteps; ++taken) {
      if (walks[taken] == kNoWalk) continue;
      if (WideBelow(wide, walks[taken], below)) break;
      mpn_sub(wide, wide, static_cast<mp_size_t>(width_), walks[taken],
              static_cast<mp_size_t>(below));
    }
    Take(steps, taken);
    if (Narrow(steps + 1)) {
      cells_[Index(steps + 1)] =
          static_cast<uint32_t>(cells[taken] - counts_.lens().LevelBegin(left));
      offsets_[Index(steps + 1)] = wide[0];
      sizes_[Index(steps + 1)] = walks[taken][0];
    } else {
      std::copy(wide, wide + width_, WideOffset(steps + 1));
      Widen(walks[taken], below, WideSize(steps + 1));
    }
  }

  // Takes step i of the rule after `steps` steps.
  void Take(int32_t steps, size_t i) {
    const Step& step = Rule::kSteps[i];
    walkstr[steps] = step.letter;
    const Point at = points_[Index(steps)];
    points_[Index(steps + 1)] = Point{at.column + step.dx, at.row + step.dy};
  }

  // Whether the offset (width_ limbs) is below the count of `width` limbs.
  bool WideBelow(const mp_limb_t* offset, const mp_limb_t* count, size_t width) const {
    for (size_t i = width; i < width_; ++i) {
      if (offset[i] != 0) return false;
    }
    return mpn_cmp(offset, count, static_cast<mp_size_t>(width)) < 0;
  }

  // Moves the rank on by delta: finds the deepest number of steps whose walks still hold it,
  // and moves its offset on there and at every level above; returns that number. The wide
  // offsets above are moved on only when they are next needed (pending_), as most ranks share
  // all the steps that need them.
  int32_t Up(const mp_limb_t* delta) {
    bool small = true;  // whether delta fits one limb
    for (size_t i = 1; i < width_; ++i) small = small && delta[i] == 0;
    int32_t steps = length_;
    while (steps > 0 && Narrow(steps) && !Holds(steps, small, delta)) --steps;
    if (steps > 0 && Narrow(steps)) {
      for (int32_t above = first_narrow_; above <= steps; ++above)
        offsets_[Index(above)] += delta[0];
      Add(pending_.data(), delta);
      return steps;
    }
    // Beyond the narrow levels: the wide ones brought up to date, then climbed.
    for (int32_t above = 0; above < first_narrow_; ++above) Add(WideOffset(above), pending_);
    std::fill(pending_.begin(), pending_.end(), 0);
    while (steps > 0 && !Holds(steps, small, delta)) --steps;
    for (int32_t above = 0; above <= steps; ++above) {
      if (Narrow(above)) {
        offsets_[Index(above)] += delta[0];
      } else {
        Add(WideOffset(above), delta);
      }
    }
    return steps;
  }

  // Adds `width_` limbs of addend to sum.
  void Add(mp_limb_t* sum, const mp_limb_t* addend) const {
    mp_limb_t carry = 0;
    for (size_t i = 0; i < width_; ++i) {
      const mp_limb_t partial = sum[i] + carry;
      carry = partial < carry ? 1 : 0;
      sum[i] = partial + addend[i];
      carry += sum[i] < partial ? 1 : 0;
    }
  }
  void Add(mp_limb_t* sum, const std::vector<mp_limb_t>& addend) const { Add(sum, addend.data()); }

  // Whether the walks after `steps` steps hold the rank delta past the last one.
  bool Holds(int32_t steps, bool small, const mp_limb_t* delta) {
    const size_t at = Index(steps);
    if (Narrow(steps)) return small && delta[0] < sizes_[at] - offsets_[at];
    mpn_add_n(spare_.data(), WideOffset(steps), delta, static_cast<mp_size_t>(width_));
    return mpn_cmp(spare_.data(), WideSize(steps), static_cast<mp_size_t>(width_)) < 0;
  }

  const WalkCounts& counts_;
  const Setting& setting_;
  const bool records_;  // whether narrow steps read the cells' transitions
  const int32_t length_;
  const size_t width_;          // limbs of the total, and of every wide offset and size
  const int32_t first_narrow_;  // from this many steps on, offsets and sizes fit one limb
  const std::vector<WalkCounts::LevelCounts> levels_;  // the table's, by steps left
  std::vector<size_t> level_begins_;                   // of the transitions, by steps left
  Transitions transitions_;
  // By the number of steps taken, along the walk of the last rank: the point reached, and the
  // rank's offset among the walks that go on from there and their number.
  std::vector<Point> points_;
  std::vector<uint32_t> cells_;  // where offsets are narrow: the cell, numbered within its level
  std::vector<uint64_t> offsets_;
  std::vector<uint64_t> sizes_;
  std::vector<mp_limb_t> wide_offsets_;
  std::vector<mp_limb_t> wide_sizes_;
  std::vector<mp_limb_t> spare_;    // one wide number
  std::vector<mp_limb_t> pending_;  // what the wide offsets have still to be moved on by
};

}  // namespace

common::Refusal WalkCounts::Build(StepRule rule, const Setting& setting, bool every_level) {
  rule_ = rule;
  setting_ = setting;
  every_level_ = every_level;
  bool fits = true;
  WithRule(rule, [&]<class Rule>(std::type_identity<Rule>) {
    kinds_ = Rule::kKinds;
    lens_.Build(Rule::kMetric, setting);
    widths_.clear();
    level_limbs_.clear();
    most_level_limbs_ = 0;
    size_t limbs = 0;
    for (int32_t left = 0; left <= setting.length; ++left) {
      widths_.push_back(WidthFor<Rule>(left));
      const size_t level = lens_.LevelSize(left) * kinds_ * widths_.back();
      level_limbs_.push_back(limbs);
      if (left < setting.length) limbs += level;  // the start's level is never needed
      most_level_limbs_ = std::max(most_level_limbs_, level);
    }
    limbs_.assign(every_level ? limbs : 2 * most_level_limbs_, 0);
    fits = Fill<Rule>();
  });
  if (!fits) return common::Refusal::Because("a count of walks outgrew the width made for it");
  return {};
}

mp_limb_t* WalkCounts::Entry(int32_t left, size_t cell, size_t kind) {
  const size_t base = every_level_ ? level_limbs_[static_cast<size_t>(left)]
                                   : static_cast<size_t>(left % 2) * most_level_limbs_;
  return limbs_.data() + base + ((cell - lens_.LevelBegin(left)) * kinds_ + kind) * Width(left);
}

const mp_limb_t* WalkCounts::Entry(int32_t left, size_t cell, size_t kind) const {
  return const_cast<WalkCounts*>(this)->Entry(left, cell, kind);
}

const mp_limb_t* WalkCounts::Count(int32_t column, int32_t row, int32_t left,
                                   size_t arrival) const {
  const size_t cell = lens_.Index(column, row, left);
  return cell == Lens::kOutside ? nullptr : Entry(left, cell, kinds_ == 1 ? 0 : arrival);
}

template <class Rule>
bool WalkCounts::Fill() {
  bool fits = true;
  for (int32_t left = 0; left < setting_.length; ++left) {
    lens_.ForEach(left, [&](int32_t column, int32_t row, size_t cell) {
      fits = Sum<Rule>(column, row, left, Entry(left, cell, 0)) && fits;
    });
  }
  return fits;
}

template <class Rule>
bool WalkCounts::Sum(int32_t column, int32_t row, int32_t left, mp_limb_t* counts) const {
  const size_t width = Width(left);
  std::fill(counts, counts + kinds_ * width, 0);
  if (left == 0) {
    const bool at_target = column == setting_.target.column && row == setting_.target.row;
    for (size_t kind = 0; kind < kinds_; ++kind) counts[kind * width] = at_target ? 1 : 0;
    return true;
  }
  const LevelCounts level = CountsAt(left - 1);
  Lens::RowCells rows[3];
  lens_.CellsAround(row, left - 1, rows);
  const mp_limb_t* onward[Rule::kSteps.size()];  // the counts after each step, or nullptr
  for (size_t j = 0; j < Rule::kSteps.size(); ++j) {
    const Step& step = Rule::kSteps[j];
    const size_t cell = rows[step.dy + 1].CellAt(int64_t{column} + step.dx);
    const bool taken =
        StaysOnLattice(step, column, row, setting_.nc, setting_.nr) && cell != Lens::kOutside;
    onward[j] = taken ? level.At(cell, kinds_ == 1 ? 0 : j) : nullptr;
  }
  // The first kind's count is the sum over every step; each kind's is that sum less the steps
  // that may not follow its arrival (none for the free rules, the step back without
  // retracing), which costs fewer additions than a sum for each kind.
  const mp_size_t size = static_cast<mp_size_t>(width);
  const mp_size_t below = static_cast<mp_size_t>(Width(left - 1));
  mp_limb_t carry = 0;
  for (size_t j = 0; j < Rule::kSteps.size(); ++j) {
    if (onward[j] != nullptr) carry |= mpn_add(counts, counts, size, onward[j], below);
  }
  for (size_t kind = kinds_; kind-- > 0;) {
    const char arrival = kinds_ == 1 ? 0 : Rule::kSteps[kind].letter;
    mp_limb_t* count = counts + kind * width;
    if (kind > 0) std::copy(counts, counts + width, count);
    for (size_t j = 0; j < Rule::kSteps.size(); ++j) {
      if (onward[j] == nullptr || Rule::Follows(Rule::kSteps[j], arrival)) continue;
      carry |= mpn_sub(count, count, size, onward[j], below);
    }
  }
  return carry == 0;
}

mpz_class WalkCounts::Total() const {
  const Setting& s = setting_;
  if (s.length <= 0) {
    const bool at_target = s.start.column == s.target.column && s.start.row == s.target.row;
    return s.length == 0 && at_target ? 1 : 0;
  }
  mpz_class total;
  mpz_class first;
  WithRule(rule_, [&]<class Rule>(std::type_identity<Rule>) {
    for (size_t j = 0; j < Rule::kSteps.size(); ++j) {
      const Step& step = Rule::kSteps[j];
      if (!StaysOnLattice(step, s.start.column, s.start.row, s.nc, s.nr)) continue;
      const mp_limb_t* walks =
          Count(s.start.column + step.dx, s.start.row + step.dy, s.length - 1, j);
      if (walks == nullptr) continue;
      mpz_import(first.get_mpz_t(), Width(s.length - 1), -1, sizeof(mp_limb_t), 0, 0, walks);
      total += first;
    }
  });
  return total;
}

void WalkCounts::PrintRanked(common::RankSample& ranks, common::Output& out,
                             const Tuning& tuning) const {
  if (setting_.length < 0) return;
  LineWriter lines(out, UINT64_MAX, tuning.piece_copies);
  WithRule(rule_, [&]<class Rule>(std::type_identity<Rule>) {
    RankedDescent<Rule>(*this, setting_, tuning.transitions).Print(ranks, lines);
  });
}

void WalkCounts::Unrank(const mpz_class& rank) const {
  WithRule(rule_, [&]<class Rule>(std::type_identity<Rule>) {
    RankedDescent<Rule> descent(*this, setting_);
    std::vector<mp_limb_t> limbs(Width(setting_.length));
    for (size_t i = 0; i < mpz_size(rank.get_mpz_t()) && i < limbs.size(); ++i) {
      limbs[i] = mpz_getlimbn(rank.get_mpz_t(), static_cast<mp_size_t>(i));
    }
    descent.Find(limbs.data());
  });
}

bool WalkCounts::OK() const {
  if (!lens_.OK()) return false;
  if (!every_level_ || setting_.length <= 0) return true;
  bool holds = true;
  WithRule(rule_, [&]<class Rule>(std::type_identity<Rule>) {
    for (int32_t left = 0; left < setting_.length; ++left) {
      std::vector<mp_limb_t> sums(kinds_ * Width(left));
      lens_.ForEach(left, [&](int32_t column, int32_t row, size_t cell) {
        holds =
            holds && Sum<Rule>(column, row, left, sums.data()) &&
            mpn_cmp(sums.data(), Entry(left, cell, 0), static_cast<mp_size_t>(sums.size())) == 0;
      });
    }
  });
  return holds;
}

}  // namespace paths
