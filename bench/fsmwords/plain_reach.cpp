// A forward reachability pass over the levels of a walk, kept to measure a walk that prints
// nothing against:
//   fsmwords_plain_reach file.aut2 n s
// Level d holds the states that some path of d transitions from s reaches; only the current
// level and the next are kept. Prints the number of states of the last level.
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "common/decimal.h"
#include "common/output.h"
#include "fsmwords/automaton.h"

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  fsmwords::Automaton aut;
  {
    common::Output warnings(STDERR_FILENO);
    if (fsmwords::ReadAutomaton(argv[1], warnings, warnings, aut)) return 1;
  }
  const int32_t n = common::LenientInt(argv[2]);
  const int32_t start = common::LenientInt(argv[3]);
  std::vector<int32_t> seen(aut.states(), -1);  // the last level that took a state in
  std::vector<int32_t> here;
  std::vector<int32_t> next;
  if (aut.InTable(start)) here.push_back(start);
  for (int32_t depth = 0; depth < n && !here.empty(); ++depth) {
    next.clear();
    for (int32_t state : here) {
      for (uint32_t t = aut.Begin(state); t < aut.End(state); ++t) {
        const int32_t target = aut.target(t);
        if (!aut.InTable(target) || seen[static_cast<size_t>(target)] == depth) continue;
        seen[static_cast<size_t>(target)] = depth;
        next.push_back(target);
      }
    }
    here.swap(next);
  }
  std::printf("%zu\n", here.size());
  return 0;
}
