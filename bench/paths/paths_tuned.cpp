// A path program with some of its speed mechanisms turned off, for bench/paths to show what each
// buys:
//   paths_tuned OFF quadpath|hexpath|quadpath2 [options] nc nr x y a b n
// OFF names the mechanisms turned off, joined by commas (reach, endings, pieces, transitions,
// and the output's wide-pipe), or is "none". The options and arguments, the output and the
// status are those of the program.
#include <optional>

#include "bench/support/mechanisms.h"
#include "common/program.h"
#include "paths/paths.h"

namespace {

constexpr bench::Mechanism<paths::Tuning> kMechanisms[] = {
    {"reach", &paths::Tuning::reach},
    {"endings", &paths::Tuning::endings},
    {"pieces", &paths::Tuning::piece_copies},
    {"transitions", &paths::Tuning::transitions},
};

int Tuned(common::Arguments args, common::Output& out) {
  paths::Tuning tuning;
  const std::optional<paths::StepRule> rule =
      args.size() < 2 ? std::nullopt : paths::RuleOfProgram(args[1]);
  if (!rule || !bench::TurnOff(args[0], kMechanisms, tuning, out)) {
    out.Write(
        "usage: paths_tuned none|MECHANISM[,MECHANISM]... quadpath|hexpath|quadpath2 "
        "[options] nc nr x y a b n\n");
    return 2;
  }
  return paths::RunCommandLine(*rule, args.subspan(2), out, tuning);
}

}  // namespace

int main(int argc, char** argv) {
  return common::RunProgram(argc, argv, "paths_tuned", Tuned);
}
