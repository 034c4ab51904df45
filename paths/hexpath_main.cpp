// hexpath: every walk of n steps between two points of a finite triangular lattice, where each
// inner point has six neighbours.
#include <string_view>

#include "common/program.h"
#include "paths/paths.h"

namespace {

// The program's own lines of the usage text, after the line with its name.
constexpr std::string_view kDescription =
    "  Generates paths in a finite triangular lattice from (x,y) to (a,b).\n";

int Hexpath(common::Arguments args, common::Output& out) {
  return paths::RunCommandLine("hexpath", kDescription, paths::StepRule::kTriangular, args, out);
}

}  // namespace

int main(int argc, char** argv) {
  return common::RunProgram(argc, argv, "hexpath", Hexpath);
}
