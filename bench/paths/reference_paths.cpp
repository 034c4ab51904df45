// The plain way to enumerate lattice walks, for comparison: the unpruned recursion over every
// walk that stays on the lattice (tests/paths/plain_paths.h), one stdio call per printed walk.
//   paths_reference quadpath|hexpath|quadpath2 nc nr x y a b n
// Arguments are taken as given (no checks); n must be 0 to 128. Stopped by SIGTERM, it reports
// on standard error how many calls it had made, so that its whole time can be estimated.
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/paths/plain_paths.h"

namespace {

volatile uint64_t* calls;  // of the search running

// On SIGTERM: writes the calls made so far and ends.
void ReportCalls(int) {
  char text[32];
  char* end = text + sizeof text;
  char* start = end;
  *--start = '\n';
  uint64_t value = *calls;
  do {
    *--start = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  ssize_t ignored = write(2, start, static_cast<size_t>(end - start));
  (void)ignored;
  _exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 9) {
    std::fputs("usage: paths_reference quadpath|hexpath|quadpath2 nc nr x y a b n\n", stderr);
    return 2;
  }
  const plain_paths::Rule rule = std::strcmp(argv[1], "hexpath") == 0 ? plain_paths::kTriangular
                                 : std::strcmp(argv[1], "quadpath2") == 0
                                     ? plain_paths::kNonRetracing
                                     : plain_paths::kSquare;
  const int64_t a = std::atoi(argv[6]);
  const int64_t b = std::atoi(argv[7]);
  const int32_t n = std::atoi(argv[8]);
  if (n < 0 || n > 128) return 2;
  auto search = plain_paths::SearchOf(rule, std::atoi(argv[2]), std::atoi(argv[3]), n,
                                      [&](const char* letters, int64_t column, int64_t row) {
                                        if (column == a && row == b) std::puts(letters);
                                      });
  calls = &search.calls;
  std::signal(SIGTERM, ReportCalls);
  search.From(std::atoi(argv[4]), std::atoi(argv[5]));
  return 0;
}
