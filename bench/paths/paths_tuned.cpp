// A path program with some of the enumerator's speed mechanisms turned off, for bench/paths to
// show what each buys:
//   paths_tuned quadpath|hexpath|quadpath2 OFF nc nr x y a b n
// OFF names the mechanisms turned off, joined by commas (replay, pieces), or
// is "none". Output and status are those of the program.
#include <cstring>
#include <string_view>

#include "common/program.h"
#include "paths/paths.h"

namespace {

bool Has(std::string_view list, std::string_view name) {
  while (!list.empty()) {
    const size_t comma = list.find(',');
    if (list.substr(0, comma) == name) return true;
    list.remove_prefix(comma == std::string_view::npos ? list.size() : comma + 1);
  }
  return false;
}

int Tuned(common::Arguments args, common::Output& out) {
  if (args.size() < 9) {
    out.Write("usage: paths_tuned quadpath|hexpath|quadpath2 OFF nc nr x y a b n\n");
    return 2;
  }
  const std::string_view program = args[0];
  const paths::StepRule rule = program == "hexpath"     ? paths::StepRule::kTriangular
                               : program == "quadpath2" ? paths::StepRule::kNonRetracing
                                                        : paths::StepRule::kSquare;
  const std::string_view off = args[1];
  paths::Tuning tuning;
  if (Has(off, "replay")) tuning.replayed = 0;
  if (Has(off, "pieces")) tuning.piece_copies = false;
  std::string_view numbers[7];
  for (size_t i = 0; i < 7; ++i) numbers[i] = args[2 + i];
  paths::Point start;
  if (!paths::SetArguments(numbers, start, out)) return -1;
  paths::Enumerate(rule, start, out, tuning);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return common::RunProgram(argc, argv, "paths_tuned", Tuned);
}
