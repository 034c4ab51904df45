// What a run of fsmwords asks about: the automaton, the length and the end states, the one value
// that the walk, the count and the ranks take.
#pragma once

#include <cstdint>
#include <vector>

#include "fsmwords/automaton.h"
#include "fsmwords/end_states.h"

namespace fsmwords {

// The words of every path of exactly nstep transitions that ends on an end state, each path
// from a start state that the caller gives.
struct Words {
  Words(const Automaton& automaton, int32_t length, const std::vector<int32_t>& ends)
      : aut(automaton), nstep(length), endstate(automaton, ends) {}

  const Automaton& aut;  // the automaton read, which outlives the value
  int32_t nstep;         // n: the transitions of every printed path
  EndStates endstate;    // the end states of the command line
};

}  // namespace fsmwords
