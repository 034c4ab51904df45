/*
 * Chooses for each transition of a walk between passing it by, printing a stored block and
 * stepping in. Look asks the forward search first, then the blocks, then the dead ends, and steps
 * in when none of them decides.
 */
#include "fsmwords/outlook.h"

namespace fsmwords {

Outlook::Outlook(const Automaton& automaton, const EndStates& ends, int32_t start,
                 int64_t transitions, const Tuning& tuning)
    : automaton_(automaton),
      tuning_(tuning),
      dead_(automaton, !tuning.dead_ends_where_met_twice),
      blocks_(automaton, ends, transitions, tuning.block_budget, tuning.swept_levels,
              tuning.piece_copies) {
  if (tuning.forward_reach) {
    reach_ = std::make_unique<ForwardReach>(automaton, ends, start, transitions);
  }
}

Outlook::Choice Outlook::Look(int32_t from, uint32_t t, int64_t left) {
  dead_.CatchUp(++work_);
  if (reach_ != nullptr) {
    // The search's allowance grows with the walk's own work, so a short walk pays for little of
    // it.
    reach_->CatchUp(work_ * kReachShare);
    if (NoWord()) return Choice::kPass;
  }
  const int32_t target = automaton_.target(t);
  // A state outside the table has no transitions.
  if (!automaton_.InTable(target)) return Choice::kPass;
  if (tuning_.suffix_blocks && left <= SuffixBlocks::kMaxLevels) {
    const int32_t level = static_cast<int32_t>(left);
    const int32_t block = blocks_.Get(target, level);
    if (block == SuffixBlocks::kDead) return Choice::kPass;
    // A block not held decides nothing: the pair still goes to the dead ends.
    if (block != SuffixBlocks::kNotHeld) {
      block_ = block;
      block_level_ = level;
      return Choice::kBlock;
    }
  }
  if (!dead_.empty() && dead_.MayHold(from, target) && dead_.Contains(target, left)) {
    return Choice::kPass;
  }
  return Choice::kEnter;
}

}  // namespace fsmwords
