// The floor of any program that prints a given number of bytes: writing them, and nothing else,
// in pipe-sized blocks, as the programs' output writer does.
//   bench_floor bytes
#include <unistd.h>

#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  unsigned long long left = std::strtoull(argv[1], nullptr, 10);
  std::vector<char> block(size_t{1} << 16, 'r');
  while (left > 0) {
    size_t part = left < block.size() ? static_cast<size_t>(left) : block.size();
    ssize_t written = ::write(1, block.data(), part);
    if (written <= 0) return 1;
    left -= static_cast<unsigned long long>(written);
  }
  return 0;
}
