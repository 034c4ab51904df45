// fsmwords with some of its speed mechanisms turned off, for bench/fsmwords to show what each
// buys:
//   fsmwords_tuned OFF [options] file.aut2 n s e1 [e2 ...]
// OFF names the mechanisms turned off (fsmwords/tuning.h, and the output's wide-pipe), joined
// by commas, or is "none". Output and status are those of fsmwords.
#include "bench/support/mechanisms.h"
#include "common/program.h"
#include "fsmwords/run.h"
#include "fsmwords/tuning.h"

namespace {

constexpr bench::Mechanism<fsmwords::Tuning> kMechanisms[] = {
    {"dead-ends", &fsmwords::Tuning::dead_ends},
    {"dead-ends-where-met-twice", &fsmwords::Tuning::dead_ends_where_met_twice},
    {"suffix-blocks", &fsmwords::Tuning::suffix_blocks},
    {"forward-reach", &fsmwords::Tuning::forward_reach},
    {"piece-copies", &fsmwords::Tuning::piece_copies},
    {"meet-in-middle", &fsmwords::Tuning::meet_in_middle},
    {"same-sources", &fsmwords::Tuning::same_sources},
    {"prefetch", &fsmwords::Tuning::prefetch},
    {"huge-pages", &fsmwords::Tuning::huge_pages},
    {"threads", &fsmwords::Tuning::threads},
    {"remapped-growth", &fsmwords::Tuning::remapped_growth},
};

int Tuned(common::Arguments args, common::Output& out) {
  fsmwords::Tuning tuning;
  if (args.empty() || !bench::TurnOff(args[0], kMechanisms, tuning, out)) {
    out.Write(
        "usage: fsmwords_tuned none|MECHANISM[,MECHANISM]... [options] file.aut2 n s e1 ...\n");
    return 2;
  }
  return fsmwords::RunCommandLine(args.subspan(1), out, tuning);
}

}  // namespace

int main(int argc, char** argv) {
  return common::RunProgram(argc, argv, "fsmwords", Tuned);
}
