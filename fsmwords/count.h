// The number of lines that the plain walk prints, found without walking.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <functional>

#include "fsmwords/progress.h"
#include "fsmwords/tuning.h"
#include "fsmwords/words.h"

namespace fsmwords {

// The lines that the walk from start prints (PlainCount's number), counted without walking: level
// d of the paths from the start holds the states that some path of d transitions reaches, each
// with the number of those paths; level r of the paths to the end states holds the states from
// which some path of r transitions ends on an end state, each with the number of those. Each
// level follows from the one before alone. The levels from the start come first; once they have
// cost as much as a pass over the automaton, both directions are taken a level at a time, the
// one that has cost less so far first, until d + r = nstep; the count is then the sum over the
// states of both levels of the products of their paths. Each direction keeps its current level,
// and, while its counts fit a limb, a level kept to see the levels repeat: then every length
// beyond is known at once.
//
// The work is the transitions of the states of each level times the width of their counts, as
// in a plain programme over the levels from the start, but the counts of each direction are
// about half as wide, and a large level's sums are shared out among the processors allowed.
mpz_class CountWords(const Words& words, int32_t start, const Tuning& tuning, Progress& progress);

// Takes the number of lines of each length, in increasing order.
using SeriesVisit = std::function<void(int64_t length, const mpz_class& count)>;

// The lines that the walk from start prints for every length from 0 to nstep (none when it is
// negative), handed to each in increasing order: the levels from the start, one pass, each
// length's count from the level before it (its paths times their transitions into an end state,
// as PlainCount's last step).
void CountSeries(const Words& words, int32_t start, const Tuning& tuning, Progress& progress,
                 const SeriesVisit& each);

}  // namespace fsmwords
