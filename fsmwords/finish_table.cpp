/*
 * Builds in one go what the walk needs to avoid paths that cannot finish. ReachableStates lists
 * the states found from the start, and FinishTable's constructor fills a row of bits for each
 * number of transitions left, from the row before, stopping early at a repeat. The rows are
 * indexed by state number, not by position in the list. The automaton and endstate must be set
 * before either is built.
 */
#include "fsmwords/finish_table.h"

#include <algorithm>

#include "fsmwords/words.h"

namespace fsmwords {

namespace {

// RecordOf returns a reference, so the empty record must outlive every call.
const StateRecord kNoTransitions;

}  // namespace

const StateRecord& RecordOf(int32_t state) {
  return InTable(state) ? aut.state[static_cast<size_t>(state)] : kNoTransitions;
}

ReachableStates::ReachableStates(int32_t start) {
  if (!InTable(start)) return;
  // A bit per state while searching, which stays in cache far longer than the positions.
  std::vector<bool> seen(aut.state.size(), false);
  seen[static_cast<size_t>(start)] = true;
  states_.push_back(start);
  // The list is also the queue, and it may reallocate as it grows, so it is read by index rather
  // than by iterator.
  for (size_t next = 0; next < states_.size(); ++next) {
    for (int32_t target : aut.state[static_cast<size_t>(states_[next])].target) {
      if (!InTable(target) || seen[static_cast<size_t>(target)]) continue;
      seen[static_cast<size_t>(target)] = true;
      states_.push_back(target);
    }
  }
  position_.assign(aut.state.size(), -1);
  for (size_t p = 0; p < states_.size(); ++p) {
    position_[static_cast<size_t>(states_[p])] = static_cast<int32_t>(p);
  }
}

FinishTable::FinishTable(const ReachableStates& reachable, int64_t rows_wanted)
    : words_((aut.state.size() + 63) / 64) {
  BuildEndRow();
  RowsByHash rows_by_hash;
  for (rows_ = 1; rows_ < rows_wanted; ++rows_) {
    // Resizing may move every row, so it comes before BuildRow takes its pointers.
    bits_.resize(static_cast<size_t>(rows_ + 1) * words_, 0);
    BuildRow(rows_, reachable.states());
    uint64_t hash = HashRow(rows_);
    int64_t earlier = FindEqualRow(rows_by_hash, hash, rows_);
    if (earlier > 0) {
      // rows_ is left at the repeated row's index, which is the number of rows kept. If row 4
      // equals row 1, rows 0 to 3 stay with period 3, and 6 transitions left read row 1 + (6 - 1)
      // % 3 = 3.
      cycle_start_ = earlier;
      cycle_length_ = rows_ - earlier;
      bits_.resize(static_cast<size_t>(rows_) * words_);
      return;
    }
    rows_by_hash.emplace(hash, rows_);
  }
}

bool FinishTable::IsEnd(int32_t target) const {
  // Row 0 lies at the front of bits_ and holds the end states of the table.
  if (InTable(target)) return InRow(target, bits_.data());
  return std::binary_search(outside_ends_.begin(), outside_ends_.end(), target);
}

void FinishTable::BuildEndRow() {
  bits_.assign(words_, 0);
  for (int32_t end : endstate) {
    if (InTable(end)) {
      bits_[static_cast<uint32_t>(end) / 64] |= uint64_t{1} << (end % 64);
    } else {
      outside_ends_.push_back(end);
    }
  }
  // IsEnd searches this list by halves, so it must be sorted before BuildRow fills row 1.
  std::sort(outside_ends_.begin(), outside_ends_.end());
}

void FinishTable::BuildRow(int64_t r, const std::vector<int32_t>& reachable) {
  const uint64_t* before = MutableRow(r - 1);
  uint64_t* row = MutableRow(r);
  for (int32_t state : reachable) {
    for (int32_t target : aut.state[static_cast<size_t>(state)].target) {
      // For r = 1 this passes left = 0 and so asks IsEnd, which also knows the end states outside
      // the table; later rows read only the bits before.
      if (CanFinish(target, before, r - 1)) {
        row[static_cast<uint32_t>(state) / 64] |= uint64_t{1} << (state % 64);
        break;
      }
    }
  }
}

uint64_t FinishTable::HashRow(int64_t r) {
  uint64_t hash = 0;
  const uint64_t* row = MutableRow(r);
  for (size_t w = 0; w < words_; ++w) {
    hash = (hash ^ row[w]) * 0x9E3779B97F4A7C15u;
    hash ^= hash >> 29;
  }
  return hash;
}

// An earlier row r' >= 1 equal to row r, or 0. Row 0 takes no part: the end states outside the
// table make row 1 follow from more than row 0's bits.
int64_t FinishTable::FindEqualRow(const RowsByHash& rows_by_hash, uint64_t hash, int64_t r) {
  // The hash only picks candidates; the words decide. Row 0 is never entered in the map, which
  // leaves 0 free to mean no match.
  auto [first, last] = rows_by_hash.equal_range(hash);
  for (auto it = first; it != last; ++it) {
    const uint64_t* earlier = MutableRow(it->second);
    if (std::equal(earlier, earlier + words_, MutableRow(r))) return it->second;
  }
  return 0;
}

}  // namespace fsmwords
