// The pairs (state, transitions left) that the walk found to print nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fsmwords/automaton.h"
#include "fsmwords/page_array.h"
#include "fsmwords/state_bits.h"

namespace fsmwords {

// The pairs found to print nothing, kept where the walk may meet them again, so that none is
// decided twice: one bit per pair, for 64 values of left in one word, in an open-addressed table
// keyed by the state and left / 64.
class DeadEnds {
 public:
  // With everywhere, every pair added is kept, not only those the walk may meet again.
  DeadEnds(const Automaton& automaton, bool everywhere)
      : automaton_(automaton), everywhere_(everywhere) {}

  // Whether a pair of state, reached from parent, may be met again, and is kept: unless parent
  // has no other way on and state no other transition into it, as then the pair is met as often
  // as its parent, and a dead parent once. Until the merges are known every pair is kept.
  bool MayHold(int32_t parent, int32_t state) const {
    if (everywhere_ || merges_.empty() || automaton_.ntrans(parent) > 1) return true;
    return merges_.Contains(state);
  }
  // Finds which states more than one transition leads to, in one pass over the transitions, once
  // the walk has looked at as many (work): so a walk that touches a small part of a large
  // automaton never pays for all of it, and the pairs kept meanwhile are fewer than the
  // transitions.
  void CatchUp(int64_t work) {
    if (merges_.empty() && !everywhere_ && work >= static_cast<int64_t>(automaton_.transitions())) {
      FindMerges();
    }
  }
  bool empty() const { return used_ == 0; }

  bool Contains(int32_t state, int64_t left) const {
    if (used_ == 0) return false;
    const Slot* slot = Find(Key(state, left));
    return slot->key != 0 && (slot->bits >> (left % 64)) & 1;
  }
  void Add(int32_t state, int64_t left);

  size_t pairs() const { return pairs_; }
  // Whether the table holds: a power of two of slots, at most half of them used, each key where
  // its probe sequence finds it, and as many bits set as pairs were added.
  bool OK() const;

 private:
  struct Slot {
    uint64_t key;   // 0 for a free slot
    uint64_t bits;  // bit left % 64: the pair (state, left) prints nothing
  };
  static uint64_t Key(int32_t state, int64_t left) {
    return ((static_cast<uint64_t>(left) / 64) << 32 | static_cast<uint32_t>(state)) + 1;
  }
  size_t Home(uint64_t key) const {
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15u) >> shift_);
  }
  // The slot that holds key, or the free slot where it would go.
  const Slot* Find(uint64_t key) const;
  void Grow();
  void FindMerges();

  const Automaton& automaton_;
  const bool everywhere_;
  StateBits merges_;  // once found: the states more than one transition leads to
  PageArray<Slot> slots_;
  int shift_ = 64;    // 64 - log2 of the slots
  size_t used_ = 0;   // slots holding a key
  size_t pairs_ = 0;  // bits set
};

}  // namespace fsmwords
