// randpick with some of its speed mechanisms turned off, for bench/randpick to show what each
// buys:
//   randpick_tuned OFF n m
// OFF names the mechanisms turned off, joined by commas (count-newlines, tuned-count,
// whole-runs, and the output's wide-pipe), or is "none". Output and status are those of randpick.
#include <unistd.h>

#include <ctime>

#include "bench/support/mechanisms.h"
#include "common/decimal.h"
#include "common/program.h"
#include "randpick/lines.h"

namespace {

constexpr bench::Mechanism<randpick::Tuning> kMechanisms[] = {
    {"count-newlines", &randpick::Tuning::count_newlines},
    {"tuned-count", &randpick::Tuning::tuned_count},
    {"whole-runs", &randpick::Tuning::whole_runs},
};

int Tuned(common::Arguments args, common::Output& out) {
  randpick::Tuning tuning;
  if (args.size() < 3 || !bench::TurnOff(args[0], kMechanisms, tuning, out)) {
    out.Write("usage: randpick_tuned none|MECHANISM[,MECHANISM]... n m\n");
    return 2;
  }
  const auto seed = static_cast<uint64_t>(std::time(nullptr));
  return randpick::SampleLines(STDIN_FILENO, seed, common::LenientInt(args[1]),
                               common::LenientInt(args[2]), out, tuning);
}

}  // namespace

int main(int argc, char** argv) {
  return common::RunProgram(argc, argv, "randpick_tuned", Tuned);
}
