// The definition of what fsmwords prints, written the plain way: the walk that follows every path
// and the count over the levels of the walk. The tests, the fuzz target and the benchmarks check
// and measure the program against these.
#pragma once

#include <gmpxx.h>

#include <cstdint>

#include "common/output.h"
#include "fsmwords/words.h"

namespace fsmwords {

// Prints, one per line, the word of every path of words.nstep transitions from start that ends
// on an end state: every path is followed until it has nstep transitions or reaches a state
// without any (a state outside the table has none), depth first over each state's transitions in
// line order, and each that ends on an end state prints its labels joined. The recursion is
// nstep + 1 calls deep: for the lengths the call stack can hold.
void PlainWalk(const Words& words, int32_t start, common::Output& out);

// The number of lines PlainWalk prints: level d holds the states that some path of d transitions
// from start reaches, each with the number of those paths, each level made from the one before;
// the sum over the last level of each state's paths times its transitions into an end state.
mpz_class PlainCount(const Words& words, int32_t start);

}  // namespace fsmwords
