// The plain way to count lattice walks, for comparison: the layered count a user would write,
// forwards from the start over the points live at each level, GMP integers, one thread, two
// levels kept (tests/paths/plain_paths.h).
//   paths_plain_count quadpath|hexpath|quadpath2 nc nr x y a b n
// Arguments are taken as given (no checks).
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "tests/paths/plain_paths.h"

int main(int argc, char** argv) {
  if (argc < 9) {
    std::cerr << "usage: paths_plain_count quadpath|hexpath|quadpath2 nc nr x y a b n\n";
    return 2;
  }
  const plain_paths::Rule rule = std::strcmp(argv[1], "hexpath") == 0 ? plain_paths::kTriangular
                                 : std::strcmp(argv[1], "quadpath2") == 0
                                     ? plain_paths::kNonRetracing
                                     : plain_paths::kSquare;
  long numbers[7];
  for (int i = 0; i < 7; ++i) numbers[i] = std::atol(argv[2 + i]);
  std::cout << plain_paths::PlainCount(rule, numbers[0], numbers[1], numbers[2], numbers[3],
                                       numbers[4], numbers[5], static_cast<int32_t>(numbers[6]))
            << '\n';
  return 0;
}
