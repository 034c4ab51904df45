// symtune file.str inst key tempo unit: a symbol-string file becomes one ABC tune.
#include <memory>

#include "common/decimal.h"
#include "common/input.h"
#include "common/program.h"
#include "symtune/symtune.h"

namespace {

int Symtune(common::Arguments args, common::Output& out) {
  if (args.size() < 5) {
    common::WriteUsage(out, common::ProgramName(), symtune::kUsage, true);
    return common::kUsageStatus;
  }
  std::unique_ptr<common::Input> in = common::Input::Open(args[0]);
  if (!in) {
    out.Write("Error opening ");
    out.Write(args[0]);
    out.Put('\n');
    return 1;
  }
  symtune::Settings settings{common::LenientInt(args[1]), args[2], common::LenientInt(args[3]),
                             args[4]};
  return symtune::Convert(*in, args[0], settings, out, common::Complain);
}

}  // namespace

int main(int argc, char** argv) {
  return common::RunProgram(argc, argv, "symtune", Symtune);
}
