// The plain walk, the path programs' definition (paths/plain.h), kept to measure them against:
//   paths_reference quadpath|hexpath|quadpath2 nc nr x y a b n
// The arguments must pass the programs' checks.
#include <unistd.h>

#include <cstdio>
#include <string_view>
#include <vector>

#include "common/output.h"
#include "paths/paths.h"
#include "paths/plain.h"

int main(int argc, char** argv) {
  if (argc < 9) {
    std::fputs("usage: paths_reference quadpath|hexpath|quadpath2 nc nr x y a b n\n", stderr);
    return 2;
  }
  const paths::StepRule rule = paths::RuleOfProgram(argv[1]).value_or(paths::StepRule::kSquare);
  const std::vector<std::string_view> numbers(argv + 2, argv + 9);
  paths::Setting setting;
  if (paths::SetArguments(numbers, setting)) return 2;
  common::Output out(STDOUT_FILENO);
  paths::PlainWalk(rule, setting, out);
  return out.FlushOrError() == 0 ? 0 : 1;
}
