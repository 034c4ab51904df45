// The states of the next level of a layered search.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fsmwords/state_bits.h"

namespace fsmwords {

// The states of the next level of a layered search: each once, in increasing order.
class LevelMarks {
 public:
  // For states 0 to states - 1.
  explicit LevelMarks(size_t states) : bits_(states) {}

  // Marks the states that mark_each(mark) calls mark with. States that lie near one another, as
  // the targets of a level's transitions often do, are gathered in their word and stored with
  // it at once.
  template <class MarkEach>
  void MarkAll(MarkEach mark_each) {
    size_t word = SIZE_MAX;  // the word of the marks not yet stored, and the marks
    uint64_t bits = 0;
    mark_each([&](int32_t state) {
      const size_t at = static_cast<uint32_t>(state) / 64;
      if (at != word) {
        Store(word, bits);
        word = at;
        bits = 0;
      }
      bits |= uint64_t{1} << (static_cast<uint32_t>(state) % 64);
    });
    Store(word, bits);
  }

  // The states marked since the last Collect, in increasing order, into states (replacing what it
  // held); the marks are cleared. Costs the span of words between the lowest and the highest
  // mark, not the whole table.
  void Collect(std::vector<int32_t>& states) {
    const size_t end = low_ <= high_ ? high_ + 1 : low_;
    size_t count = 0;
    for (size_t word = low_; word < end; ++word) count += __builtin_popcountll(bits_.Word(word));
    states.resize(count);
    int32_t* at = states.data();
    for (size_t word = low_; word < end; ++word) {
      for (uint64_t bits = bits_.Take(word); bits != 0; bits &= bits - 1) {
        *at++ = static_cast<int32_t>(word * 64 + static_cast<size_t>(__builtin_ctzll(bits)));
      }
    }
    low_ = SIZE_MAX;
    high_ = 0;
  }

 private:
  void Store(size_t word, uint64_t bits) {
    if (word == SIZE_MAX) return;
    bits_.AddWord(word, bits);
    low_ = std::min(low_, word);
    high_ = std::max(high_, word);
  }

  StateBits bits_;
  size_t low_ = SIZE_MAX;  // the words that may hold marks
  size_t high_ = 0;
};

}  // namespace fsmwords
