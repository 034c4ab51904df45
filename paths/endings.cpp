/*
 * Keeps the endings of all visited points in one growing array, where each entry of a table over
 * the square around the target owns a run of consecutive endings. Opening an entry notes where its
 * run starts, recording appends to the array, and closing takes the growth as the count, so
 * entries must be filled one at a time. The check walks every kept ending again and proves that
 * the runs tile the array.
 */
#include "paths/endings.h"

#include <algorithm>
#include <cstring>

#include "paths/rules.h"

namespace paths {

namespace {

constexpr uint64_t Power(uint64_t base, int32_t exponent) {
  return exponent == 0 ? 1 : base * Power(base, exponent - 1);
}

// Endings are counted in 32 bits: of each kind there are at most as many as walks of kMostSteps
// steps that end at the target, one for each walk from it backwards.
static_assert(Power(kTriangularSteps.size(), EndingCache::kMostSteps) * kSquareSteps.size() <
              UINT32_MAX);

}  // namespace

void EndingCache::Reset(int32_t steps, size_t kinds, const Setting& setting) {
  steps_ = steps;
  kinds_ = kinds;
  setting_ = setting;
  // Offsets from -steps to steps: 3 steps give a side of 7, so 49 points, or 196 entries with 4
  // kinds.
  side_ = 2 * int64_t{steps} + 1;
  open_ = false;
  entries_.assign(static_cast<size_t>(side_ * side_) * kinds_, Entry{});
  endings_.clear();
}

void EndingCache::Open(Entry& entry) {
  // An index, not a pointer, because recording may move the array; for the same reason a span of
  // endings holds only until the next Record.
  entry.begin = static_cast<uint32_t>(endings_.size());
  open_ = true;
}

void EndingCache::Record(const char* letters) {
  Ending ending = {};
  std::memcpy(ending.data(), letters, static_cast<size_t>(steps_));
  endings_.push_back(ending);
}

void EndingCache::Close(Entry& entry) {
  entry.count = static_cast<uint32_t>(endings_.size()) - entry.begin;
  // Set even when nothing was recorded, so a point without endings is not searched again.
  entry.known = true;
  open_ = false;
}

namespace {

// The rank of a letter in depth-first order, r l u d v e.
size_t Rank(char letter) {
  return static_cast<size_t>(StepOf(letter) - kTriangularSteps.data());
}

}  // namespace

bool EndingCache::OK() const {
  if (open_) return false;
  if (entries_.empty()) return endings_.empty();
  if (steps_ < 2 || steps_ > kMostSteps || (kinds_ != 1 && kinds_ != kSquareSteps.size())) {
    return false;
  }
  const Setting& s = setting_;
  std::vector<const Entry*> known;
  for (size_t i = 0; i < entries_.size(); ++i) {
    const Entry& entry = entries_[i];
    if (!entry.known) {
      if (entry.begin != 0 || entry.count != 0) return false;
      continue;
    }
    if (size_t{entry.begin} + entry.count > endings_.size()) return false;
    known.push_back(&entry);
    const size_t kind = i % kinds_;
    const int64_t square = static_cast<int64_t>(i / kinds_);
    // Inverts the index made by Find: with 2 steps and 4 kinds, entry 53 is kind 1 of square 13,
    // one column past the target and on its row.
    const int64_t start_column = square % side_ - steps_ + s.target.column;
    const int64_t start_row = square / side_ - steps_ + s.target.row;
    const Ending* previous_ending = nullptr;
    for (const Ending& ending : Endings(entry)) {
      int64_t column = start_column;
      int64_t row = start_row;
      const bool retracing_forbidden = kinds_ > 1;
      char previous = retracing_forbidden ? kSquareSteps[kind].letter : 0;
      for (size_t j = 0; j < ending.size(); ++j) {
        const bool letter = j < static_cast<size_t>(steps_);
        const Step* step = StepOf(ending[j]);
        if (letter != (step != nullptr)) return false;
        if (!letter) continue;
        if (retracing_forbidden && step->opposite == previous) return false;
        column += step->dx;
        row += step->dy;
        if (column < 0 || column > s.nc || row < 0 || row > s.nr) return false;
        previous = step->letter;
      }
      if (column != s.target.column || row != s.target.row) return false;
      // The order must be strict, so a repeated ending fails too.
      if (previous_ending != nullptr &&
          !std::lexicographical_compare(previous_ending->begin(), previous_ending->begin() + steps_,
                                        ending.begin(), ending.begin() + steps_,
                                        [](char x, char y) { return Rank(x) < Rank(y); })) {
        return false;
      }
      previous_ending = &ending;
    }
  }
  // Ties put empty runs first: (3, 0) must precede (3, 2), or next would already be 5 when the
  // empty one is checked.
  std::sort(known.begin(), known.end(), [](const Entry* x, const Entry* y) {
    return x->begin != y->begin ? x->begin < y->begin : x->count < y->count;
  });
  size_t next = 0;
  for (const Entry* entry : known) {
    if (entry->begin != next) return false;
    next += entry->count;
  }
  return next == endings_.size();
}

}  // namespace paths
