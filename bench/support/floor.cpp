// The floor of any program that prints a given number of bytes: writing them, and nothing else,
// in blocks of the output's size into a pipe as wide as it asks for, as the programs' output
// writer does.
//   bench_floor bytes
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "common/output.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  unsigned long long left = std::strtoull(argv[1], nullptr, 10);
  std::vector<char> block(common::Output::kCapacity, 'r');
  common::WidenPipe(1);
  while (left > 0) {
    size_t part = left < block.size() ? static_cast<size_t>(left) : block.size();
    ssize_t written = ::write(1, block.data(), part);
    if (written <= 0) return 1;
    left -= static_cast<unsigned long long>(written);
  }
  return 0;
}
