/*
 * Splits the end states into a bit set for states of the table and a sorted list for the rest, so
 * a lookup is one bit test or a binary search.
 */
#include "fsmwords/end_states.h"

#include <algorithm>

namespace fsmwords {

EndStates::EndStates(const Automaton& automaton, const std::vector<int32_t>& ends)
    : table_states_(automaton.states()), in_table_(automaton.states()) {
  for (int32_t end : ends) {
    if (end >= 0 && static_cast<size_t>(end) < table_states_) {
      in_table_.Add(end);
    } else {
      // Negative numbers land here too; duplicates stay, which the binary search tolerates.
      outside_.push_back(end);
    }
  }
  std::sort(outside_.begin(), outside_.end());
}

bool EndStates::ContainsOutside(int32_t state) const {
  return std::binary_search(outside_.begin(), outside_.end(), state);
}

uint32_t EndStates::Into(const Automaton& automaton, int32_t state) const {
  uint32_t into = 0;
  for (uint32_t t = automaton.Begin(state); t < automaton.End(state); ++t) {
    if (Contains(automaton.target(t))) ++into;
  }
  return into;
}

}  // namespace fsmwords
