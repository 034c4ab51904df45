// quadpath: every walk of n steps between two points of a finite square lattice.
#include "common/program.h"
#include "paths/paths.h"

namespace {

int Quadpath(common::Arguments args, common::Output& out) {
  return paths::RunCommandLine(paths::StepRule::kSquare, args, out);
}

}  // namespace

int main(int argc, char** argv) {
  return common::RunProgram(argc, argv, "quadpath", Quadpath);
}
