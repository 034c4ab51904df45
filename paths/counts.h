// Exact counts of the walks, and the walks of chosen ranks, without enumerating the others.
#pragma once

#include <gmp.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/big.h"
#include "common/output.h"
#include "common/refusal.h"
#include "paths/lattice.h"
#include "paths/rules.h"
#include "paths/walk.h"

namespace paths {

// For every cell (point, steps left) of the lens and every kind of arrival there (the rule's
// KindOf), the number of ways to finish a walk from there: the walks of `left` more steps that
// end at the target. Filled from the target outwards, level by level, a dynamic programme over
// the cells that can lie on a walk of the run and nothing else, so its size is bounded by the
// length alone, whatever the lattice. The sum over the start's first steps is the number of
// walks that the plain run prints; walking down the table from the start finds the walk of any
// rank (its index in the plain run's order).
//
// Counts are arrays of GMP limbs, least significant first, as wide as the counts of their level
// can need: those with `left` steps left are below kSteps.size() x kMostAfter^(left - 1).
class WalkCounts {
 public:
  // Fills the table for the walks of the setting under rule: every level when every_level (the
  // walks of chosen ranks need them), else only the last two, all that the total needs. Refuses
  // a table where a sum did not fit its width, which would give wrong counts.
  common::Refusal Build(StepRule rule, const Setting& setting, bool every_level = true);

  // The number of walks from the start to the target: what the plain run prints.
  mpz_class Total() const;

  // The count of the cell at (column, row) with `left` steps left, entered by step `arrival` of
  // the rule's table: Width(left) limbs, or nullptr for a cell outside the lens (no walk passes
  // there). Every level must be kept.
  const mp_limb_t* Count(int32_t column, int32_t row, int32_t left, size_t arrival) const;

  size_t Width(int32_t left) const { return widths_[static_cast<size_t>(left)]; }
  size_t Cells() const { return lens_.Size(); }
  const Lens& lens() const { return lens_; }

  // The counts of one level, for a walk down the table: those of a cell of the level at
  // At(cell, kind). Every level must be kept.
  struct LevelCounts {
    const mp_limb_t* counts;
    size_t first_cell;
    size_t kinds;
    size_t width;
    const mp_limb_t* At(size_t cell, size_t kind) const {
      return counts + ((cell - first_cell) * kinds + kind) * width;
    }
  };
  LevelCounts CountsAt(int32_t left) const {
    return {Entry(left, lens_.LevelBegin(left), 0), lens_.LevelBegin(left), kinds_, Width(left)};
  }

  // Prints the walks whose ranks the sample hands out, in increasing order, as the plain run
  // prints them: a descent of the table from the start for the first, and for each next one a
  // climb only as far as the walks below still hold its rank, so the steps that consecutive
  // walks share are walked once. Holds one walk's steps besides the table. Every level must be
  // kept.
  // With tuning.transitions, where every count fits a limb, each cell's steps, their counts and
  // the cells they lead to are read from one record, made on the first visit; else looked up in
  // the table at every step.
  void PrintRanked(common::RankSample& ranks, common::Output& out, const Tuning& tuning = {}) const;

  // Leaves in walkstr the walk of the given rank, 0 to Total() - 1, by the same descent. Every
  // level must be kept.
  void Unrank(const mpz_class& rank) const;

  // Whether every count is the sum of the counts one step nearer the end that the rule allows,
  // within its width, and the target's own count is 1.
  bool OK() const;

 private:
  mp_limb_t* Entry(int32_t left, size_t cell, size_t kind);
  const mp_limb_t* Entry(int32_t left, size_t cell, size_t kind) const;

  // False if a sum did not fit its width.
  template <class Rule>
  bool Fill();
  // Writes the counts of the kinds of the cell (column, row, left) into counts (kinds_ x
  // Width(left) limbs), from the counts one step nearer the end; false if a sum did not fit.
  template <class Rule>
  bool Sum(int32_t column, int32_t row, int32_t left, mp_limb_t* counts) const;

  StepRule rule_ = StepRule::kSquare;
  Setting setting_;
  Lens lens_;
  bool every_level_ = true;
  size_t kinds_ = 1;
  std::vector<size_t> widths_;       // limbs per count, by steps left
  std::vector<size_t> level_limbs_;  // every level: where each level's counts begin in limbs_
  size_t most_level_limbs_ = 0;      // two levels: the limbs of the largest level
  std::vector<mp_limb_t> limbs_;     // the counts, level by level, cell by cell, kind by kind
};

}  // namespace paths
