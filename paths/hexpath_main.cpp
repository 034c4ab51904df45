// hexpath: every walk of n steps between two points of a finite triangular lattice, where each
// inner point has six neighbours.
#include "common/program.h"
#include "paths/paths.h"

namespace {

int Hexpath(common::Arguments args, common::Output& out) {
  return paths::RunCommandLine(paths::StepRule::kTriangular, args, out);
}

}  // namespace

int main(int argc, char** argv) {
  return common::RunProgram(argc, argv, "hexpath", Hexpath);
}
