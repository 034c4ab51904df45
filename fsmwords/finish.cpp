/*
 * Answers whether a state can reach an end state in exactly the transitions left, from two stores
 * that grow while the walk runs. DeadEnds hashes the pairs found to fail; FinishRows first
 * searches the reachable states, then fills one row of bits after another until a row repeats or
 * enough are built. Both do their work in small paid steps, and both read the global automaton,
 * which must be loaded before any of these objects is made.
 */
#include "fsmwords/finish.h"

#include <algorithm>

namespace fsmwords {

namespace {

// Equal rows hash alike, but unequal ones may too, so FinishRow compares the words before it
// believes a match.
uint64_t HashRow(const uint64_t* row, size_t words) {
  uint64_t hash = 0;
  for (size_t w = 0; w < words; ++w) {
    hash = (hash ^ row[w]) * 0x9E3779B97F4A7C15u;
    hash ^= hash >> 29;
  }
  return hash;
}

}  // namespace

EndStates::EndStates(const std::vector<int32_t>& ends) {
  in_table_.resize((aut.states() + 63) / 64);
  for (int32_t end : ends) {
    if (InTable(end)) {
      // End state 70 sets bit 6 of word 1; an end state given twice sets the same bit again.
      in_table_[static_cast<uint32_t>(end) / 64] |= uint64_t{1} << (end % 64);
    } else {
      outside_.push_back(end);
    }
  }
  std::sort(outside_.begin(), outside_.end());
}

bool EndStates::ContainsOutside(int32_t state) const {
  return std::binary_search(outside_.begin(), outside_.end(), state);
}

// Linear probing, wrapping at the end. It needs a table that is not empty, and it stops because at
// least half the slots are free; no key is ever removed, so a free slot proves the key absent.
const DeadEnds::Slot* DeadEnds::Find(uint64_t key) const {
  const size_t mask = slots_.size() - 1;
  for (size_t i = Home(key);; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.key == key || slot.key == 0) return &slot;
  }
}

void DeadEnds::Add(int32_t state, int64_t left) {
  // Growing comes first, as it moves the slots and would leave the pointer from Find stale. It
  // also makes the first table: with 0 slots, 2 * 1 > 0. With 64 slots, the 33rd key doubles them.
  if (2 * (used_ + 1) > slots_.size()) Grow();
  const uint64_t key = Key(state, left);
  Slot* slot = const_cast<Slot*>(Find(key));
  if (slot->key == 0) {
    slot->key = key;
    ++used_;
  }
  const uint64_t bit = uint64_t{1} << (left % 64);
  // A pair added twice is counted once, which keeps pairs_ equal to the bits set.
  if ((slot->bits & bit) == 0) ++pairs_;
  slot->bits |= bit;
}

void DeadEnds::Grow() {
  PageArray<Slot> old = std::move(slots_);
  const size_t count = std::max<size_t>(64, 2 * old.size());
  slots_.resize(count);
  // Home takes the top bits of the product, so shift_ must fit the new size before Find places the
  // old keys again: 64 slots give a shift of 58, leaving 6 bits.
  shift_ = 64 - __builtin_ctzll(count);
  for (size_t i = 0; i < old.size(); ++i) {
    if (old[i].key != 0) *const_cast<Slot*>(Find(old[i].key)) = old[i];
  }
}

void DeadEnds::FindMerges() {
  PageArray<uint64_t> once;
  once.resize((aut.states() + 63) / 64);
  merges_.resize(once.size());
  for (uint32_t t = 0; t < aut.transitions(); ++t) {
    const int32_t target = aut.target(t);
    if (!InTable(target)) continue;
    const size_t word = static_cast<uint32_t>(target) / 64;
    const uint64_t bit = uint64_t{1} << (target % 64);
    // The test against once must precede marking it, or a single transition would already count as
    // a merge. Two transitions from one state to the same target count as two.
    merges_[word] |= once[word] & bit;
    once[word] |= bit;
  }
  merges_known_ = true;
}

bool DeadEnds::OK() const {
  const size_t count = slots_.size();
  if (count != 0 && ((count & (count - 1)) != 0 || 64 - shift_ != __builtin_ctzll(count))) {
    return false;
  }
  if (2 * used_ > count) return false;
  size_t keys = 0;
  size_t bits = 0;
  for (size_t i = 0; i < count; ++i) {
    const Slot& slot = slots_[i];
    if (slot.key == 0) continue;
    ++keys;
    bits += static_cast<size_t>(__builtin_popcountll(slot.bits));
    if (Find(slot.key) != &slot || slot.bits == 0) return false;
  }
  return keys == used_ && bits == pairs_;
}

FinishRows::FinishRows(int32_t start, int64_t rows_wanted, const EndStates& ends)
    : ends_(ends), rows_wanted_(rows_wanted) {
  if (!InTable(start) || rows_wanted <= 1) {
    // Row 0 is the end states themselves, which the walk asks of them directly.
    complete_ = true;
    return;
  }
  position_.resize(aut.states());
  position_[static_cast<size_t>(start)] = 1;
  order_.push_back(start);
}

// One call handles one state, so CatchUp can stop between any two of them and go on later.
void FinishRows::Step() {
  if (!search_done_) {
    Search();
  } else {
    FillRow();
  }
}

// Follows the transitions of one more state found; once all are followed, starts row 0.
void FinishRows::Search() {
  // order_ serves as the queue of the search: states are appended at its end while searched_ moves
  // through it.
  const int32_t state = order_[searched_++];
  const uint32_t end = aut.End(state);
  // The extra 1 makes a state without transitions cost something too.
  spent_ += 1 + (end - aut.Begin(state));
  for (uint32_t t = aut.Begin(state); t < end; ++t) {
    const int32_t target = aut.target(t);
    if (!InTable(target) || position_[static_cast<size_t>(target)] != 0) continue;
    order_.push_back(target);
    position_[static_cast<size_t>(target)] = static_cast<int32_t>(order_.size());
  }
  if (searched_ < order_.size()) return;
  search_done_ = true;
  words_ = (order_.size() + 63) / 64;
  bits_.resize(words_);
  for (size_t p = 0; p < order_.size(); ++p) {
    if (ends_.Contains(order_[p])) bits_[p / 64] |= uint64_t{1} << (p % 64);
  }
  spent_ += static_cast<int64_t>(order_.size());
  rows_ = 1;
  // Makes room for row 1, all zero, as FillRow only sets bits. With 70 states a row takes 2 words,
  // so bits_ now holds 4.
  bits_.resize(2 * words_);
}

// Decides one more state of the row being filled: whether one of its transitions leads to a
// state of the row before.
void FinishRows::FillRow() {
  const int32_t state = order_[filled_];
  const uint32_t end = aut.End(state);
  const uint64_t* before = Row(rows_ - 1);
  spent_ += 1 + (end - aut.Begin(state));
  for (uint32_t t = aut.Begin(state); t < end; ++t) {
    const int32_t target = aut.target(t);
    bool finishes;
    if (rows_ == 1) {
      // An end state outside the table has no bit in row 0, so for the last transition the end
      // states are asked instead.
      finishes = ends_.Contains(target);
    } else {
      // A state outside the table has no transitions, so it cannot take those still left. A target
      // inside was found by the search and has a position.
      if (!InTable(target)) continue;
      const size_t p = static_cast<size_t>(position_[static_cast<size_t>(target)] - 1);
      finishes = (before[p / 64] >> (p % 64)) & 1;
    }
    if (finishes) {
      bits_[static_cast<size_t>(rows_) * words_ + filled_ / 64] |= uint64_t{1} << (filled_ % 64);
      break;
    }
  }
  if (++filled_ == order_.size()) FinishRow();
}

// Row 0 takes no part in the search for a repeat: the end states outside the table make row 1
// follow from more than row 0's bits.
void FinishRows::FinishRow() {
  filled_ = 0;
  const int64_t r = rows_;
  const uint64_t* row = Row(r);
  const uint64_t hash = HashRow(row, words_);
  auto [first, last] = rows_by_hash_.equal_range(hash);
  for (auto it = first; it != last; ++it) {
    const uint64_t* earlier = Row(it->second);
    if (std::equal(earlier, earlier + words_, row)) {
      // If row 5 equals row 2, the start is 2 and the period 3; rows 0 to 4 stay, and 9
      // transitions left read row 2 + (9 - 2) % 3 = 3.
      cycle_start_ = it->second;
      cycle_length_ = r - it->second;
      bits_.resize(static_cast<size_t>(r) * words_);
      complete_ = true;
      return;
    }
  }
  rows_by_hash_.emplace(hash, r);
  rows_ = r + 1;
  if (rows_ >= rows_wanted_) {
    complete_ = true;
    return;
  }
  bits_.resize(static_cast<size_t>(rows_ + 1) * words_);
}

bool FinishRows::OK() const {
  for (size_t p = 0; p < order_.size(); ++p) {
    if (position_[static_cast<size_t>(order_[p])] != static_cast<int32_t>(p + 1)) return false;
  }
  if (searched_ > order_.size() || filled_ > order_.size()) return false;
  // Also holds for rows complete from the constructor, which never search.
  if (!search_done_) return rows_ == 0 && bits_.empty();
  if (words_ != (order_.size() + 63) / 64) return false;
  // Until complete, bits_ holds one row more than rows_, the one being filled.
  const size_t rows_held = static_cast<size_t>(rows_) + (complete_ ? 0 : 1);
  if (bits_.size() != rows_held * words_) return false;
  if (cycle_length_ != 0) return complete_ && cycle_start_ >= 1 && cycle_start_ < rows_;
  return true;
}

}  // namespace fsmwords
