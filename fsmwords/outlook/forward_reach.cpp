#include "fsmwords/outlook/forward_reach.h"

#include <algorithm>
#include <utility>

namespace fsmwords {

namespace {

Level StatesOf(int32_t start) {
  Level level;
  level.states = {start};
  return level;
}

}  // namespace

ForwardReach::ForwardReach(const Words& words, int32_t start)
    : words_(words),
      forward_(words.aut),
      scratch_(words.aut.states()),
      front_(forward_, StatesOf(start), 0),
      last_(words.nstep - 1) {}

void ForwardReach::Step() {
  if (front_.index() == last_) {
    // A word exists when one of the states has a transition into an end state.
    known_ = true;
    no_word_ = std::none_of(front_.here().states.begin(), front_.here().states.end(),
                            [&](int32_t state) { return words_.endstate.Into(words_.aut, state); });
    return;
  }
  front_.Extend(scratch_);
  if (front_.here().states.empty()) {
    known_ = true;
    no_word_ = true;
    return;
  }
  // The current level stands for every level a whole number of periods on: the last is one of
  // them.
  if (front_.period() != 0 && last_ > front_.index()) {
    last_ = front_.index() + (last_ - front_.index()) % front_.period();
  }
}

}  // namespace fsmwords
