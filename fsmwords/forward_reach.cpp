#include "fsmwords/forward_reach.h"

#include <algorithm>
#include <new>
#include <utility>

namespace fsmwords {

namespace {

// A state's share of the hash of a level: the levels are compared as sets, and the hash, a sum,
// does not depend on the order in which a level's states were found. Two sets of one size and
// hash are compared state by state.
uint64_t Mixed(int32_t state) {
  return static_cast<uint64_t>(state) * 0x9e3779b97f4a7c15u;
}

}  // namespace

ForwardReach::ForwardReach(const Automaton& automaton, const EndStates& ends, int32_t start,
                           int64_t length)
    : automaton_(automaton),
      ends_(ends),
      length_(length),
      seen_(static_cast<int32_t*>(std::calloc(automaton.states() + 1, sizeof(int32_t))),
            &std::free),
      here_{start},
      hash_(Mixed(start)),
      kept_{start},
      kept_hash_(hash_) {
  if (seen_ == nullptr) throw std::bad_alloc();
}

void ForwardReach::Step() {
  if (index_ + 1 == length_) {
    // The last level: a word exists when one of its states has a transition into an end state.
    known_ = true;
    no_word_ = std::none_of(here_.begin(), here_.end(),
                            [&](int32_t state) { return ends_.Into(automaton_, state) != 0; });
    return;
  }
  const int32_t mark = static_cast<int32_t>(index_ % INT32_MAX) + 1;
  next_.clear();
  hash_ = 0;
  for (int32_t state : here_) {
    const uint32_t end = automaton_.End(state);
    for (uint32_t t = automaton_.Begin(state); t < end; ++t) {
      const int32_t target = automaton_.target(t);
      if (!automaton_.InTable(target) || seen_[static_cast<size_t>(target)] == mark) continue;
      seen_[static_cast<size_t>(target)] = mark;
      next_.push_back(target);
      hash_ += Mixed(target);
    }
    work_ += 1 + (end - automaton_.Begin(state));
  }
  std::swap(here_, next_);
  ++index_;
  if (here_.empty()) {
    known_ = true;
    no_word_ = true;
    return;
  }
  if (!periodic_ && Repeats()) {
    periodic_ = true;
    // Level index_ stands for every level index_ + k x period: the last is one of the period.
    const int64_t period = index_ - kept_at_;
    length_ = index_ + 1 + (length_ - 1 - index_) % period;
  }
}

bool ForwardReach::Repeats() {
  if (here_.size() == kept_.size() && hash_ == kept_hash_) {
    std::vector<int32_t> states = here_;
    std::sort(states.begin(), states.end());
    if (states == kept_) return true;
  }
  if (index_ - kept_at_ == power_) {
    kept_ = here_;
    std::sort(kept_.begin(), kept_.end());
    kept_hash_ = hash_;
    kept_at_ = index_;
    power_ *= 2;
  }
  return false;
}

}  // namespace fsmwords
