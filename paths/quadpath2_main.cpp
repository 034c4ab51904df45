// quadpath2: every walk of n steps between two points of a finite square lattice that never
// undoes the step just taken.
#include "common/program.h"
#include "paths/paths.h"

namespace {

int Quadpath2(common::Arguments args, common::Output& out) {
  return paths::RunCommandLine(paths::StepRule::kNonRetracing, args, out);
}

}  // namespace

int main(int argc, char** argv) {
  return common::RunProgram(argc, argv, "quadpath2", Quadpath2);
}
