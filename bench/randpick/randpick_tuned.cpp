// randpick with some of its speed mechanisms turned off, for bench/randpick to show what each
// buys:
//   randpick_tuned OFF arguments...
// OFF names the mechanisms turned off, joined by commas (count-newlines, tuned-count,
// whole-runs, and the output's wide-pipe), or is "none". The arguments, output and status are
// those of randpick.
#include "bench/support/mechanisms.h"
#include "common/program.h"
#include "randpick/lines.h"

namespace {

constexpr bench::Mechanism<randpick::Tuning> kMechanisms[] = {
    {"count-newlines", &randpick::Tuning::count_newlines},
    {"tuned-count", &randpick::Tuning::tuned_count},
    {"whole-runs", &randpick::Tuning::whole_runs},
};

int Tuned(common::Arguments args, common::Output& out) {
  randpick::Tuning tuning;
  if (args.empty() || !bench::TurnOff(args[0], kMechanisms, tuning, out)) {
    out.Write("usage: randpick_tuned none|MECHANISM[,MECHANISM]... arguments of randpick\n");
    return 2;
  }
  return randpick::RunCommandLine(args.subspan(1), out, tuning);
}

}  // namespace

int main(int argc, char** argv) {
  return common::RunProgram(argc, argv, "randpick_tuned", Tuned);
}
