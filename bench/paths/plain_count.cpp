// The count a user would write, the path programs' plain count (paths/plain.h), kept to measure
// --count against:
//   paths_plain_count quadpath|hexpath|quadpath2 nc nr x y a b n
// The arguments must pass the programs' checks.
#include <unistd.h>

#include <cstdio>
#include <string_view>
#include <vector>

#include "common/big.h"
#include "common/output.h"
#include "paths/paths.h"
#include "paths/plain.h"

int main(int argc, char** argv) {
  if (argc < 9) {
    std::fputs("usage: paths_plain_count quadpath|hexpath|quadpath2 nc nr x y a b n\n", stderr);
    return 2;
  }
  const paths::StepRule rule = paths::RuleOfProgram(argv[1]).value_or(paths::StepRule::kSquare);
  const std::vector<std::string_view> numbers(argv + 2, argv + 9);
  paths::Setting setting;
  if (paths::SetArguments(numbers, setting)) return 2;
  common::Output out(STDOUT_FILENO);
  common::WriteBig(out, paths::PlainCount(rule, setting));
  out.Put('\n');
  return out.FlushOrError() == 0 ? 0 : 1;
}
