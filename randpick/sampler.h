// Selection sampling: which of the first n lines make up a uniformly random subset of m.
#pragma once

#include <cstdint>

#include "common/draws.h"

namespace randpick {

// Decides line after line whether it is selected, with probability exactly
// wanted / remaining, so that every subset of min(m, n) of the first n lines is equally likely.
// The decisions are a function of seed, n and m alone, the same on every machine: one draw of
// common::Draws (seeded with seed itself) per line considered, bounded by the remaining count.
class Sampler {
 public:
  static constexpr int64_t kNone = -1;
  static constexpr int64_t kNotYet = -2;

  Sampler(uint64_t seed, int32_t n, int32_t m);

  // The index (from 0) of the next selected line, or kNone once no line is wanted or left.
  // Work: one draw per line considered, so at most n draws over the whole run.
  int64_t Next() { return Next(INT64_MAX); }

  // Like Next, but considers only lines with an index below stop, and answers kNotYet when it
  // reaches stop without a selection; lets the caller look for the end of its input between
  // stretches instead of drawing for lines that do not exist.
  int64_t Next(int64_t stop);

  // Lines considered so far: the index of the next line to consider.
  int64_t Considered() const { return int64_t{n_} - remaining_; }

  // Lines not yet considered, and whether each of them is sure to be selected.
  int64_t Left() const { return remaining_ > 0 ? remaining_ : 0; }
  bool WantsAllLeft() const { return wanted_ > 0 && wanted_ >= remaining_; }

 private:
  common::Draws draws_;
  int32_t n_;          // lines from which the subset is drawn
  int32_t wanted_;     // wanted count: lines still to select
  int32_t remaining_;  // remaining count: lines of the first n not yet considered
};

}  // namespace randpick
