#include "paths/counts.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "paths/lines.h"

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

// The walks of chosen ranks, found by walking down the table: at each step the rank's offset
// among the walks below is compared with the counts of the walks that begin with each step, in
// the plain run's order, and the step whose walks hold it is taken. The ranks of a sample come
// in increasing order, so a rank's walk shares the steps of the one before down to the deepest
// level whose walks still hold it: the descent goes back up only to there, by the difference of
// the two ranks. Offsets and counts below a level whose counts fit one limb are plain 64-bit
// numbers; above it, as wide as the total.
template <class Rule>
class RankedDescent {
 public:
  // The last steps are looked up in endings when given.
  RankedDescent(const WalkCounts& counts, const Setting& setting, Endings<Rule>* endings = nullptr,
                int32_t ending_steps = 0)
      : counts_(counts),
        endings_(endings),
        length_(setting.length),
        bottom_(endings != nullptr ? setting.length - ending_steps : setting.length),
        width_(counts.Width(setting.length)),
        first_narrow_(FirstNarrow(counts, setting.length)),
        points_(static_cast<size_t>(setting.length + 1)),
        offsets_(points_.size()),
        sizes_(points_.size()),
        wide_offsets_(points_.size() * width_),
        wide_sizes_(points_.size() * width_),
        spare_(width_) {
    points_[0] = setting.start;
    const mpz_class total = counts.Total();
    for (size_t i = 0; i < mpz_size(total.get_mpz_t()) && i < width_; ++i) {
      wide_sizes_[i] = mpz_getlimbn(total.get_mpz_t(), static_cast<mp_size_t>(i));
    }
    sizes_[0] = wide_sizes_[0];
  }

  // Leaves in walkstr the walk of rank (width_ limbs, below the total); endings are not used.
  void Find(const mp_limb_t* rank) {
    std::copy(rank, rank + width_, WideOffset(0));
    offsets_[0] = rank[0];
    Down(0);
  }

  // Prints the walks of the ranks that ranks hands out.
  void Print(common::RankSample& ranks, WalkLines& lines) {
    const mp_limb_t* rank = ranks.NextLimbs();
    if (rank == nullptr) return;
    std::vector<mp_limb_t> previous(width_);
    std::vector<mp_limb_t> delta(width_);
    Widen(rank, ranks.Width(), previous.data());
    std::copy(previous.begin(), previous.end(), WideOffset(0));
    offsets_[0] = previous[0];
    Down(0);
    Write(lines);
    while ((rank = ranks.NextLimbs()) != nullptr) {
      Widen(rank, ranks.Width(), delta.data());
      mpn_sub_n(delta.data(), delta.data(), previous.data(), static_cast<mp_size_t>(width_));
      Widen(rank, ranks.Width(), previous.data());
      Down(Up(delta.data()));
      Write(lines);
    }
  }

 private:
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

  // The walk of the rank, its last steps from the endings when they are used.
  void Write(WalkLines& lines) {
    if (bottom_ == length_) {
      lines.Write();
      return;
    }
    const Point at = points_[Index(bottom_)];
    std::span<const EndingCache::Ending> endings;
    endings_->Of(at.column, at.row, walkstr[bottom_ - 1], endings);
    lines.Write(bottom_, endings[offsets_[Index(bottom_)]].data());
  }

  // From the walks after `steps` steps, their offset set, down to the walk of the rank (to the
  // bottom, where the endings take over when they are used).
  void Down(int32_t steps) {
    const int32_t bottom = endings_ != nullptr ? bottom_ : length_;
    for (; steps < bottom; ++steps) {
      const Point at = points_[Index(steps)];
      const char previous = steps > 0 ? walkstr[steps - 1] : 0;
      const int32_t left = length_ - steps - 1;
      const WalkCounts::Level level = counts_.CountsAt(left);
      const Lens::RowCells rows[3] = {counts_.lens().CellsOf(int64_t{at.row} - 1, left),
                                      counts_.lens().CellsOf(at.row, left),
                                      counts_.lens().CellsOf(int64_t{at.row} + 1, left)};
      const size_t below = level.width;
      uint64_t offset = offsets_[Index(steps)];
      mp_limb_t* wide = spare_.data();
      if (!Narrow(steps)) std::copy(WideOffset(steps), WideOffset(steps) + width_, wide);
      for (size_t i = 0; i < Rule::kSteps.size(); ++i) {
        const Step& step = Rule::kSteps[i];
        if (!StaysOnLattice(step, at.column, at.row, nc, nr) || !Rule::Follows(step, previous)) {
          continue;
        }
        const Point to{at.column + step.dx, at.row + step.dy};
        const size_t cell = rows[step.dy + 1].CellAt(to.column);
        if (cell == Lens::kOutside) continue;
        const mp_limb_t* walks = level.At(cell, Rule::KindOf(i));
        if (Narrow(steps)) {
          if (offset >= walks[0]) {
            offset -= walks[0];
            continue;
          }
        } else if (!WideBelow(wide, walks, below)) {
          mpn_sub(wide, wide, static_cast<mp_size_t>(width_), walks, static_cast<mp_size_t>(below));
          continue;
        }
        walkstr[steps] = step.letter;
        points_[Index(steps + 1)] = to;
        if (Narrow(steps + 1)) {
          offsets_[Index(steps + 1)] = Narrow(steps) ? offset : wide[0];
          sizes_[Index(steps + 1)] = walks[0];
        } else {
          std::copy(wide, wide + width_, WideOffset(steps + 1));
          Widen(walks, below, WideSize(steps + 1));
        }
        break;
      }
    }
  }

  // Whether the offset (width_ limbs) is below the count of `width` limbs.
  bool WideBelow(const mp_limb_t* offset, const mp_limb_t* count, size_t width) const {
    for (size_t i = width; i < width_; ++i) {
      if (offset[i] != 0) return false;
    }
    return mpn_cmp(offset, count, static_cast<mp_size_t>(width)) < 0;
  }

  // Moves the rank on by delta: finds the deepest number of steps whose walks still hold it,
  // and moves its offset on there and at every level above; returns that number.
  int32_t Up(const mp_limb_t* delta) {
    bool small = true;  // whether delta fits one limb
    for (size_t i = 1; i < width_; ++i) small = small && delta[i] == 0;
    const mp_size_t width = static_cast<mp_size_t>(width_);
    int32_t steps = bottom_;
    while (steps > 0 && !Holds(steps, small, delta)) --steps;
    for (int32_t above = 0; above <= steps; ++above) {
      if (Narrow(above)) {
        offsets_[Index(above)] += delta[0];
      } else {
        mpn_add_n(WideOffset(above), WideOffset(above), delta, width);
      }
    }
    return steps;
  }

  // Whether the walks after `steps` steps hold the rank delta past the last one.
  bool Holds(int32_t steps, bool small, const mp_limb_t* delta) {
    const size_t at = Index(steps);
    if (Narrow(steps)) return small && delta[0] < sizes_[at] - offsets_[at];
    mpn_add_n(spare_.data(), WideOffset(steps), delta, static_cast<mp_size_t>(width_));
    return mpn_cmp(spare_.data(), WideSize(steps), static_cast<mp_size_t>(width_)) < 0;
  }

  const WalkCounts& counts_;
  Endings<Rule>* endings_;  // the last steps' endings, or nullptr
  const int32_t length_;
  const int32_t bottom_;        // the steps after which the endings take over: length_ when unused
  const size_t width_;          // limbs of the total, and of every wide offset and size
  const int32_t first_narrow_;  // from this many steps on, offsets and sizes fit one limb
  // By the number of steps taken, along the walk of the last rank: the point reached, and the
  // rank's offset among the walks that go on from there and their number.
  std::vector<Point> points_;
  std::vector<uint64_t> offsets_;
  std::vector<uint64_t> sizes_;
  std::vector<mp_limb_t> wide_offsets_;
  std::vector<mp_limb_t> wide_sizes_;
  std::vector<mp_limb_t> spare_;  // one wide number
};

}  // namespace

void WalkCounts::Build(StepRule rule, const Setting& setting, bool every_level) {
  rule_ = rule;
  setting_ = setting;
  every_level_ = every_level;
  fits_ = true;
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
    Fill<Rule>();
  });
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
void WalkCounts::Fill() {
  for (int32_t left = 0; left < setting_.length; ++left) {
    lens_.ForEach(left, [&](int32_t column, int32_t row, size_t cell) {
      fits_ = Sum<Rule>(column, row, left, Entry(left, cell, 0)) && fits_;
    });
  }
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
  const mp_limb_t* onward[Rule::kSteps.size()];  // the counts after each step, or nullptr
  for (size_t j = 0; j < Rule::kSteps.size(); ++j) {
    const Step& step = Rule::kSteps[j];
    onward[j] = StaysOnLattice(step, column, row, setting_.nc, setting_.nr)
                    ? Count(column + step.dx, row + step.dy, left - 1, j)
                    : nullptr;
  }
  const mp_size_t below = static_cast<mp_size_t>(Width(left - 1));
  mp_limb_t carry = 0;
  for (size_t kind = 0; kind < kinds_; ++kind) {
    const char arrival = kinds_ == 1 ? 0 : Rule::kSteps[kind].letter;
    mp_limb_t* count = counts + kind * width;
    for (size_t j = 0; j < Rule::kSteps.size(); ++j) {
      if (onward[j] == nullptr || !Rule::Follows(Rule::kSteps[j], arrival)) continue;
      carry |= mpn_add(count, count, static_cast<mp_size_t>(width), onward[j], below);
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
  WalkLines lines(out);
  const bool replays = tuning.endings && tuning.ending_steps >= 2 &&
                       tuning.ending_steps <= EndingCache::kMostSteps &&
                       setting_.length > tuning.ending_steps;
  WithRule(rule_, [&]<class Rule>(std::type_identity<Rule>) {
    if (!replays) {
      RankedDescent<Rule>(*this, setting_).Print(ranks, lines);
      return;
    }
    const Rule rule(setting_);
    EndingCache cache;
    cache.Reset(tuning.ending_steps, Rule::kKinds, setting_);
    Endings<Rule> endings(rule, lines, &cache);
    RankedDescent<Rule>(*this, setting_, &endings, tuning.ending_steps).Print(ranks, lines);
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
  if (!fits_ || !lens_.OK()) return false;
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
