// quadpath: every walk of n steps between two points of a finite square lattice.
#include <string_view>

#include "paths/paths.h"

namespace {

// The lines before the arguments, which the three programs share.
constexpr std::string_view kUsageHead =
    "Usage: quadpath nc nr x y a b n\n"
    "  Generates paths in a finite square lattice from (x,y) to (a,b).\n";

}  // namespace

int main(int argc, char** argv) {
  return paths::Main(argc, argv, kUsageHead, paths::StepRule::kSquare);
}
