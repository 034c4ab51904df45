/*
 * Gives two independent answers about the same paths. The recursion follows each path on its own
 * and prints its word, so its work grows with the number of paths. The count merges paths that
 * meet in a state, carrying only their number from level to level, so that one level costs at most
 * one pass over the table's transitions.
 */
#include "fsmwords/plain.h"

#include <string_view>
#include <utility>
#include <vector>

namespace fsmwords {

namespace {

// At state after depth transitions, whose labels aout holds.
void step(const Words& words, int32_t state, int32_t depth, std::vector<std::string_view>& aout,
          common::Output& out) {
  // True only for a negative nstep, since depth starts at 0 and the next test ends the recursion;
  // PlainCount returns 0 for the same case.
  if (depth > words.nstep) return;
  if (depth == words.nstep) {
    // The length is tested before the table, so a path may end on an end state outside the table.
    if (!words.endstate.Contains(state)) return;
    for (std::string_view label : aout) out.Write(label);
    out.Put('\n');
    return;
  }
  if (!words.aut.InTable(state)) return;
  for (uint32_t t = words.aut.Begin(state); t < words.aut.End(state); ++t) {
    // Slots below depth hold the current path, and later ones are overwritten before they are
    // read, so going back needs no undo.
    aout[static_cast<size_t>(depth)] = words.aut.label(t);
    step(words, words.aut.target(t), depth + 1, aout, out);
  }
}

}  // namespace

void PlainWalk(const Words& words, int32_t start, common::Output& out) {
  std::vector<std::string_view> aout(words.nstep > 0 ? static_cast<size_t>(words.nstep) : 0);
  step(words, start, 0, aout, out);
}

mpz_class PlainCount(const Words& words, int32_t start) {
  const Automaton& aut = words.aut;
  if (words.nstep < 0) return 0;
  if (words.nstep == 0) return words.endstate.Contains(start) ? 1 : 0;
  if (!aut.InTable(start)) return 0;
  struct Level {
    std::vector<int32_t> states;
    std::vector<mpz_class> paths;
  };
  std::vector<int32_t> place(aut.states());      // a state's index in the next level
  std::vector<int32_t> taken(aut.states(), -1);  // the last depth whose next level took it in
  Level here{{start}, {1}};
  // Stops one transition short, as Into accounts for the last: with nstep 3, only depths 0 and 1
  // run.
  for (int32_t depth = 0; depth + 1 < words.nstep && !here.states.empty(); ++depth) {
    Level next;
    for (size_t i = 0; i < here.states.size(); ++i) {
      const int32_t state = here.states[i];
      for (uint32_t t = aut.Begin(state); t < aut.End(state); ++t) {
        const int32_t target = aut.target(t);
        if (!aut.InTable(target)) continue;  // no transitions: no path goes on
        const size_t s = static_cast<size_t>(target);
        if (taken[s] != depth) {
          taken[s] = depth;
          place[s] = static_cast<int32_t>(next.states.size());
          next.states.push_back(target);
          next.paths.emplace_back(0);
        }
        next.paths[static_cast<size_t>(place[s])] += here.paths[i];
      }
    }
    here = std::move(next);
  }
  mpz_class lines = 0;
  for (size_t i = 0; i < here.states.size(); ++i) {
    lines += here.paths[i] * words.endstate.Into(aut, here.states[i]);
  }
  return lines;
}

}  // namespace fsmwords
