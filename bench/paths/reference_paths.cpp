// The plain way to enumerate lattice walks, for comparison: unpruned recursion over every walk
// that stays on the lattice, one stdio call per printed walk.
//   paths_reference quadpath|hexpath|quadpath2 nc nr x y a b n
// Arguments are taken as given (no checks); n must be 0 to 128. Stopped by SIGTERM, it reports
// on standard error how many calls it had made, so that its whole time can be estimated.
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int walklen;              // n: the number of steps of every printed walk
int a;                    // target column
int nc;                   // highest column index
int b;                    // target row
int nr;                   // highest row index
int rule;                 // 0 square, 1 triangular, 2 square without retracing
char walkstr[129];        // the walk so far, zero at walklen
volatile uint64_t calls;  // walk calls so far

// On SIGTERM: writes the calls made so far and ends.
void ReportCalls(int) {
  char text[32];
  char* end = text + sizeof text;
  char* start = end;
  *--start = '\n';
  uint64_t value = calls;
  do {
    *--start = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  ssize_t ignored = write(2, start, static_cast<size_t>(end - start));
  (void)ignored;
  _exit(0);
}

void walk(int column, int row, int steps) {
  calls = calls + 1;
  if (steps == walklen && column == a && row == b) {
    std::puts(walkstr);
    return;
  }
  if (steps >= walklen) return;
  char previous = steps > 0 ? walkstr[steps - 1] : 0;
  bool free = rule != 2;
  if (column < nc && (free || previous != 'l')) {
    walkstr[steps] = 'r';
    walk(column + 1, row, steps + 1);
  }
  if (column > 0 && (free || previous != 'r')) {
    walkstr[steps] = 'l';
    walk(column - 1, row, steps + 1);
  }
  if (row < nr && (free || previous != 'd')) {
    walkstr[steps] = 'u';
    walk(column, row + 1, steps + 1);
  }
  if (row > 0 && (free || previous != 'u')) {
    walkstr[steps] = 'd';
    walk(column, row - 1, steps + 1);
  }
  if (rule == 1 && row < nr && column < nc) {
    walkstr[steps] = 'v';
    walk(column + 1, row + 1, steps + 1);
  }
  if (rule == 1 && row > 0 && column > 0) {
    walkstr[steps] = 'e';
    walk(column - 1, row - 1, steps + 1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 9) {
    std::fputs("usage: paths_reference quadpath|hexpath|quadpath2 nc nr x y a b n\n", stderr);
    return 2;
  }
  rule = std::strcmp(argv[1], "hexpath") == 0 ? 1 : std::strcmp(argv[1], "quadpath2") == 0 ? 2 : 0;
  nc = std::atoi(argv[2]) - 1;
  nr = std::atoi(argv[3]) - 1;
  a = std::atoi(argv[6]);
  b = std::atoi(argv[7]);
  walklen = std::atoi(argv[8]);
  if (walklen < 0 || walklen > 128) return 2;
  std::signal(SIGTERM, ReportCalls);
  walk(std::atoi(argv[4]), std::atoi(argv[5]), 0);
  return 0;
}
