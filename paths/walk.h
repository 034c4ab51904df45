// The enumeration of the path programs: every walk of the run, in depth-first order.
#pragma once

#include <cstdint>

#include "common/output.h"
#include "paths/lattice.h"

namespace paths {

// The number of final steps that are replayed from memory rather than searched again: the
// walks below a point that near the end depend only on the point (and the step before it).
constexpr int32_t kReplayedSteps = 6;

// The enumerator's speed mechanisms, all on in the programs; bench/paths turns each off in turn
// (paths_tuned) and prints what it buys. With every one of them off, the enumeration is the
// plain walk (paths/plain.h).
struct Tuning {
  bool reach = true;         // no step entered after which the target is out of reach
  bool endings = true;       // the last steps of walks replayed from an EndingCache
  bool piece_copies = true;  // letters copied into the output in fixed-size pieces
  bool transitions = true;   // a sample's descent reads each cell's steps from one record
  int32_t ending_steps = kReplayedSteps;  // how many: 2 to EndingCache::kMostSteps
};

// Prints every walk of walklen steps from the start to (a, b) under rule, one per line, in the
// depth-first order of the rule's steps: the lines of PlainWalk (paths/plain.h). With the
// tuning's reach it never enters a step from which the target cannot be reached in exactly the
// steps left, so its calls are at most walklen x (walks printed) + 1, and what it keeps besides
// the process-wide variables is bounded by walklen alone. The variables must hold the setting.
void Enumerate(StepRule rule, const Setting& setting, common::Output& out,
               const Tuning& tuning = {});

// The same walks from the one that walkstr holds on (a walk of the run, such as the one that
// WalkCounts::Unrank leaves there), at most `most` of them: the lines of the plain run from that
// walk's rank on.
void EnumerateFrom(StepRule rule, const Setting& setting, uint64_t most, common::Output& out,
                   const Tuning& tuning = {});

}  // namespace paths
