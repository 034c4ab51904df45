// Speed mechanisms in benchmark-only programs, run as `<program>_tuned OFF arguments...`: turning
// some off by name, and the ratio that shows what one buys.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/support/harness.h"
#include "common/output.h"

namespace bench {

// A mechanism that a tuned program can turn off: its name, and the member of the program's
// tuning that says whether it is on.
template <typename Tuning>
struct Mechanism {
  std::string_view name;
  bool Tuning::*on;
};

// The output writer's mechanisms, which every tuned program takes beside its program's own.
inline constexpr Mechanism<common::OutputTuning> kOutputMechanisms[] = {
    {"wide-pipe", &common::OutputTuning::wide_pipe},
};

// Turns off the mechanism called name, if it is one of mechanisms; whether it was.
template <typename Tuning, size_t N>
bool TurnOffNamed(std::string_view name, const Mechanism<Tuning> (&mechanisms)[N], Tuning& tuning) {
  bool known = false;
  for (const Mechanism<Tuning>& mechanism : mechanisms) {
    if (mechanism.name != name) continue;
    tuning.*mechanism.on = false;
    known = true;
  }
  return known;
}

// Turns off the mechanisms named in list, the program's own and its output's: "none", or names
// joined by commas. False when a name is none of them.
template <typename Tuning, size_t N>
bool TurnOff(std::string_view list, const Mechanism<Tuning> (&mechanisms)[N], Tuning& tuning,
             common::Output& out) {
  common::OutputTuning output;
  while (!list.empty() && list != "none") {
    const std::string_view name = list.substr(0, list.find(','));
    list.remove_prefix(std::min(list.size(), name.size() + 1));
    const bool own = TurnOffNamed(name, mechanisms, tuning);
    if (!TurnOffNamed(name, kOutputMechanisms, output) && !own) return false;
  }
  out.Tune(output);
  return true;
}

// What a mechanism buys: the time of `tuned mechanism arguments...` over the time of
// `tuned none arguments...`, the median over interleaved pairs. run times one command.
inline double Buys(const std::function<double(const std::vector<std::string>&)>& run,
                   const std::string& tuned, const std::string& mechanism,
                   const std::vector<std::string>& arguments, int pairs) {
  std::vector<std::string> without = {tuned, mechanism};
  std::vector<std::string> with = {tuned, "none"};
  without.insert(without.end(), arguments.begin(), arguments.end());
  with.insert(with.end(), arguments.begin(), arguments.end());
  return MedianOfPairs([&] { return run(without); }, [&] { return run(with); }, pairs).ratio;
}

// One row of a table of what each mechanism buys: what the workload does, and the tuned program's
// arguments after OFF.
struct BuysRow {
  std::string label;
  std::vector<std::string> arguments;
};

// Prints that table: a heading, then for each row the ratio of Buys for each mechanism, each as
// soon as it is measured.
inline void PrintBuys(const std::function<double(const std::vector<std::string>&)>& run,
                      const std::string& tuned, const std::vector<std::string>& mechanisms,
                      const std::vector<BuysRow>& rows, int pairs) {
  size_t label_width = 0;
  for (const BuysRow& row : rows) label_width = std::max(label_width, row.label.size());
  const int width = static_cast<int>(label_width);
  std::printf(
      "\nWhat each mechanism buys: time without it / time with it, median of %d interleaved "
      "pairs:\n  %-*s",
      pairs, width, "");
  for (const std::string& mechanism : mechanisms) std::printf(" %20s", mechanism.c_str());
  std::printf("\n");
  for (const BuysRow& row : rows) {
    std::printf("  %-*s", width, row.label.c_str());
    for (const std::string& mechanism : mechanisms) {
      std::printf(" %19.2fx", Buys(run, tuned, mechanism, row.arguments, pairs));
      std::fflush(stdout);
    }
    std::printf("\n");
  }
}

}  // namespace bench
