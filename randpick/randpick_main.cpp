// randpick [--seed=S] n m: copies a uniformly random subset of m of the first n lines of standard
// input.
#include <unistd.h>

#include <ctime>
#include <optional>

#include "common/decimal.h"
#include "common/options.h"
#include "common/program.h"
#include "randpick/lines.h"

namespace {

constexpr std::string_view kUsage =
    " n m\n"
    "  Prints a random subset of the first n lines read from stdin.\n"
    "  The size of the subset is m. All subsets of size m have the\n"
    "  same probability. Result is printed to stdout.\n"
    "  n = number of lines to read from stdin\n"
    "  m = subset size to sample\n";

constexpr common::OptionSet kOptions = common::OptionSet::kSeed;

// The usage text, the option's lines after the program's own; returns the usage status.
int WriteUsageText(common::Output& out) {
  common::WriteUsage(out, common::ProgramName(), kUsage);
  out.Write(common::OptionsUsage(kOptions));
  return common::kUsageStatus;
}

int Randpick(common::Arguments args, common::Output& out) {
  common::Options options;
  if (std::optional<int> status = common::TakeOptionsOrEnd(
          args, kOptions, options, out, [](common::Output& o) { WriteUsageText(o); })) {
    return *status;
  }
  if (args.size() < 2) return WriteUsageText(out);
  const int32_t n = common::LenientInt(args[0]);
  const int32_t m = common::LenientInt(args[1]);
  // The seed is the generator's state through common::Draws, the same on every machine. Without
  // one, whole seconds: two runs in the same second with the same n and m pick the same lines.
  const uint64_t seed = options.seed ? *options.seed : static_cast<uint64_t>(std::time(nullptr));
  return randpick::SampleLines(STDIN_FILENO, seed, n, m, out);
}

}  // namespace

int main(int argc, char** argv) {
  return common::RunProgram(argc, argv, "randpick", Randpick);
}
