// symtune or gridtune with one of the tune writers' speed mechanisms turned off, so that
// tunes_bench can time the two side by side; "all-on" turns none off.
//
// Usage: tune_variant <which> symtune file.str inst key tempo unit
//        tune_variant <which> gridtune inst key tempo file.lat
// where <which> is all-on, no-fixed-copies, no-copy-repeats or no-looked-up-steps.
#include <cstdio>
#include <cstring>
#include <memory>

#include "common/decimal.h"
#include "common/input.h"
#include "common/program.h"
#include "common/tune_line.h"
#include "gridtune/gridtune.h"
#include "symtune/symtune.h"

namespace {

common::TuneLineSwitches switches;  // the mechanisms left on

int Symtune(common::Arguments args, common::Output& out) {
  if (args.size() < 5) return 2;
  symtune::Settings settings{common::LenientInt(args[1]), args[2], common::LenientInt(args[3]),
                             args[4]};
  std::unique_ptr<common::Input> in = common::Input::Open(args[0]);
  if (!in) return 2;
  return symtune::Convert(*in, args[0], settings, out, common::Complain, switches);
}

int Gridtune(common::Arguments args, common::Output& out) {
  if (args.size() < 4) return 2;
  gridtune::Settings settings{common::LenientInt(args[0]), args[1], common::LenientInt(args[2])};
  std::unique_ptr<common::Input> in = common::Input::Open(args[3]);
  if (!in) return 2;
  return gridtune::Convert(*in, args[3], settings, out, common::Complain, switches);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  if (std::strcmp(argv[1], "no-fixed-copies") == 0) switches.fixed_copies = false;
  if (std::strcmp(argv[1], "no-copy-repeats") == 0) switches.copy_repeats = false;
  if (std::strcmp(argv[1], "no-looked-up-steps") == 0) switches.looked_up_steps = false;
  if (std::strcmp(argv[2], "symtune") == 0)
    return common::RunProgram(argc - 2, argv + 2, "symtune", Symtune);
  if (std::strcmp(argv[2], "gridtune") == 0)
    return common::RunProgram(argc - 2, argv + 2, "gridtune", Gridtune);
  std::fprintf(stderr, "tune_variant: no program %s\n", argv[2]);
  return 2;
}
