// quadpath: every walk of n steps between two points of a finite square lattice.
#include <string_view>
#include <vector>

#include "common/output.h"
#include "paths/paths.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: quadpath nc nr x y a b n\n"
    "  Generates paths in a finite square lattice from (x,y) to (a,b).\n"
    "  Result is printed to stdout.\n"
    "  nc = number of columns\n"
    "  nr = number of rows\n"
    "  x = 0,1,...,nc-1\n"
    "  y = 0,1,...,nr-1\n"
    "  a = 0,1,...,nc-1\n"
    "  b = 0,1,...,nr-1\n"
    "  n = path length < 128\n";

}  // namespace

int main(int argc, char** argv) {
  common::SetProgramName(argv[0]);
  common::Output out(1);
  // An empty argument vector (argc of 0) has no program name to skip.
  std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  int status = paths::Run(kUsage, paths::StepRule::kSquare, args, out);
  out.Flush();
  return status;
}
