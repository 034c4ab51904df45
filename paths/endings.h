// The enumerator's speed mechanism, behind the one question that the walk asks at every point:
// were the walks below it printed from memory?
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "paths/lattice.h"
#include "paths/line_writer.h"
#include "paths/rules.h"

namespace paths {

// Keeps the endings of the walks below each point a few steps from the end, so that a later
// visit to the same point prints them again without searching.
//
// Those walks depend only on the point and, for the rule without retracing, on the step that
// led to it (the rule's KindOf); output-heavy runs reach the same few points thousands of times.
// Points that can still reach the target lie within `steps` of it in each coordinate, so the
// entries cover that square, times the kinds. The endings kept are at most the walks of `steps`
// steps that end at the target (6^steps for the triangular rule), whatever the lattice and the
// length.
class EndingCache {
 public:
  static constexpr int32_t kMostSteps = LineWriter::kEndingSlot;  // an ending fills one slot
  using Ending = std::array<char, kMostSteps>;                    // its letters, then zeros

  struct Entry {
    uint32_t begin = 0;  // its first ending
    uint32_t count = 0;
    bool known = false;
  };

  // Forgets everything, and keeps endings of `steps` letters (2 to kMostSteps) from now on,
  // with `kinds` kinds of arrival (1, or 4 for the rule without retracing), for the walks of
  // the setting.
  void Reset(int32_t steps, size_t kinds, const Setting& setting);

  int32_t Steps() const { return steps_; }

  // The entry of a point and kind, or nullptr for a point off the square.
  Entry* Find(int32_t column, int32_t row, size_t kind) {
    int64_t x = int64_t{column} - setting_.target.column + steps_;
    int64_t y = int64_t{row} - setting_.target.row + steps_;
    if (x < 0 || x >= side_ || y < 0 || y >= side_ || kind >= kinds_) return nullptr;
    return &entries_[static_cast<size_t>(y * side_ + x) * kinds_ + kind];
  }

  // Every Record between Open and Close adds an ending to the entry opened, which is then known.
  void Open(Entry& entry);
  void Record(const char* letters);  // `steps` letters
  void Close(Entry& entry);

  std::span<const Ending> Endings(const Entry& entry) const {
    return std::span<const Ending>(endings_.data() + entry.begin, entry.count);
  }

  // Whether the cache holds what it promises: no entry left open; the known entries share out
  // the endings between them, each ending in depth-first order; every ending is `steps` letters
  // that, walked from its entry's point, stay on the lattice and end at the target, and for a
  // kind of arrival never undo the step before.
  bool OK() const;

 private:
  int32_t steps_ = 0;
  size_t kinds_ = 0;
  Setting setting_;
  int64_t side_ = 0;
  bool open_ = false;
  std::vector<Entry> entries_;
  std::vector<Ending> endings_;
};

// The boundary between the walk and the cache: at the level where endings are replayed, the
// walks below a point are printed from the cache, searched and kept there on the first visit.
template <class Rule>
class Endings {
 public:
  // Replays the last `steps` steps of every walk of the setting; nothing where steps is 0,
  // outside 2 to EndingCache::kMostSteps, or not shorter than the walks.
  Endings(const Rule& rule, LineWriter& lines, const Setting& setting, int32_t steps)
      : rule_(rule), lines_(lines) {
    if (steps < 2 || steps > EndingCache::kMostSteps || setting.length <= steps) return;
    cache_.Reset(steps, Rule::kKinds, setting);
    replay_from_ = walklen - steps;
  }
  ~Endings() { assert(cache_.OK()); }
  Endings(const Endings&) = delete;
  Endings& operator=(const Endings&) = delete;

  // At the level where endings are replayed, after `steps` steps (walkstr holds them) at
  // (column, row): prints the walks below, from the one whose ending is `from` (its letters)
  // when given, until the lines asked for are written; gives true. Elsewhere false.
  bool Replayed(int32_t column, int32_t row, int32_t steps, const char* from = nullptr) {
    if (steps != replay_from_ || steps < 1) return false;  // replay_from_ is 1 or more when set
    std::span<const EndingCache::Ending> endings;
    if (!Of(column, row, walkstr[steps - 1], endings)) return false;
    size_t first = 0;
    const size_t length = static_cast<size_t>(cache_.Steps());
    while (from != nullptr && first < endings.size() &&
           std::memcmp(endings[first].data(), from, length) != 0) {
      ++first;
    }
    lines_.WriteEach(steps, endings.subspan(first));
    return true;
  }

  // The endings below (column, row), entered after the letter previous, into endings: searched
  // and kept on the first visit. False for a point off the cache's square, which has none (and
  // which a pruned walk never reaches at that level).
  bool Of(int32_t column, int32_t row, char previous,
          std::span<const EndingCache::Ending>& endings) {
    // The kind of arrival; free rules have one.
    const size_t kind = Rule::kKinds == 1 ? 0 : Rule::KindOf(IndexOf<Rule>(previous));
    EndingCache::Entry* entry = cache_.Find(column, row, kind);
    if (entry == nullptr) return false;
    if (!entry->known) {
      cache_.Open(*entry);
      Search(column, row, 0, previous);
      cache_.Close(*entry);
    }
    endings = cache_.Endings(*entry);
    return true;
  }

 private:
  // The walks of the remaining steps from (column, row), `depth` of them taken, into the cache.
  void Search(int32_t column, int32_t row, int32_t depth, char previous) {
    const int32_t steps = cache_.Steps();
    if (depth == steps) {
      if (column == a && row == b) cache_.Record(ending_);
      return;
    }
    ForEachStep(rule_, column, row, previous, steps - depth - 1,
                [&](const Step& step, int32_t to_column, int32_t to_row) {
                  ending_[depth] = step.letter;
                  Search(to_column, to_row, depth + 1, step.letter);
                  return true;
                });
  }

  const Rule& rule_;
  LineWriter& lines_;
  EndingCache cache_;
  int32_t replay_from_ = -1;  // the number of steps taken at which endings are replayed; -1: never
  char ending_[EndingCache::kMostSteps] = {};  // the ending being searched
};

}  // namespace paths
