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

// The descent of PrintRanked under one rule: depth first, as the plain run, but a step is taken
// only when the next rank wanted lies among the walks that begin with it.
template <class Rule>
class RankedWalker {
 public:
  RankedWalker(const WalkCounts& counts, const Setting& setting, common::RankSample& ranks,
               common::Output& out)
      : counts_(counts),
        setting_(setting),
        ranks_(ranks),
        lines_(out),
        width_(counts.Width(setting.length)),
        bases_(static_cast<size_t>(setting.length + 1) * width_),
        next_(width_) {}

  void Walk() {
    if (Advance()) Descend(setting_.start.column, setting_.start.row, 0);
  }

 private:
  // Takes the next rank wanted into next_; false when there is none.
  bool Advance() {
    more_ = ranks_.Next(rank_);
    if (more_) {
      std::fill(next_.begin(), next_.end(), 0);
      for (size_t i = 0; i < mpz_size(rank_.get_mpz_t()); ++i) {
        next_[i] = mpz_getlimbn(rank_.get_mpz_t(), static_cast<mp_size_t>(i));
      }
    }
    return more_;
  }

  mp_limb_t* Base(int32_t steps) { return bases_.data() + static_cast<size_t>(steps) * width_; }

  // At (column, row) after `steps` steps, with Base(steps) the rank of the first walk below;
  // returns once the next rank wanted lies beyond the walks below, or none is left.
  void Descend(int32_t column, int32_t row, int32_t steps) {
    if (steps == walklen) {  // the walk of rank next_, at the target
      lines_.Write();
      Advance();
      return;
    }
    const char previous = steps > 0 ? walkstr[steps - 1] : 0;
    const int32_t left = walklen - steps - 1;
    const mp_size_t width = static_cast<mp_size_t>(width_);
    mp_limb_t* base = Base(steps);
    mp_limb_t* below = Base(steps + 1);
    for (size_t i = 0; i < Rule::kSteps.size(); ++i) {
      const Step& step = Rule::kSteps[i];
      if (!StaysOnLattice(step, column, row, nc, nr) || !Rule::Follows(step, previous)) continue;
      const int32_t next_column = column + step.dx;
      const int32_t next_row = row + step.dy;
      const mp_limb_t* walks = counts_.Count(next_column, next_row, left, i);
      if (walks == nullptr) continue;
      std::copy(base, base + width_, below);
      // now past the walks that begin with this step
      mpn_add(base, base, width, walks, static_cast<mp_size_t>(counts_.Width(left)));
      if (mpn_cmp(next_.data(), base, width) >= 0) continue;
      walkstr[steps] = step.letter;
      Descend(next_column, next_row, steps + 1);
      if (!more_) return;
    }
  }

  const WalkCounts& counts_;
  const Setting& setting_;
  common::RankSample& ranks_;
  WalkLines lines_;
  const size_t width_;
  std::vector<mp_limb_t> bases_;  // per number of steps taken, width_ limbs each
  std::vector<mp_limb_t> next_;   // the next rank wanted
  mpz_class rank_;
  bool more_ = false;  // whether next_ holds a rank still to print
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

void WalkCounts::PrintRanked(common::RankSample& ranks, common::Output& out) const {
  if (setting_.length < 0) return;
  WithRule(rule_, [&]<class Rule>(std::type_identity<Rule>) {
    RankedWalker<Rule>(*this, setting_, ranks, out).Walk();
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
