// The plain walk, the path programs' definition (paths/plain.h), kept to measure them against:
//   paths_reference quadpath|hexpath|quadpath2 nc nr x y a b n
// Arguments are taken as given (no checks); n must be 0 to 128.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "common/output.h"
#include "paths/paths.h"
#include "paths/plain.h"

int main(int argc, char** argv) {
  if (argc < 9) {
    std::fputs("usage: paths_reference quadpath|hexpath|quadpath2 nc nr x y a b n\n", stderr);
    return 2;
  }
  const paths::StepRule rule = paths::RuleOfProgram(argv[1]).value_or(paths::StepRule::kSquare);
  int32_t numbers[7];
  for (int i = 0; i < 7; ++i) numbers[i] = std::atoi(argv[2 + i]);
  if (numbers[6] < 0 || numbers[6] > paths::kMaxWalk) return 2;
  const paths::Setting setting{numbers[0] - 1,
                               numbers[1] - 1,
                               {numbers[2], numbers[3]},
                               {numbers[4], numbers[5]},
                               numbers[6]};
  common::Output out(STDOUT_FILENO);
  paths::PlainWalk(rule, setting, out);
  return out.FlushOrError() == 0 ? 0 : 1;
}
