// symtune with some of its speed mechanisms turned off, for bench/tunes to show what each buys:
//   symtune_tuned OFF arguments...
// OFF names the mechanisms turned off, joined by commas (fixed-copies, copy-repeats, stretches,
// looked-up-classes, and the output's wide-pipe), or is "none". The arguments, output and status
// are those of symtune.
#include "bench/support/mechanisms.h"
#include "common/program.h"
#include "symtune/symtune.h"

namespace {

constexpr bench::Mechanism<symtune::Tuning> kMechanisms[] = {
    {"fixed-copies", &symtune::Tuning::fixed_copies},
    {"copy-repeats", &symtune::Tuning::copy_repeats},
    {"stretches", &symtune::Tuning::stretches},
    {"looked-up-classes", &symtune::Tuning::looked_up_classes},
};

int Tuned(common::Arguments args, common::Output& out) {
  symtune::Tuning tuning;
  if (args.empty() || !bench::TurnOff(args[0], kMechanisms, tuning, out)) {
    out.Write("usage: symtune_tuned none|MECHANISM[,MECHANISM]... arguments of symtune\n");
    return 2;
  }
  return symtune::RunCommandLine(args.subspan(1), out, tuning);
}

}  // namespace

int main(int argc, char** argv) {
  return common::RunProgram(argc, argv, "symtune_tuned", Tuned);
}
