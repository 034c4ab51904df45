// quadpath2: every walk of n steps between two points of a finite square lattice that never
// undoes the step just taken.
#include <string_view>

#include "common/program.h"
#include "paths/paths.h"

namespace {

// The program's own lines of the usage text, after the line with its name.
constexpr std::string_view kDescription =
    "  Generates paths in a finite square lattice from (x,y) to (a,b).\n"
    "  quadpath2 does not allow the previous step to be retraced.\n";

int Quadpath2(common::Arguments args, common::Output& out) {
  return paths::RunCommandLine("quadpath2", kDescription, paths::StepRule::kNonRetracing, args,
                               out);
}

}  // namespace

int main(int argc, char** argv) {
  return common::RunProgram(argc, argv, "quadpath2", Quadpath2);
}
