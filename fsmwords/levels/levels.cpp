/*
 * Turns the automaton's transitions round by a counting sort on their targets, and makes the level
 * a backward search starts from, its states through the shared marks and its counts from the end
 * states.
 */
#include "fsmwords/levels/levels.h"

namespace fsmwords {

Backward::Backward(const Automaton& automaton) : first_(automaton.states() + 1, 0) {
  const size_t states = automaton.states();
  for (uint32_t t = 0; t < automaton.transitions(); ++t) {
    const int32_t target = automaton.target(t);
    if (automaton.InTable(target)) ++first_[static_cast<size_t>(target) + 1];
  }
  // Counts become offsets: with 2, 0 and 3 transitions into states 0, 1 and 2, first_ goes from 0
  // 2 0 3 to 0 2 2 5.
  for (size_t s = 0; s < states; ++s) first_[s + 1] += first_[s];
  source_.resize(first_[states]);
  // A copy moves on as the groups fill, so first_ keeps their beginnings.
  std::vector<uint32_t> fill(first_.begin(), first_.end() - 1);
  for (int32_t s = 0; s < static_cast<int32_t>(states); ++s) {
    for (uint32_t t = automaton.Begin(s); t < automaton.End(s); ++t) {
      const int32_t target = automaton.target(t);
      if (automaton.InTable(target)) source_[fill[static_cast<size_t>(target)]++] = s;
    }
  }
}

LevelScratch::LevelScratch(size_t states, const Tuning& tuning)
    : marks(states),
      place(states),
      same_sources(tuning.same_sources),
      processors_(tuning.threads ? AllowedProcessors() : 1) {
  // sums_ points at this object's own carries, so a scratch must stay in place while they are
  // used.
  sums_.carries = &carries;
  sums_.prefetch = tuning.prefetch;
  sums_.huge_pages = tuning.huge_pages;
}

Level FinishingLevel(const Words& words, LevelScratch& scratch) {
  const Automaton& aut = words.aut;
  Level level;
  scratch.marks.MarkAll([&](auto mark) {
    for (int32_t s = 0; s < static_cast<int32_t>(aut.states()); ++s) {
      if (words.endstate.Into(aut, s) != 0) mark(s);
    }
  });
  scratch.marks.Collect(level.states);
  level.paths.Reset(level.states.size(), 1);
  for (size_t i = 0; i < level.states.size(); ++i) {
    *level.paths.Count(i) = words.endstate.Into(aut, level.states[i]);
  }
  return level;
}

}  // namespace fsmwords
