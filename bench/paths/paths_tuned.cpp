// A path program with some of its speed mechanisms turned off, for bench/paths to show what each
// buys:
//   paths_tuned OFF quadpath|hexpath|quadpath2 [options] nc nr x y a b n
// OFF names the mechanisms turned off, joined by commas (endings, pieces, transitions, and
// the output's wide-pipe), or is
// "none". The options and arguments, the output and the status are those of the program.
#include <string_view>

#include "bench/support/mechanisms.h"
#include "common/options.h"
#include "common/program.h"
#include "paths/paths.h"

namespace {

constexpr bench::Mechanism<paths::Tuning> kMechanisms[] = {
    {"endings", &paths::Tuning::endings},
    {"pieces", &paths::Tuning::piece_copies},
    {"transitions", &paths::Tuning::transitions},
};

int Tuned(common::Arguments args, common::Output& out) {
  paths::Tuning tuning;
  if (args.size() < 2 || !bench::TurnOff(args[0], kMechanisms, tuning, out)) {
    out.Write(
        "usage: paths_tuned none|MECHANISM[,MECHANISM]... quadpath|hexpath|quadpath2 "
        "[options] nc nr x y a b n\n");
    return 2;
  }
  const std::string_view program = args[1];
  const paths::StepRule rule = program == "hexpath"     ? paths::StepRule::kTriangular
                               : program == "quadpath2" ? paths::StepRule::kNonRetracing
                                                        : paths::StepRule::kSquare;
  common::Arguments rest = args.subspan(2);
  common::Options options;
  if (common::Refusal why = common::TakeOptions(rest, common::OptionSet::kSampling, options)) {
    common::Complain(why.reason());
    return 2;
  }
  std::vector<std::string_view> numbers(rest.begin(), rest.end());
  if (numbers.size() > 7) numbers.resize(7);
  return paths::Run(program, "", rule, numbers, options, out, tuning);
}

}  // namespace

int main(int argc, char** argv) {
  return common::RunProgram(argc, argv, "paths_tuned", Tuned);
}
