// ringseq with some of its speed mechanisms turned off, for bench/ringseq to show what each buys:
//   ringseq_tuned OFF arguments...
// OFF names the mechanisms turned off, joined by commas (packed-counts, fixed-k, prefetch,
// huge-pages, and the output's wide-pipe), or is "none". The arguments, output and status are
// those of ringseq.
#include "bench/support/mechanisms.h"
#include "common/program.h"
#include "ringseq/ringseq.h"

namespace {

constexpr bench::Mechanism<ringseq::Tuning> kMechanisms[] = {
    {"packed-counts", &ringseq::Tuning::packed_counts},
    {"fixed-k", &ringseq::Tuning::fixed_k},
    {"prefetch", &ringseq::Tuning::prefetch},
    {"huge-pages", &ringseq::Tuning::huge_pages},
};

int Tuned(common::Arguments args, common::Output& out) {
  ringseq::Tuning tuning;
  if (args.empty() || !bench::TurnOff(args[0], kMechanisms, tuning, out)) {
    out.Write("usage: ringseq_tuned none|MECHANISM[,MECHANISM]... arguments of ringseq\n");
    return 2;
  }
  return ringseq::RunCommandLine(args.subspan(1), out, tuning);
}

}  // namespace

int main(int argc, char** argv) {
  return common::RunProgram(argc, argv, "ringseq_tuned", Tuned);
}
