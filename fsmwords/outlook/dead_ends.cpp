/*
 * Keeps the pairs as bits in a table probed slot after slot. Add grows the table before it probes,
 * so a free slot is left to end the search, and as no key is removed, a free slot proves a key
 * absent.
 */
#include "fsmwords/outlook/dead_ends.h"

#include <algorithm>
#include <utility>

namespace fsmwords {

// Needs a table with slots, as mask wraps round with none: Contains tests used_ first, and Add
// grows first.
const DeadEnds::Slot* DeadEnds::Find(uint64_t key) const {
  const size_t mask = slots_.size() - 1;
  for (size_t i = Home(key);; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.key == key || slot.key == 0) return &slot;
  }
}

void DeadEnds::Add(int32_t state, int64_t left) {
  if (2 * (used_ + 1) > slots_.size()) Grow();
  // State 5 with 130 left gets the key (2 << 32 | 5) + 1 and bit 2.
  const uint64_t key = Key(state, left);
  Slot* slot = const_cast<Slot*>(Find(key));
  if (slot->key == 0) {
    slot->key = key;
    ++used_;
  }
  const uint64_t bit = uint64_t{1} << (left % 64);
  if ((slot->bits & bit) == 0) ++pairs_;
  slot->bits |= bit;
}

void DeadEnds::Grow() {
  PageArray<Slot> old = std::move(slots_);
  const size_t count = std::max<size_t>(64, 2 * old.size());
  slots_.resize(count);
  // With 64 slots shift_ is 58 and Home takes the product's top 6 bits; the keys can be placed
  // again only after this.
  shift_ = 64 - __builtin_ctzll(count);
  for (size_t i = 0; i < old.size(); ++i) {
    if (old[i].key != 0) *const_cast<Slot*>(Find(old[i].key)) = old[i];
  }
}

void DeadEnds::FindMerges() {
  StateBits once(automaton_.states());
  StateBits merges(automaton_.states());
  for (uint32_t t = 0; t < automaton_.transitions(); ++t) {
    const int32_t target = automaton_.target(t);
    if (!automaton_.InTable(target)) continue;
    if (once.Contains(target)) merges.Add(target);
    once.Add(target);
  }
  merges_ = std::move(merges);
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
    // Finding another slot means the key is there twice or a free slot cuts it off.
    if (Find(slot.key) != &slot || slot.bits == 0) return false;
  }
  return keys == used_ && bits == pairs_;
}

}  // namespace fsmwords
