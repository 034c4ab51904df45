// symtune file.str inst key tempo unit: a symbol-string file becomes one ABC tune.
#include <memory>

#include "common/decimal.h"
#include "common/input.h"
#include "common/output.h"
#include "symtune/symtune.h"

int main(int argc, char** argv) {
  common::SetProgramName(argv[0]);
  common::Output out(1);
  if (argc < 6) {
    symtune::WriteUsage(argv[0] != nullptr ? argv[0] : "symtune", out);
    out.Flush();
    return -1;
  }
  std::unique_ptr<common::Input> in = common::Input::Open(argv[1]);
  if (!in) {
    out.Write("Error opening ");
    out.Write(argv[1]);
    out.Put('\n');
    out.Flush();
    return 1;
  }
  symtune::Settings settings{common::LenientInt(argv[2]), argv[3], common::LenientInt(argv[4]),
                             argv[5]};
  int status = symtune::Convert(*in, argv[1], settings, out, common::Complain);
  out.Flush();
  return status;
}
