// Every word of exactly n transitions that the automaton accepts, in depth-first order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "common/output.h"
#include "fsmwords/automaton.h"

namespace fsmwords {

// The word of the path being walked: its labels joined. Room behind the word lets a label be
// appended, and the word be copied out, in blocks of fixed size.
class WordBuffer {
 public:
  static constexpr size_t kRoom = 2 * kLabelReach;  // bytes behind the word, always there

  const char* data() const { return text_.data(); }
  size_t size() const { return size_; }
  std::string_view View() const { return std::string_view(text_.data(), size_); }
  // Empties the word; the room behind it is made here, in the run, not before the program runs.
  void Clear() {
    size_ = 0;
    if (text_.empty()) text_.assign(kRoom, '\0');
  }
  void Truncate(size_t size) { size_ = size; }
  // label must be one of aut's labels, which may be read for kLabelReach bytes.
  void Append(std::string_view label) {
    if (size_ + label.size() + kRoom > text_.size()) Grow(label.size());
    std::memcpy(text_.data() + size_, label.data(), kLabelReach);
    size_ += label.size();
  }

 private:
  void Grow(size_t more);
  std::vector<char> text_;
  size_t size_ = 0;
};

extern int32_t nstep;                  // the word length n: transitions on every printed path
extern int32_t nes;                    // the number of end states, endstate.size()
extern std::vector<int32_t> endstate;  // the end states, in command-line order
extern WordBuffer aout;                // the labels of the path being walked, joined; grows
                                       // with the depth the walk reaches

// Sets nstep, endstate and nes for the next walk.
void SetWords(int32_t length, std::vector<int32_t> ends);

struct WalkCounts {
  int64_t steps = 0;       // states visited, the root included (one per call of a plain walk)
  int64_t lines = 0;       // words printed
  bool cut_short = false;  // the visit bound ended the walk early
};

constexpr int64_t kNoBound = std::numeric_limits<int64_t>::max();

// Prints, one per line, the word of every path that starts in state at the given depth and
// reaches an end state after exactly nstep transitions, in depth-first order (a state's pairs in
// line order), duplicates kept; a path whose last state is listed twice prints once. A state
// outside the table has no transitions. No transition is entered unless an end state can still
// be reached in exactly the transitions left, so the visits are at most
// (nstep - depth + 1) x lines + 1; the last few levels of every path are printed from suffix
// blocks built once per state (see suffix_blocks.h), which count the visits they stand for.
// Before the walk, the table of the states that can still finish costs
// min(nstep - depth, rows until its rows repeat) x the reachable transitions; the path's memory
// grows with the depth it reaches. Stops after max_steps visits.
WalkCounts step(int32_t state, int32_t depth, common::Output& out, int64_t max_steps = kNoBound);

}  // namespace fsmwords
