// Every word of exactly n transitions that the automaton accepts, in depth-first order.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

#include "common/output.h"
#include "fsmwords/automaton.h"
#include "fsmwords/page_array.h"
#include "fsmwords/tuning.h"

namespace fsmwords {

// The word of the path being walked: its labels joined. Room behind the word lets a label be
// appended, and the word be copied out, in blocks of fixed size.
class WordBuffer {
 public:
  // Bytes behind the word, always there: Append's fixed-size copy of a label writes into them,
  // and a copy of the word in pieces (at most kLabelReach bytes) reads them.
  static constexpr size_t kRoom = 2 * kLabelReach;

  const char* data() const { return text_.data(); }
  size_t size() const { return size_; }
  std::string_view View() const { return std::string_view(text_.data(), size_); }
  void Clear() { size_ = 0; }
  void Truncate(size_t size) { size_ = size; }
  // label must be one of aut's labels, which may be read for kLabelReach bytes from their start.
  void Append(std::string_view label) {
    assert(label.size() <= kFieldMax);
    if (size_ + kRoom > text_.capacity()) text_.Reserve(size_ + kRoom);
    std::memcpy(text_.data() + size_, label.data(), kLabelReach);
    size_ += label.size();
  }
  // Whether the room behind the word is there.
  bool OK() const { return size_ == 0 || size_ + kRoom <= text_.capacity(); }

 private:
  static_assert(kRoom >= kLabelReach, "Append's copy must stay within the room");
  PageArray<char> text_;  // used as room only; grown on the first Append
  size_t size_ = 0;
};

// The process-wide values of the walk, set before it starts.
extern int32_t nstep;                  // n: the transitions of every printed path
extern std::vector<int32_t> endstate;  // the end states, in command-line order
extern WordBuffer aout;                // the labels of the path being walked, joined; grows
                                       // with the depth the walk reaches

// Sets nstep and endstate for the next walk.
void SetWords(int32_t length, std::vector<int32_t> ends);

constexpr int64_t kNoBound = std::numeric_limits<int64_t>::max();

// Where a walk may stop early: after so many lines (a slice of the output), or after so many
// visits (for tests, to keep a fault from running on).
struct WalkBounds {
  int64_t lines = kNoBound;
  int64_t visits = kNoBound;
};

// What a walk did.
struct WalkStats {
  int64_t steps = 0;          // visits of pairs (state, transitions left) that print a line, the
                              // root included (one per call of a plain walk that leads to a line)
  int64_t probes = 0;         // visits of pairs that turned out to print nothing
  int64_t lines = 0;          // words printed
  bool cut_short = false;     // the visit bound ended the walk early
  bool mechanisms_ok = true;  // with tuning.checked: every mechanism's OK() held at the end
};

// Prints, one per line, the word of every path that starts in state at the given depth and
// reaches an end state after exactly nstep transitions, in depth-first order (a state's pairs in
// line order), duplicates kept; a path whose last state is listed twice prints once. A state
// outside the table has no transitions.
// Whether a pair (state, transitions left) can still finish is decided when the walk first meets
// it, by walking below it, and kept where the walk can meet it again, so each pair that prints
// nothing is visited once: the steps are at most (nstep - depth + 1) x lines + 1, the probes at
// most the pairs below the root, and the work is the visits times the transitions of the states
// visited, plus the output. Memory: a few bytes per level of the deepest path and per pair kept,
// and the suffix blocks' fixed budget.
WalkStats step(int32_t state, int32_t depth, common::Output& out, const Tuning& tuning = {},
               WalkBounds bounds = {});

// The same walk from state, from the path of the given transitions on: a path of nstep >= 1
// transitions that ends on an end state, whose word is printed first, then the words after it.
WalkStats StepFrom(int32_t state, std::span<const uint32_t> path, common::Output& out,
                   const Tuning& tuning = {}, WalkBounds bounds = {});

}  // namespace fsmwords
