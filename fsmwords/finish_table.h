// What the walk knows before it starts: the states it can reach, and for each number of
// transitions still to take, the states from which an end state can still be reached.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "fsmwords/automaton.h"

namespace fsmwords {

inline bool InTable(int32_t state) {
  return state >= 0 && static_cast<size_t>(state) < aut.state.size();
}

// A state outside the table has no transitions.
const StateRecord& RecordOf(int32_t state);

// The states of the table that some path from the start reaches, the start first when it is in
// the table, each with its position in that list. One int per state of the table.
class ReachableStates {
 public:
  explicit ReachableStates(int32_t start);

  const std::vector<int32_t>& states() const { return states_; }
  size_t count() const { return states_.size(); }
  // The position of state, which must be reachable, in states().
  size_t Position(int32_t state) const { return static_cast<size_t>(position_[state]); }

 private:
  std::vector<int32_t> states_;
  std::vector<int32_t> position_;  // position_[s]: the position of s in states_, or -1
};

// For each number r of transitions still to take, the states from which some path of exactly r
// transitions ends on an end state; row 0 holds the end states within the table. Only the states
// reachable from the start are filled in, as no other state is ever asked about. A row r >= 1
// follows from row r - 1 alone, so once a row equals an earlier one the rows repeat with that
// period, and no more are built: the table holds min(rows wanted, rows until the first repeat)
// rows of one bit per state, each built in time linear in the reachable transitions.
class FinishTable {
 public:
  FinishTable(const ReachableStates& reachable, int64_t rows_wanted);

  // The row for `left` transitions still to take, left >= 0 and below the rows wanted.
  int64_t RowIndex(int64_t left) const {
    if (left < rows_) return left;
    return cycle_start_ + (left - cycle_start_) % cycle_length_;
  }

  // RowIndex(left - 1), given index = RowIndex(left), without a division.
  int64_t RowBelow(int64_t left, int64_t index) const {
    if (left - 1 < rows_) return left - 1;
    return index > cycle_start_ ? index - 1 : cycle_start_ + cycle_length_ - 1;
  }

  const uint64_t* Row(int64_t index) const {
    return bits_.data() + static_cast<size_t>(index) * words_;
  }

  // Whether a transition into target, with `left` transitions to take after it, can still end
  // on an end state; row is the row for `left`.
  bool CanFinish(int32_t target, const uint64_t* row, int64_t left) const {
    return left == 0 ? IsEnd(target) : InRow(target, row);
  }

  // Whether a path that reaches target after its last transition is printed.
  bool IsEnd(int32_t target) const;

  // Whether target is in the row; a state outside the table is in no row.
  bool InRow(int32_t target, const uint64_t* row) const {
    return InTable(target) && (row[static_cast<uint32_t>(target) / 64] >> (target % 64)) & 1;
  }

 private:
  using RowsByHash = std::unordered_multimap<uint64_t, int64_t>;

  uint64_t* MutableRow(int64_t r) { return bits_.data() + static_cast<size_t>(r) * words_; }
  void BuildEndRow();
  void BuildRow(int64_t r, const std::vector<int32_t>& reachable);
  uint64_t HashRow(int64_t r);
  int64_t FindEqualRow(const RowsByHash& rows_by_hash, uint64_t hash, int64_t r);

  size_t words_;                       // 64-bit words per row: one bit per state
  std::vector<uint64_t> bits_;         // the rows, one after another
  int64_t rows_ = 1;                   // rows built
  int64_t cycle_start_ = 0;            // from this row on, the rows repeat ...
  int64_t cycle_length_ = 0;           // ... with this period (0 while no repeat was found)
  std::vector<int32_t> outside_ends_;  // end states outside the table, sorted
};

}  // namespace fsmwords
