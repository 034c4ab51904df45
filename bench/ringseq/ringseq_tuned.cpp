// ringseq with some of its speed mechanisms turned off, for bench/ringseq to show what each buys:
//   ringseq_tuned OFF k n v
// OFF names the mechanisms turned off, joined by commas (packed-counts, fixed-k, prefetch,
// huge-pages), or is "none". Output and status are those of ringseq.
#include <string>
#include <string_view>

#include "common/decimal.h"
#include "common/program.h"
#include "ringseq/ringseq.h"

namespace {

// Turns off the mechanisms named in list; false when a name is none of them.
bool TurnOff(std::string_view list, ringseq::Tuning& tuning) {
  struct Named {
    std::string_view name;
    bool ringseq::Tuning::*on;
  };
  constexpr Named kMechanisms[] = {
      {"packed-counts", &ringseq::Tuning::packed_counts},
      {"prefetch", &ringseq::Tuning::prefetch},
      {"fixed-k", &ringseq::Tuning::fixed_k},
      {"huge-pages", &ringseq::Tuning::huge_pages},
  };
  while (!list.empty() && list != "none") {
    const std::string_view name = list.substr(0, list.find(','));
    list.remove_prefix(std::min(list.size(), name.size() + 1));
    bool known = false;
    for (const Named& mechanism : kMechanisms) {
      if (mechanism.name != name) continue;
      tuning.*mechanism.on = false;
      known = true;
    }
    if (!known) return false;
  }
  return true;
}

int Tuned(common::Arguments args, common::Output& out) {
  ringseq::Tuning tuning;
  if (args.size() < 4 || !TurnOff(args[0], tuning)) {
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
