// The floor of any program that prints a given number of bytes: writing them, and nothing else,
// in blocks of the given size (1 MiB unless told otherwise).
//   paths_floor bytes [block]
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  unsigned long long left = std::strtoull(argv[1], nullptr, 10);
  size_t size = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : size_t{1} << 20;
  if (size == 0) return 2;
  std::vector<char> block(size, 'r');
  while (left > 0) {
    size_t part = left < block.size() ? static_cast<size_t>(left) : block.size();
    ssize_t written = ::write(1, block.data(), part);
    if (written <= 0) return 1;
    left -= static_cast<unsigned long long>(written);
  }
  return 0;
}
