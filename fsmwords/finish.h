// What the walk learns about the pairs (state, left): whether some path of exactly `left`
// transitions from the state ends on an end state. Nothing is known before the walk asks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "fsmwords/automaton.h"
#include "fsmwords/page_array.h"

namespace fsmwords {

// The end states of the command line: whether a path's last state is printed.
class EndStates {
 public:
  explicit EndStates(const std::vector<int32_t>& ends);

  bool Contains(int32_t state) const {
    if (InTable(state)) return (in_table_[static_cast<uint32_t>(state) / 64] >> (state % 64)) & 1;
    return ContainsOutside(state);
  }

 private:
  bool ContainsOutside(int32_t state) const;

  PageArray<uint64_t> in_table_;  // a bit per state of the table
  std::vector<int32_t> outside_;  // the end states outside the table, sorted
};

// The pairs found to print nothing, kept where the walk may meet them again, so that none is
// decided twice: one bit per pair, for 64 values of left in one word, in an open-addressed table
// keyed by the state and left / 64.
class DeadEnds {
 public:
  // With everywhere, every pair added is kept, not only those the walk may meet again.
  explicit DeadEnds(bool everywhere) : everywhere_(everywhere) {}

  // Whether a pair of state, reached from parent, may be met again, and is kept: unless parent
  // has no other way on and state no other transition into it, as then the pair is met as often
  // as its parent, and a dead parent once. Until the merges are known every pair is kept.
  bool MayHold(int32_t parent, int32_t state) const {
    if (everywhere_ || !merges_known_ || aut.ntrans(parent) > 1) return true;
    return (merges_[static_cast<uint32_t>(state) / 64] >> (state % 64)) & 1;
  }
  // Finds which states more than one transition leads to, in one pass over the transitions, once
  // the walk has looked at as many (work): so a walk that touches a small part of a large
  // automaton never pays for all of it, and the pairs kept meanwhile are fewer than the
  // transitions.
  void CatchUp(int64_t work) {
    if (!merges_known_ && !everywhere_ && work >= static_cast<int64_t>(aut.transitions())) {
      FindMerges();
    }
  }
  bool merges_known() const { return merges_known_; }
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

  const bool everywhere_;
  bool merges_known_ = false;
  PageArray<uint64_t> merges_;  // a bit per state: more than one transition leads to it
  PageArray<Slot> slots_;
  int shift_ = 64;    // 64 - log2 of the slots
  size_t used_ = 0;   // slots holding a key
  size_t pairs_ = 0;  // bits set
};

// For each number r of transitions left, the states reachable from the start that can finish:
// row 0 holds the end states, and row r follows from row r - 1. Built a step at a time, and only
// as far as the walk has paid for with its own work (CatchUp), so that it never costs more than
// the walk. A row r >= 1 follows from row r - 1 alone, so once a row equals an earlier one the
// rows repeat with that period, and every length is known: a huge length without a word ends at
// once. Rows take one bit per reachable state.
class FinishRows {
 public:
  FinishRows(int32_t start, int64_t rows_wanted, const EndStates& ends);

  // Builds on until the rows have cost the given work, counted in transitions looked at.
  void CatchUp(int64_t work) {
    while (spent_ < work && !complete_) Step();
  }

  // Whether the rows tell about `left` transitions left.
  bool Knows(int64_t left) const { return complete_ || left < rows_; }

  // Whether state, a state of the table reachable from the start, can finish in `left` >= 1
  // transitions; Knows(left) must hold.
  bool CanFinish(int32_t state, int64_t left) const {
    const size_t p = static_cast<size_t>(position_[static_cast<size_t>(state)] - 1);
    return (Row(RowIndex(left))[p / 64] >> (p % 64)) & 1;
  }

  // Asks the memory ahead for what CanFinish(state, ...) reads first.
  void Fetch(int32_t state) const {
    if (!position_.empty()) __builtin_prefetch(&position_[static_cast<size_t>(state)]);
  }

  bool complete() const { return complete_; }
  int64_t spent() const { return spent_; }
  // Whether the rows hold: the states found have their positions, the rows built fill their
  // words, and a period, once found, lies within them.
  bool OK() const;

 private:
  int64_t RowIndex(int64_t left) const {
    if (left < rows_) return left;
    return cycle_start_ + (left - cycle_start_) % cycle_length_;
  }
  const uint64_t* Row(int64_t index) const {
    return bits_.data() + static_cast<size_t>(index) * words_;
  }
  void Step();
  void Search();
  void FillRow();
  void FinishRow();

  const EndStates& ends_;
  const int64_t rows_wanted_;
  PageArray<int32_t> position_;  // position_[s]: 1 + the place of s in order_, 0 if not found
  PageArray<int32_t> order_;     // the reachable states in the order the search found them
  size_t searched_ = 0;          // states of order_ whose transitions were followed
  bool search_done_ = false;
  size_t words_ = 0;          // 64-bit words per row
  PageArray<uint64_t> bits_;  // the rows built, then the one being filled
  size_t filled_ = 0;         // states of the row being filled
  int64_t rows_ = 0;          // complete rows
  int64_t cycle_start_ = 0;   // once complete by a repeat: from this row on, the rows
  int64_t cycle_length_ = 0;  // repeat with this period
  std::unordered_multimap<uint64_t, int64_t> rows_by_hash_;
  bool complete_ = false;
  int64_t spent_ = 0;
};

}  // namespace fsmwords
