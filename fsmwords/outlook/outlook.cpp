/*
 * Puts up to three optional helpers behind one choice per transition: each is made only when the
 * tuning asks for it, and Look skips those that are absent. The block chosen last is remembered
 * for block_lines and PrintBlock.
 */
#include "fsmwords/outlook/outlook.h"

namespace fsmwords {

Outlook::Outlook(const Words& words, int32_t start, int64_t transitions, const Tuning& tuning)
    : automaton_(words.aut) {
  if (tuning.dead_ends) dead_.emplace(words.aut, !tuning.dead_ends_where_met_twice);
  if (tuning.suffix_blocks) {
    blocks_.emplace(words.aut, words.endstate, transitions, SuffixBlocks::kBudget,
                    tuning.piece_copies);
  }
  if (tuning.forward_reach) reach_ = std::make_unique<ForwardReach>(words, start);
}

Outlook::Choice Outlook::Look(int32_t from, uint32_t t, int64_t left) {
  ++work_;
  if (dead_) dead_->CatchUp(work_);
  if (reach_) {
    // With a share of 64, the walk's tenth transition lets the search go on to 640 looked at.
    reach_->CatchUp(work_ * kReachShare);
    if (NoWord()) return Choice::kPass;
  }
  const int32_t target = automaton_.target(t);
  if (blocks_ && left <= SuffixBlocks::kMaxLevels) {
    const int32_t level = static_cast<int32_t>(left);
    const int32_t block = blocks_->Get(target, level);
    if (block == SuffixBlocks::kDead) return Choice::kPass;
    if (block != SuffixBlocks::kNotHeld) {
      block_ = block;
      block_level_ = level;
      return Choice::kBlock;
    }
  }
  // MayHold comes first and spares a probe for a pair that LeftDead would not keep.
  if (dead_ && !dead_->empty() && dead_->MayHold(from, target) && dead_->Contains(target, left)) {
    return Choice::kPass;
  }
  return Choice::kEnter;
}

}  // namespace fsmwords
