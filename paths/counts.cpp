#include "paths/counts.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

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
// at each later one. Every count of the table and every rank below the start's fit as well.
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
  RankedWalker(const WalkCounts& counts, common::RankSample& ranks, common::Output& out)
      : counts_(counts),
        ranks_(ranks),
        out_(out),
        width_(counts.Width()),
        bases_(static_cast<size_t>(walklen + 1) * width_),
        next_(width_) {}

  void Walk(Point start) {
    if (Advance()) Descend(start.column, start.row, 0);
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
      const size_t length = static_cast<size_t>(walklen);
      char* line = out_.Reserve(length + 1);
      std::memcpy(line, walkstr, length);
      line[length] = '\n';
      out_.Commit(line + length + 1);
      Advance();
      return;
    }
    const char previous = steps > 0 ? walkstr[steps - 1] : 0;
    const int32_t left = walklen - steps - 1;
    const mp_size_t width = static_cast<mp_size_t>(width_);
    mp_limb_t* base = Base(steps);
    mp_limb_t* below = Base(steps + 1);
    for (const Step& step : Rule::kSteps) {
      if (!StaysOnLattice(step, column, row) || !Rule::Follows(step, previous)) continue;
      const int32_t next_column = column + step.dx;
      const int32_t next_row = row + step.dy;
      const mp_limb_t* walks = counts_.Count(next_column, next_row, left, Rule::Kind(step.letter));
      if (walks == nullptr) continue;
      std::copy(base, base + width_, below);
      mpn_add_n(base, base, walks, width);  // now past the walks that begin with this step
      if (mpn_cmp(next_.data(), base, width) >= 0) continue;
      walkstr[steps] = step.letter;
      Descend(next_column, next_row, steps + 1);
      if (!more_) return;
    }
  }

  const WalkCounts& counts_;
  common::RankSample& ranks_;
  common::Output& out_;
  const size_t width_;
  std::vector<mp_limb_t> bases_;  // per number of steps taken, width_ limbs each
  std::vector<mp_limb_t> next_;   // the next rank wanted
  mpz_class rank_;
  bool more_ = false;  // whether next_ holds a rank still to print
};

}  // namespace

void WalkCounts::Build(StepRule rule, Point start) {
  rule_ = rule;
  start_ = start;
  WithRule(rule, [&]<class Rule>(std::type_identity<Rule>) {
    kinds_ = Rule::kKinds;
    width_ = WidthFor<Rule>(walklen);
    lens_.Build(Rule::kMetric, start);
    limbs_.assign(lens_.Size() * kinds_ * width_, 0);
    Fill<Rule>();
  });
}

template <class Rule>
void WalkCounts::Fill() {
  for (int32_t left = 0; left <= walklen; ++left) {
    lens_.ForEach(left, [&](int32_t column, int32_t row, size_t cell) {
      for (size_t kind = 0; kind < kinds_; ++kind) {
        Sum<Rule>(column, row, left, kind, Entry(cell, kind));
      }
    });
  }
}

template <class Rule>
bool WalkCounts::Sum(int32_t column, int32_t row, int32_t left, size_t kind,
                     mp_limb_t* count) const {
  std::fill(count, count + width_, 0);
  if (left == 0) {
    count[0] = column == a && row == b ? 1 : 0;
    return true;
  }
  const char before = Rule::Before(kind);
  mp_limb_t carry = 0;
  for (const Step& step : Rule::kSteps) {
    if (!StaysOnLattice(step, column, row) || !Rule::Follows(step, before)) continue;
    const mp_limb_t* onward =
        Count(column + step.dx, row + step.dy, left - 1, Rule::Kind(step.letter));
    if (onward != nullptr) carry |= mpn_add_n(count, count, onward, static_cast<mp_size_t>(width_));
  }
  return carry == 0;
}

mpz_class WalkCounts::Total() const {
  mpz_class total;
  const mp_limb_t* count = Count(start_.column, start_.row, walklen, 0);
  if (count != nullptr) {
    mpz_import(total.get_mpz_t(), width_, -1, sizeof(mp_limb_t), 0, 0, count);
  }
  return total;
}

void WalkCounts::PrintRanked(common::RankSample& ranks, common::Output& out) const {
  if (walklen < 0) return;
  WithRule(rule_, [&]<class Rule>(std::type_identity<Rule>) {
    RankedWalker<Rule>(*this, ranks, out).Walk(start_);
  });
}

bool WalkCounts::OK() const {
  if (limbs_.size() != lens_.Size() * kinds_ * width_ || !lens_.OK()) return false;
  if (limbs_.empty()) return true;
  bool holds = true;
  std::vector<mp_limb_t> sum(width_);
  WithRule(rule_, [&]<class Rule>(std::type_identity<Rule>) {
    for (int32_t left = 0; left <= walklen; ++left) {
      lens_.ForEach(left, [&](int32_t column, int32_t row, size_t cell) {
        for (size_t kind = 0; kind < kinds_; ++kind) {
          holds = holds && Sum<Rule>(column, row, left, kind, sum.data()) &&
                  mpn_cmp(sum.data(), Entry(cell, kind), static_cast<mp_size_t>(width_)) == 0;
        }
      });
    }
  });
  return holds;
}

}  // namespace paths
