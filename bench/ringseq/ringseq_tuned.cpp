// ringseq with some of its speed mechanisms turned off, for bench/ringseq to show what each buys:
//   ringseq_tuned OFF k n v
// OFF names the mechanisms turned off, joined by commas (packed-counts, fixed-k, prefetch,
// huge-pages, and the output's wide-pipe), or is "none". Output and status are those of ringseq.
#include "bench/support/mechanisms.h"
#include "common/decimal.h"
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
  if (args.size() < 4 || !bench::TurnOff(args[0], kMechanisms, tuning, out)) {
    out.Write("usage: ringseq_tuned none|MECHANISM[,MECHANISM]... k n v\n");
    return 2;
  }
  const common::Refusal refusal =
      ringseq::Generate(common::LenientInt(args[1]), common::LenientInt(args[2]),
                        common::LenientInt(args[3]), out, tuning);
  if (!refusal) return 0;
  common::Complain(refusal.reason());
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  return common::RunProgram(argc, argv, "ringseq_tuned", Tuned);
}
