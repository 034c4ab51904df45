// A path program with some of the enumerator's speed mechanisms turned off, for bench/paths to
// show what each buys:
//   paths_tuned OFF quadpath|hexpath|quadpath2 nc nr x y a b n
// OFF names the mechanisms turned off, joined by commas (endings), or is "none". Output and
// status are those of the program.
#include <string_view>

#include "bench/support/mechanisms.h"
#include "common/program.h"
#include "paths/paths.h"

namespace {

constexpr bench::Mechanism<paths::Tuning> kMechanisms[] = {
    {"endings", &paths::Tuning::endings},
};

int Tuned(common::Arguments args, common::Output& out) {
  paths::Tuning tuning;
  if (args.size() < 9 || !bench::TurnOff(args[0], kMechanisms, tuning)) {
    out.Write(
        "usage: paths_tuned none|MECHANISM[,MECHANISM]... quadpath|hexpath|quadpath2 "
        "nc nr x y a b n\n");
    return 2;
  }
  const std::string_view program = args[1];
  const paths::StepRule rule = program == "hexpath"     ? paths::StepRule::kTriangular
                               : program == "quadpath2" ? paths::StepRule::kNonRetracing
                                                        : paths::StepRule::kSquare;
  std::string_view numbers[7];
  for (size_t i = 0; i < 7; ++i) numbers[i] = args[2 + i];
  paths::Setting setting;
  if (!paths::SetArguments(numbers, setting, out)) return -1;
  paths::Enumerate(rule, setting, out, tuning);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return common::RunProgram(argc, argv, "paths_tuned", Tuned);
}
