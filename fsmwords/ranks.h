// The paths of chosen ranks in the plain walk's order, found without walking the others.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "fsmwords/levels/levels.h"
#include "fsmwords/progress.h"
#include "fsmwords/tuning.h"
#include "fsmwords/words.h"

namespace fsmwords {

// For every r from 1 to nstep - 1, the states from which paths of r transitions lead to an end
// state, each with the number of those paths: the levels of the backward count, one after
// another. With them, the path of any rank is found from the start down, a transition at a time:
// among a state's transitions in line order, the first whose paths reach past the rank is taken,
// the rank less the paths of those before it.
//
// The levels are all kept while they fit the budget; beyond it only every K-th (K about the
// square root of nstep), and the levels between two of them are found again when a descent
// reaches them: one count more for each descent, and 2 K levels held at most.
class RankTable {
 public:
  static constexpr uint64_t kBudget = uint64_t{64} << 20;

  // For paths of words.nstep >= 1 transitions from start.
  RankTable(const Words& words, int32_t start, const Tuning& tuning, Progress& progress,
            uint64_t budget = kBudget);

  bool holds_all() const { return holds_all_; }

  // The paths of the given ranks, increasing and each below the number of paths: nstep
  // transitions each, one path after another, into paths. The ranks are used up.
  void Unrank(std::span<mpz_class> ranks, std::vector<uint32_t>& paths);

  // The rank of the first line of the plain walk that is word (several paths may spell it): the
  // rank of the first path in the walk's order whose labels spell it, the paths before it at
  // each depth summed. Nothing when no path of nstep transitions from the start to an end state
  // spells it.
  std::optional<mpz_class> RankOfWord(std::string_view word);

  // Whether each level kept is the sums of the level below it.
  bool OK() const;

 private:
  // The first path of the plain walk's order whose labels spell word, into path; false when
  // there is none.
  bool FirstPathSpelling(std::string_view word, std::vector<uint32_t>& path);
  // Whether paths of `left` transitions lead from state to an end state.
  bool Finishes(int32_t state, int64_t left);
  // Level r, for r falling from one call to the next within a descent.
  const Level& LevelAt(int64_t r);
  // The paths of `left` transitions from state, as a read-only number, in view.
  mpz_srcptr PathsFrom(int32_t state, int64_t left, const Level* level, mpz_t view) const;
  bool Keeps(int64_t r) const { return holds_all_ || (r - 1) % checkpoint_every_ == 0; }

  const Words& words_;
  const int32_t start_;
  const int64_t length_;
  const Backward backward_;
  LevelScratch scratch_;
  std::vector<Level> levels_;  // levels_[r], for those held
  std::vector<bool> held_;
  bool holds_all_ = true;
  int64_t checkpoint_every_ = 1;
  mp_limb_t one_ = 1;
};

}  // namespace fsmwords
