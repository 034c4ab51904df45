// randpick with some of its speed mechanisms turned off, for bench/randpick to show what each
// buys:
//   randpick_tuned OFF n m
// OFF names the mechanisms turned off, joined by commas (count-newlines, tuned-count,
// page-aligned), or is "none". Output and status are those of randpick.
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <string_view>

#include "common/decimal.h"
#include "common/program.h"
#include "randpick/lines.h"

namespace {

// Turns off the mechanisms named in list; false when a name is none of them.
bool TurnOff(std::string_view list, randpick::Tuning& tuning) {
  struct Named {
    std::string_view name;
    bool randpick::Tuning::*on;
  };
  constexpr Named kMechanisms[] = {
      {"count-newlines", &randpick::Tuning::count_newlines},
      {"tuned-count", &randpick::Tuning::tuned_count},
      {"page-aligned", &randpick::Tuning::page_aligned},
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
  randpick::Tuning tuning;
  if (args.size() < 3 || !TurnOff(args[0], tuning)) {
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
