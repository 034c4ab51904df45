// quadpath2: every walk of n steps between two points of a finite square lattice that never
// undoes the step just taken.
#include <string_view>

#include "paths/paths.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: quadpath2 nc nr x y a b n\n"
    "  Generates paths in a finite square lattice from (x,y) to (a,b).\n"
    "  quadpath2 does not allow the previous step to be retraced.\n"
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
  return paths::Main(argc, argv, kUsage, paths::StepRule::kNonRetracing);
}
