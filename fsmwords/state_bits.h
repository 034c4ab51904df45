// A set of states of the table, a bit each: the end states, the marks of a level being made, the
// states more than one transition leads to, the pairs of a level that print nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fsmwords/page_array.h"

namespace fsmwords {

class StateBits {
 public:
  StateBits() = default;
  // For states 0 to states - 1, none in the set. The words are mapped, not written: a set that
  // holds few states touches few pages.
  explicit StateBits(size_t states) { words_.resize((states + 63) / 64); }

  bool empty() const { return words_.empty(); }  // made for no state at all
  size_t words() const { return words_.size(); }

  bool Contains(int32_t state) const { return (words_[WordOf(state)] >> BitOf(state)) & 1; }
  void Add(int32_t state) { words_[WordOf(state)] |= uint64_t{1} << BitOf(state); }

  // Word w of the set: states 64 w to 64 w + 63, the lowest first.
  uint64_t Word(size_t w) const { return words_[w]; }
  // The states of bits added to word w.
  void AddWord(size_t w, uint64_t bits) { words_[w] |= bits; }
  // The same, and those states taken out of the set.
  uint64_t Take(size_t w) {
    const uint64_t word = words_[w];
    words_[w] = 0;
    return word;
  }

 private:
  static size_t WordOf(int32_t state) { return static_cast<uint32_t>(state) / 64; }
  static int BitOf(int32_t state) { return static_cast<int>(static_cast<uint32_t>(state) % 64); }

  PageArray<uint64_t> words_;
};

}  // namespace fsmwords
