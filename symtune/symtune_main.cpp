// symtune file.str inst key tempo unit: a symbol-string file becomes one ABC tune.
#include "common/program.h"
#include "symtune/symtune.h"

namespace {

int Symtune(common::Arguments args, common::Output& out) {
  return symtune::RunCommandLine(args, out);
}

}  // namespace

int main(int argc, char** argv) {
  return common::RunProgram(argc, argv, "symtune", Symtune);
}
