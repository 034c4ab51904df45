// The count a user would write, kept to measure fsmwords --count against:
//   fsmwords_plain_count file.aut2 n s e1 [e2 ...]
// A layered dynamic programme over the levels of the walk, one thread, GMP integers: level d
// holds the states that some path of d transitions from s reaches, each with the number of those
// paths; only the current level and the next are kept. The number of words is the sum, over the
// last level, of each state's count times its transitions into an end state.
#include <gmpxx.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "common/decimal.h"
#include "common/output.h"
#include "fsmwords/automaton.h"

namespace {

using fsmwords::aut;

struct Level {
  std::vector<int32_t> states;
  std::vector<mpz_class> counts;
};

bool IsEnd(const std::vector<int32_t>& ends, int32_t state) {
  return std::find(ends.begin(), ends.end(), state) != ends.end();
}

mpz_class Count(int32_t n, int32_t start, std::vector<int32_t> ends) {
  std::sort(ends.begin(), ends.end());
  ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
  if (n < 0) return 0;
  if (n == 0) return IsEnd(ends, start) ? 1 : 0;
  if (!fsmwords::InTable(start)) return 0;
  std::vector<int32_t> place(aut.states(), -1);  // a state's index in the next level
  std::vector<int32_t> seen(aut.states(), -1);   // the level that last took the state in
  Level here{{start}, {1}};
  for (int32_t depth = 0; depth + 1 < n && !here.states.empty(); ++depth) {
    Level next;
    for (size_t i = 0; i < here.states.size(); ++i) {
      const int32_t state = here.states[i];
      for (uint32_t t = aut.Begin(state); t < aut.End(state); ++t) {
        const int32_t target = aut.target(t);
        if (!fsmwords::InTable(target)) continue;
        const size_t s = static_cast<size_t>(target);
        if (seen[s] != depth) {
          seen[s] = depth;
          place[s] = static_cast<int32_t>(next.states.size());
          next.states.push_back(target);
          next.counts.emplace_back(0);
        }
        next.counts[static_cast<size_t>(place[s])] += here.counts[i];
      }
    }
    here = std::move(next);
  }
  mpz_class total = 0;
  for (size_t i = 0; i < here.states.size(); ++i) {
    const int32_t state = here.states[i];
    for (uint32_t t = aut.Begin(state); t < aut.End(state); ++t) {
      if (IsEnd(ends, aut.target(t))) total += here.counts[i];
    }
  }
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) return 2;
  {
    common::Output warnings(2);
    if (fsmwords::ReadAutomaton(argv[1], warnings) != 1) return 1;
  }
  std::vector<int32_t> ends;
  for (int i = 4; i < argc; ++i) ends.push_back(common::LenientInt(argv[i]));
  const mpz_class total =
      Count(common::LenientInt(argv[2]), common::LenientInt(argv[3]), std::move(ends));
  std::puts(total.get_str().c_str());
  return 0;
}
