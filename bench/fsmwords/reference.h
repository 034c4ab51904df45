// The plain way to print the accepted words, kept to measure fsmwords against.
#pragma once

#include <cstdint>
#include <cstdio>

namespace fsmwords_reference {

// Walks fsmwords::aut from start without pruning: every path is followed until it has
// fsmwords::nstep transitions or meets a state without any; each accepted path's labels are
// joined into its word, which stdio prints.
void PrintWords(int32_t start, FILE* sink);

}  // namespace fsmwords_reference
