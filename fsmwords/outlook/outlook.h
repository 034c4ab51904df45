// What the walk does with a transition: everything that makes the walk fast, and that it can do
// without, behind one question.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "common/output.h"
#include "fsmwords/outlook/dead_ends.h"
#include "fsmwords/outlook/forward_reach.h"
#include "fsmwords/outlook/suffix_blocks.h"
#include "fsmwords/tuning.h"
#include "fsmwords/words.h"

namespace fsmwords {

// The walk asks, for each transition into a state of the table that is not the last of its path:
// pass it by (nothing is printed below it), print the block of lines below it that is stored, or
// step in. The answers come from what the walk learnt so far:
//  - pairs (state, transitions left) found to print nothing, kept where the walk can meet them
//    again (DeadEnds), so that none is decided twice;
//  - the lines of the last levels of the paths, stored once per pair (SuffixBlocks);
//  - while nothing is printed, whether any word of the length exists at all, by a search
//    forward over the levels (ForwardReach), paid for by the walk's own work: a walk that can
//    print nothing ends at the cost of that search.
// With every mechanism of the tuning off, the answer is always to step in.
class Outlook {
 public:
  enum class Choice { kPass, kBlock, kEnter };

  // For walks of `transitions` >= 1 transitions from start, a state of the table.
  Outlook(const Words& words, int32_t start, int64_t transitions, const Tuning& tuning);

  // What to do with transition t from state `from` into a state of the table, `left` >= 1
  // transitions to take after it. After kBlock, block_lines() and PrintBlock speak of its block.
  Choice Look(int32_t from, uint32_t t, int64_t left);

  uint64_t block_lines() const { return blocks_->Lines(block_level_, block_); }
  // Prints the lines of the block behind word, the labels up to and including the transition's.
  void PrintBlock(common::Output& out, std::string_view word) const {
    blocks_->Print(out, word, block_level_, block_);
  }

  // The walk printed a line.
  void Printed() { reach_.reset(); }
  // The walk left state, entered from `from` with `left` transitions to take, having printed
  // nothing below it.
  void LeftDead(int32_t from, int32_t state, int64_t left) {
    if (dead_ && dead_->MayHold(from, state)) dead_->Add(state, left);
  }
  // Whether no word can be printed at all, so that the walk can end.
  bool NoWord() const { return reach_ && reach_->known() && reach_->no_word(); }

  // Whether every mechanism's bookkeeping holds.
  bool OK() const { return (!dead_ || dead_->OK()) && (!blocks_ || blocks_->OK()); }

 private:
  // The forward search may look at this many transitions for each one the walk looks at: it
  // costs a small share of a walk that prints, where it stops at the first line, and ends a walk
  // that cannot print as soon as it is done (bench/fsmwords, the ring without a word).
  static constexpr int64_t kReachShare = 64;

  const Automaton& automaton_;
  std::optional<DeadEnds> dead_;
  std::optional<SuffixBlocks> blocks_;
  std::unique_ptr<ForwardReach> reach_;  // until the first line, or none
  int64_t work_ = 0;                     // transitions looked at
  int32_t block_ = 0;                    // the block of the last kBlock, and its level
  int32_t block_level_ = 0;
};

}  // namespace fsmwords
