// The end states of the command line: whether a path's last state is printed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fsmwords/automaton.h"
#include "fsmwords/state_bits.h"

namespace fsmwords {

class EndStates {
 public:
  // The states of ends, given in any order and any number of times, for paths of automaton.
  EndStates(const Automaton& automaton, const std::vector<int32_t>& ends);

  bool Contains(int32_t state) const {
    if (state >= 0 && static_cast<size_t>(state) < table_states_) return in_table_.Contains(state);
    return ContainsOutside(state);
  }

  // The transitions of a state of the table that lead to an end state: the paths of one
  // transition from it that are printed.
  uint32_t Into(const Automaton& automaton, int32_t state) const;

 private:
  bool ContainsOutside(int32_t state) const;

  size_t table_states_;
  StateBits in_table_;            // the end states of the table
  std::vector<int32_t> outside_;  // the end states outside the table, sorted
};

}  // namespace fsmwords
