// voicetune with its speed mechanism turned off, for bench/voicetune to show what it buys:
//   voicetune_tuned OFF arguments...
// OFF names the mechanisms turned off, joined by commas (held-loops, and the output's wide-pipe),
// or is "none". The arguments, output and status are those of voicetune.
#include "bench/support/mechanisms.h"
#include "common/program.h"
#include "voicetune/voicetune.h"

namespace {

constexpr bench::Mechanism<voicetune::Tuning> kMechanisms[] = {
    {"held-loops", &voicetune::Tuning::held_loops},
};

int Tuned(common::Arguments args, common::Output& out) {
  voicetune::Tuning tuning;
  if (args.empty() || !bench::TurnOff(args[0], kMechanisms, tuning, out)) {
    out.Write("usage: voicetune_tuned none|MECHANISM[,MECHANISM]... arguments of voicetune\n");
    return 2;
  }
  return voicetune::RunCommandLine(args.subspan(1), out, tuning);
}

}  // namespace

int main(int argc, char** argv) {
  return common::RunProgram(argc, argv, "voicetune_tuned", Tuned);
}
