// The endings cache of the path enumerator.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "paths/paths.h"

namespace paths {

// Keeps the endings of the walks below each point a few steps from the end, so that a later
// visit to the same point prints them again without searching.
//
// Those walks depend only on the point and, for the rule without retracing, on the step that
// led to it (its kind: 0 for none or any, else 1 to 4 for r, l, u, d); output-heavy runs reach
// the same few points thousands of times. Points that can still reach the target lie within
// `steps` of it in each coordinate, so the entries cover that square, times the kinds. The
// endings kept are at most the walks of `steps` steps that end at the target (6^steps for the
// triangular rule), whatever the lattice and the length.
class EndingCache {
 public:
  static constexpr int32_t kMostSteps = 8;      // an ending fits one 8-byte slot
  using Ending = std::array<char, kMostSteps>;  // its letters, then zeros

  struct Entry {
    uint32_t begin = 0;  // its first ending
    uint32_t count = 0;
    bool known = false;
  };

  // Forgets everything, and keeps endings of `steps` letters (2 to kMostSteps) from now on,
  // with `kinds` kinds of previous step (1 to 5), around the target (a, b).
  void Reset(int32_t steps, size_t kinds);

  int32_t Steps() const { return steps_; }

  // The entry of a point and kind, or nullptr for a point off the square.
  Entry* Find(int32_t column, int32_t row, size_t kind) {
    int64_t x = int64_t{column} - a + steps_;
    int64_t y = int64_t{row} - b + steps_;
    if (x < 0 || x >= side_ || y < 0 || y >= side_ || kind >= kinds_) return nullptr;
    return &entries_[static_cast<size_t>(y * side_ + x) * kinds_ + kind];
  }

  // Every Record between Open and Close adds an ending to the entry opened, which is then known.
  void Open(Entry& entry);
  // Adds the last `steps` letters of walkstr as the next ending.
  void Record();
  void Close(Entry& entry);

  std::span<const Ending> Endings(const Entry& entry) const {
    return std::span<const Ending>(endings_.data() + entry.begin, entry.count);
  }

  // Whether the cache holds what it promises: no entry left open; the known entries share out
  // the endings between them, each ending in depth-first order; every ending is `steps` letters
  // that, walked from its entry's point, stay on the lattice and end at the target, and for a
  // kind of previous step never undo the step before.
  bool OK() const;

 private:
  int32_t steps_ = 0;
  size_t kinds_ = 0;
  int64_t side_ = 0;
  bool open_ = false;
  std::vector<Entry> entries_;
  std::vector<Ending> endings_;
};

}  // namespace paths
