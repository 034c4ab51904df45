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
#include "fsmwords/page_array.h"

namespace fsmwords {

// The word of the path being walked: its labels joined. Room behind the word lets a label be
// appended, and the word be copied out, in blocks of fixed size.
class WordBuffer {
 public:
  // Bytes behind the word, always there: Append's fixed-size copy of a label writes into them,
  // and a copy of the word in pieces of kCopyPiece bytes (at most kLabelReach) reads them.
  static constexpr size_t kRoom = 2 * kLabelReach;
  static_assert(kRoom >= kLabelReach, "Append's copy must stay within the room");

  const char* data() const { return text_.data(); }
  size_t size() const { return size_; }
  std::string_view View() const { return std::string_view(text_.data(), size_); }
  void Clear() { size_ = 0; }
  void Truncate(size_t size) { size_ = size; }
  // label must be one of aut's labels, which may be read for kLabelReach bytes from their start.
  void Append(std::string_view label) {
    if (size_ + kRoom > text_.capacity()) text_.Reserve(size_ + kRoom);
    std::memcpy(text_.data() + size_, label.data(), kLabelReach);
    size_ += label.size();
  }
  // Whether the room behind the word is there.
  bool OK() const { return size_ == 0 || size_ + kRoom <= text_.capacity(); }

 private:
  PageArray<char> text_;  // used as room only; grown on the first Append
  size_t size_ = 0;
};

extern int32_t nstep;                  // the word length n: transitions on every printed path
extern int32_t nes;                    // the number of end states, endstate.size()
extern std::vector<int32_t> endstate;  // the end states, in command-line order
extern WordBuffer aout;                // the labels of the path being walked, joined; grows
                                       // with the depth the walk reaches

// The speed mechanisms that the walk can do without, all on in the program. Only the benchmark's
// build of the program turns them off, one at a time, to show what each buys (bench/fsmwords).
struct Mechanisms {
  bool suffix_blocks = true;  // the last levels of every path printed from blocks
  bool finish_rows = true;    // rows of the states that can finish, bought with the walk's work
  bool dead_ends_where_met_twice = true;  // else every dead pair is kept, not only where the
                                          // walk can meet it again
  bool fetch_ahead = true;   // what the walk and the blocks will read about the targets of a
                             // state asked of the memory at once, not one question at a time
  bool swept_levels = true;  // the dead pairs of a block level all found in one pass over the
                             // automaton, once the walk has asked about a share of its states
  // Tests and fuzz runs only: a smaller budget for the suffix blocks, so that levels are dropped
  // on small automata too; and each mechanism's OK() checked when the walk ends.
  uint64_t block_budget = uint64_t{32} << 20;
  bool check = false;
};
extern Mechanisms mechanisms;  // the walk's mechanisms

// Sets nstep, endstate and nes for the next walk.
void SetWords(int32_t length, std::vector<int32_t> ends);

struct WalkCounts {
  int64_t steps = 0;          // visits of pairs (state, transitions left) that print a line, the
                              // root included (one per call of a plain walk that leads to a line)
  int64_t probes = 0;         // visits of pairs that turned out to print nothing
  int64_t lines = 0;          // words printed
  bool cut_short = false;     // the visit bound ended the walk early
  bool mechanisms_ok = true;  // with mechanisms.check: every mechanism's OK() held at the end
};

constexpr int64_t kNoBound = std::numeric_limits<int64_t>::max();

// Prints, one per line, the word of every path that starts in state at the given depth and
// reaches an end state after exactly nstep transitions, in depth-first order (a state's pairs in
// line order), duplicates kept; a path whose last state is listed twice prints once. A state
// outside the table has no transitions.
// Whether a pair (state, transitions left) can still finish is decided when the walk first meets
// it, by walking below it, and kept where the walk can meet it again, so each pair that prints
// nothing is visited once: the steps are at most (nstep - depth + 1) x lines + 1, the probes at
// most the pairs below the root, and the work is the visits times the transitions of the states
// visited, plus the output; a pass over the automaton that finds the dead pairs of a block level
// at once comes only after the walk has built pairs at that level for a 64th of its states and
// transitions. Memory: a few bytes per level of the deepest path and per pair kept, and the suffix
// blocks' fixed budget. Stops after max_steps visits, probes included.
WalkCounts step(int32_t state, int32_t depth, common::Output& out, int64_t max_steps = kNoBound);

}  // namespace fsmwords
