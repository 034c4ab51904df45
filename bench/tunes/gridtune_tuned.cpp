// gridtune with some of its speed mechanisms turned off, for bench/tunes to show what each buys:
//   gridtune_tuned OFF arguments...
// OFF names the mechanisms turned off, joined by commas (fixed-copies, copy-repeats, stretches,
// looked-up-steps, and the output's wide-pipe), or is "none". The arguments, output and status are
// those of gridtune.
#include "bench/support/mechanisms.h"
#include "common/program.h"
#include "gridtune/gridtune.h"

namespace {

constexpr bench::Mechanism<gridtune::Tuning> kMechanisms[] = {
    {"fixed-copies", &gridtune::Tuning::fixed_copies},
    {"copy-repeats", &gridtune::Tuning::copy_repeats},
    {"stretches", &gridtune::Tuning::stretches},
    {"looked-up-steps", &gridtune::Tuning::looked_up_steps},
};

int Tuned(common::Arguments args, common::Output& out) {
  gridtune::Tuning tuning;
  if (args.empty() || !bench::TurnOff(args[0], kMechanisms, tuning, out)) {
    out.Write("usage: gridtune_tuned none|MECHANISM[,MECHANISM]... arguments of gridtune\n");
    return 2;
  }
  return gridtune::RunCommandLine(args.subspan(1), out, tuning);
}

}  // namespace

int main(int argc, char** argv) {
  return common::RunProgram(argc, argv, "gridtune_tuned", Tuned);
}
