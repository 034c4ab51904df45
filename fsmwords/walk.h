// The walk: every word of exactly n transitions that the automaton accepts, in depth-first order.
#pragma once

#include <cstdint>
#include <span>

#include "common/output.h"
#include "fsmwords/tuning.h"
#include "fsmwords/words.h"

namespace fsmwords {

// Prints, one per line, the word of every path of words.nstep transitions from start that ends
// on an end state, in depth-first order (a state's pairs in line order), duplicates kept: the
// lines of PlainWalk (fsmwords/plain.h), or the first most_lines of them. A state outside the
// table has no transitions.
// With the tuning's dead ends, whether a pair (state, transitions left) can still finish is
// decided when the walk first meets it, by walking below it, and kept where the walk can meet it
// again, so each pair that prints nothing is visited once: the states visited on the paths of
// printed lines are at most (nstep + 1) x lines + 1, those that print nothing at most the pairs
// below the start, and the work is the visits times the transitions of the states visited, plus
// the output. Memory: a few bytes per level of the deepest path and per pair kept, and the suffix
// blocks' fixed budget.
void Walk(const Words& words, int32_t start, common::Output& out, const Tuning& tuning = {},
          uint64_t most_lines = UINT64_MAX);

// The same walk from start, from the path of the given transitions on: a path of words.nstep >= 1
// transitions that ends on an end state, whose word is printed first, then the words after it.
void WalkFrom(const Words& words, int32_t start, std::span<const uint32_t> path,
              common::Output& out, const Tuning& tuning = {}, uint64_t most_lines = UINT64_MAX);

}  // namespace fsmwords
