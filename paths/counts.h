// Exact counts of the walks, and the walks of chosen ranks, without enumerating the others.
#pragma once

#include <gmp.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/big.h"
#include "common/output.h"
#include "paths/paths.h"
#include "paths/rules.h"

namespace paths {

// For every cell (point, steps left) of the lens and every kind of step before it (the rule's
// Kind), the number of ways to finish a walk from there: the walks of `left` more steps that end
// at the target. Filled from the target outwards, a dynamic programme over the cells that can
// lie on a walk of the run and nothing else, so its size is bounded by walklen alone, whatever
// the lattice. The start's count is the number of walks that the plain run prints; walking down
// the table from the start finds the walk of any rank (its index in the plain run's order).
//
// Counts are arrays of GMP limbs, least significant first, all as wide as the largest count can
// need: kSteps.size() x kMostAfter^(walklen - 1).
class WalkCounts {
 public:
  // Fills the table for the walks from start under rule and the variables of the run.
  void Build(StepRule rule, Point start);

  // The number of walks from the start to the target: what the plain run prints.
  mpz_class Total() const;

  // The count of the cell at (column, row) with `left` steps left, after a step of the given
  // kind: Width() limbs, or nullptr for a cell outside the lens (no walk passes there).
  const mp_limb_t* Count(int32_t column, int32_t row, int32_t left, size_t kind) const {
    const size_t cell = lens_.Index(column, row, left);
    return cell == Lens::kOutside ? nullptr : Entry(cell, kind);
  }

  size_t Width() const { return width_; }  // limbs per count
  size_t Cells() const { return lens_.Size(); }

  // Prints the walks whose ranks the sample hands out, in increasing order, as the plain run
  // prints them: one descent of the table from the start, which goes down only into steps whose
  // walks hold the next rank, so the steps that consecutive walks share are walked once.
  void PrintRanked(common::RankSample& ranks, common::Output& out) const;

  // Whether every count is the sum of the counts one step nearer the end that the rule allows,
  // and the target's own count is 1.
  bool OK() const;

 private:
  mp_limb_t* Entry(size_t cell, size_t kind) {
    return limbs_.data() + (cell * kinds_ + kind) * width_;
  }
  const mp_limb_t* Entry(size_t cell, size_t kind) const {
    return limbs_.data() + (cell * kinds_ + kind) * width_;
  }

  template <class Rule>
  void Fill();
  // Writes into count the count of the cell (column, row, left) after a step of kind, from the
  // counts one step nearer the end; false if it did not fit the width.
  template <class Rule>
  bool Sum(int32_t column, int32_t row, int32_t left, size_t kind, mp_limb_t* count) const;

  StepRule rule_ = StepRule::kSquare;
  Point start_;
  Lens lens_;
  size_t kinds_ = 1;
  size_t width_ = 1;
  std::vector<mp_limb_t> limbs_;  // the counts, cell after cell, each cell's kinds in order
};

}  // namespace paths
