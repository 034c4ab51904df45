// Whether a word of the walk's length exists at all: the levels of the states that paths from the
// start reach, level after level, states only. A walk that can print nothing otherwise learns it
// only by visiting every pair it can reach; this costs a pass over the same levels, no more.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "fsmwords/automaton.h"
#include "fsmwords/end_states.h"

namespace fsmwords {

class ForwardReach {
 public:
  // For paths of `length` >= 1 transitions from start, a state of the table.
  ForwardReach(const Automaton& automaton, const EndStates& ends, int32_t start, int64_t length);

  // Builds on until its work, counted in transitions looked at, reaches `work`, or it knows.
  void CatchUp(int64_t work) {
    while (work_ < work && !known_) Step();
  }

  bool known() const { return known_; }
  // Once known: whether no path of the length ends on an end state.
  bool no_word() const { return no_word_; }

 private:
  // Takes the next level, or, at the last, decides.
  void Step();
  // Whether the level just reached is the level kept: then the levels repeat with that period.
  bool Repeats();

  const Automaton& automaton_;
  const EndStates& ends_;
  int64_t length_;
  // seen_[s]: 1 + the last level (modulo 2^31 - 1) that s was found at, or 0: memory the system
  // hands out as zeros, so that a search that stops after a few levels touches few pages of it.
  std::unique_ptr<int32_t[], decltype(&std::free)> seen_;
  std::vector<int32_t> here_;  // the states of level index_, in the order they were found
  std::vector<int32_t> next_;
  uint64_t hash_ = 0;  // of here_'s states, whatever their order
  int64_t index_ = 0;
  // A level kept at each power of two (Brent's search for a cycle), so that a period is found
  // within twice its start and length; once found, the last level is one of the period.
  std::vector<int32_t> kept_;
  uint64_t kept_hash_ = 0;
  int64_t kept_at_ = 0;
  int64_t power_ = 1;
  bool periodic_ = false;
  bool known_ = false;
  bool no_word_ = false;
  int64_t work_ = 0;
};

}  // namespace fsmwords
