// What the tests of paths share: the plain search and count (paths/plain.h) in the terms of the
// tests, the yardsticks of the pruned enumerator and the counts.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "paths/paths.h"

namespace paths_testing {

// The program that runs under a rule.
const char* ProgramOf(paths::StepRule rule);

// A command line after the program's name: options, then numbers.
std::vector<std::string> Words(const std::vector<std::string>& options,
                               const std::vector<int64_t>& numbers);

// The program of a rule and its command line, as a message names the run.
std::string Command(paths::StepRule rule, const std::vector<std::string>& words);

// Sets the variables of a run from nc nr x y a b n as the programs do with an option (any
// length), and returns its setting; the arguments must pass their checks.
paths::Setting SetRun(const std::vector<int64_t>& numbers);

// A run of the program of a rule on a command line (after the program's name), in memory: what
// it prints and its status.
struct RunInMemory {
  std::string out;
  int status = 0;
};
RunInMemory RunProgram(paths::StepRule rule, const std::vector<std::string>& args,
                       const paths::Tuning& tuning = {});

// The lines the program would print, for every end point at once: every walk of n steps from
// (x, y) that stays on a lattice of columns x rows points, in depth-first order, each line
// filed under the point where it ends. Points without a walk have no entry.
std::map<std::pair<int32_t, int32_t>, std::string> ReferenceWalksByEnd(paths::StepRule rule,
                                                                       int32_t columns,
                                                                       int32_t rows, int32_t x,
                                                                       int32_t y, int32_t n);

// The number of those walks that end at (a, b): the plain count.
mpz_class ReferenceCount(paths::StepRule rule, int32_t columns, int32_t rows, int32_t x, int32_t y,
                         int32_t a, int32_t b, int32_t n);

}  // namespace paths_testing
