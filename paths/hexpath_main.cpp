// hexpath: every walk of n steps between two points of a finite triangular lattice, where each
// inner point has six neighbours.
#include <string_view>

#include "paths/paths.h"

namespace {

// The lines before the arguments, which the three programs share.
constexpr std::string_view kUsageHead =
    "Usage: hexpath nc nr x y a b n\n"
    "  Generates paths in a finite triangular lattice from (x,y) to (a,b).\n";

}  // namespace

int main(int argc, char** argv) {
  return paths::Main(argc, argv, kUsageHead, paths::StepRule::kTriangular);
}
