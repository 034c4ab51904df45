// randpick n m: copies a uniformly random subset of m of the first n lines of standard input.
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <string>

#include "common/decimal.h"
#include "common/output.h"
#include "randpick/lines.h"
#include "randpick/sampler.h"

namespace {

void WriteUsage(common::Output& out, const char* name) {
  out.Write("Usage: ");
  out.Write(name);
  out.Write(
      " n m\n"
      "  Prints a random subset of the first n lines read from stdin.\n"
      "  The size of the subset is m. All subsets of size m have the\n"
      "  same probability. Result is printed to stdout.\n"
      "  n = number of lines to read from stdin\n"
      "  m = subset size to sample\n");
}

}  // namespace

int main(int argc, char** argv) {
  const char* name = argc > 0 && argv[0] != nullptr ? argv[0] : "randpick";
  common::SetProgramName(name);
  common::Output out(STDOUT_FILENO);
  if (argc < 3) {
    WriteUsage(out, name);
    out.Flush();
    return -1;
  }
  int32_t n = common::LenientInt(argv[1]);
  int32_t m = common::LenientInt(argv[2]);
  // Whole seconds: two runs in the same second with the same n and m pick the same lines.
  randpick::Sampler sampler(static_cast<uint64_t>(std::time(nullptr)), n, m);
  randpick::Source source(STDIN_FILENO);
  randpick::CopySelected(sampler, source, out);
  source.GiveBackUnread();
  out.Flush();
  // A failed read cut the sample short; saying so beats passing a truncated sample off as whole.
  if (source.ReadError() != 0) {
    common::Complain(std::string("read error: ") + std::strerror(source.ReadError()));
    return 1;
  }
  return 0;
}
