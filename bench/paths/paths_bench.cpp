// Times the path programs side by side, in interleaved pairs, and prints medians and the median
// of the pairs' ratios:
//  - against the floor (bench_floor writing the same number of bytes), where output dominates;
//  - against the plain walk (paths_reference), where dead ends dominate. A run of it that would
//    take too long is stopped at a time bound, and its whole time is estimated from the number
//    of calls the unpruned search makes (counted here, walk by walk length) at the time a call
//    takes in a run of the same program that finishes;
//  - against a build given as a second folder (before/ours), when one is;
//  - against themselves with each speed mechanism turned off (paths_tuned): off/on is what the
//    mechanism buys.
// Every program writes into a pipe that the harness drains and discards.
//   paths_bench <folder of the built programs> [<folder of another build's programs>]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench/support/harness.h"
#include "bench/support/mechanisms.h"

namespace {

constexpr int kPairs = 7;
constexpr int kMechanismPairs = 5;
constexpr double kReferenceBound = 10;  // seconds the reference may run before it is stopped

// The calls of the unpruned search: one per walk of 0 to n steps from (x, y) that stays on the
// lattice, counted by length over (point, previous step) states.
double UnprunedCalls(const std::string& program, int columns, int rows, int x, int y, int n) {
  struct Move {
    int dx, dy, undoes;
  };
  std::vector<Move> moves = {{1, 0, 1}, {-1, 0, 0}, {0, 1, 3}, {0, -1, 2}};
  if (program == "hexpath") moves.insert(moves.end(), {{1, 1, 5}, {-1, -1, 4}});
  const bool no_retrace = program == "quadpath2";
  const size_t kinds = moves.size() + 1;  // the previous step, or none
  auto index = [&](int column, int row, size_t previous) {
    return (static_cast<size_t>(row) * static_cast<size_t>(columns) + static_cast<size_t>(column)) *
               kinds +
           previous;
  };
  std::vector<double> count(static_cast<size_t>(columns) * static_cast<size_t>(rows) * kinds);
  count[index(x, y, moves.size())] = 1;
  double calls = 1;
  for (int length = 1; length <= n; ++length) {
    std::vector<double> next(count.size());
    for (int row = 0; row < rows; ++row) {
      for (int column = 0; column < columns; ++column) {
        for (size_t previous = 0; previous < kinds; ++previous) {
          const double walks = count[index(column, row, previous)];
          if (walks == 0) continue;
          for (size_t m = 0; m < moves.size(); ++m) {
            const int to_column = column + moves[m].dx;
            const int to_row = row + moves[m].dy;
            if (to_column < 0 || to_column >= columns || to_row < 0 || to_row >= rows) continue;
            if (no_retrace && previous < moves.size() &&
                static_cast<size_t>(moves[m].undoes) == previous)
              continue;
            next[index(to_column, to_row, m)] += walks;
            calls += walks;
          }
        }
      }
    }
    count.swap(next);
  }
  return calls;
}

struct Workload {
  std::string program;
  std::vector<int> args;  // nc nr x y a b n
};

std::string Command(const Workload& w) {
  std::string command = w.program;
  for (int arg : w.args) command.append(" ").append(std::to_string(arg));
  return command;
}

std::vector<std::string> Numbers(const Workload& w) {
  std::vector<std::string> numbers;
  for (int arg : w.args) numbers.push_back(std::to_string(arg));
  return numbers;
}

std::vector<std::string> ReferenceCommand(const std::string& bin, const Workload& w) {
  std::vector<std::string> reference = {bin + "/paths_reference", w.program};
  for (const std::string& number : Numbers(w)) reference.push_back(number);
  return reference;
}

double PlainCalls(const Workload& w) {
  return UnprunedCalls(w.program, w.args[0], w.args[1], w.args[2], w.args[3], w.args[6]);
}

// The seconds a call of the plain walk takes, for each program: a run of a few tenths of a second
// on a small lattice, timed three times (the median).
double SecondsPerCall(const std::string& bin, const std::string& program) {
  const Workload w = program == "hexpath"     ? Workload{program, {5, 5, 0, 0, 4, 4, 12}}
                     : program == "quadpath2" ? Workload{program, {6, 6, 0, 0, 5, 5, 20}}
                                              : Workload{program, {5, 5, 0, 0, 4, 4, 16}};
  std::vector<double> seconds;
  for (int run = 0; run < 3; ++run) seconds.push_back(bench::Run(ReferenceCommand(bin, w)).seconds);
  return bench::Median(seconds) / PlainCalls(w);
}

// What a run does, by what it printed: mostly output, a few walks among many dead ends, or none.
const char* Kind(const bench::Timing& counted) {
  if (counted.lines == 0) return "no walk";
  return counted.bytes >= (uint64_t{16} << 20) ? "output" : "few walks";
}

// Times a command; a run that fails or prints other than expected is reported.
double Seconds(const std::vector<std::string>& argv, uint64_t expected_bytes) {
  bench::Timing timing = bench::Run(argv);
  if (timing.status != 0 || timing.bytes != expected_bytes) {
    std::fprintf(stderr, "paths_bench: %s ended with status %d after %llu bytes, not %llu\n",
                 argv[0].c_str(), timing.status, static_cast<unsigned long long>(timing.bytes),
                 static_cast<unsigned long long>(expected_bytes));
  }
  return timing.seconds;
}

}  // namespace

int main(int argc, char** argv) {
  const bool short_run = bench::TakeFlag(argc, argv, "--short");  // the first table alone
  if (argc < 2) {
    std::fputs("usage: paths_bench <folder of the built programs> [<folder of another build>]\n",
               stderr);
    return 2;
  }
  const std::string bin = argv[1];
  const std::string before = argc > 2 ? argv[2] : "";
  const std::vector<Workload> workloads = {
      {"quadpath", {4, 4, 0, 0, 3, 3, 16}},  {"quadpath2", {6, 6, 0, 0, 5, 5, 20}},
      {"hexpath", {6, 6, 0, 0, 5, 5, 12}},   {"quadpath", {12, 12, 0, 0, 11, 11, 24}},
      {"hexpath", {10, 10, 0, 0, 9, 9, 12}}, {"quadpath2", {1000, 1000, 0, 0, 128, 0, 128}},
      {"quadpath", {8, 8, 0, 0, 7, 7, 17}},  {"quadpath", {100, 100, 0, 0, 99, 99, 127}},
  };
  std::printf(
      "Into a pipe that the harness drains. Medians of %d interleaved pairs, and the median of "
      "their ratios; the reference in %d pairs when it takes under 2 s, else one run stopped "
      "after %.0f s (~: estimated).\n",
      kPairs, 3, kReferenceBound);
  std::printf("%-9s %-34s %9s %10s %9s %8s %8s %7s", "kind", "command", "walks", "bytes",
              "ref calls", "ours ms", "floor ms", "/floor");
  if (!before.empty()) std::printf(" %9s %9s", "before ms", "bef/ours");
  std::printf(" %11s %9s\n", "ref ms", "ref/ours");

  std::vector<bench::Timing> counts;
  std::vector<bool> plain_finishes;        // by workload: the plain walk ends within the bound
  std::map<std::string, double> per_call;  // seconds per call of the plain walk, by program
  for (const Workload& w : workloads) {
    std::vector<std::string> ours = {bin + "/" + w.program};
    for (const std::string& number : Numbers(w)) ours.push_back(number);
    const std::vector<std::string> reference = ReferenceCommand(bin, w);
    bench::RunSettings counting;
    counting.count_lines = true;
    const bench::Timing counted = bench::Run(ours, counting);
    counts.push_back(counted);
    const uint64_t bytes = counted.bytes;
    const std::vector<std::string> floor = bench::FloorCommand(bin, bytes);
    const bench::Comparison to_floor = bench::MedianOfPairs(
        [&] { return Seconds(ours, bytes); }, [&] { return Seconds(floor, bytes); }, kPairs);
    std::printf("%-9s %-34s %9llu %10llu %9.2g %8.1f %8.1f %7.2f", Kind(counted),
                Command(w).c_str(), static_cast<unsigned long long>(counted.lines),
                static_cast<unsigned long long>(bytes), PlainCalls(w), to_floor.ours * 1e3,
                to_floor.theirs * 1e3, to_floor.ratio);
    if (!before.empty()) {
      std::vector<std::string> theirs = ours;
      theirs[0] = before + "/" + w.program;
      const bench::Comparison to_before = bench::MedianOfPairs(
          [&] { return Seconds(theirs, bytes); }, [&] { return Seconds(ours, bytes); }, kPairs);
      std::printf(" %9.1f %9.2f", to_before.ours * 1e3, to_before.ratio);
    }

    bench::RunSettings bounded;
    bounded.time_bound = kReferenceBound;
    const bench::Timing first = bench::Run(reference, bounded);
    plain_finishes.push_back(first.finished);
    double reference_seconds = first.seconds;
    double ratio = first.seconds / to_floor.ours;
    if (first.finished && first.seconds < 2) {
      const bench::Comparison to_reference = bench::MedianOfPairs(
          [&] { return Seconds(reference, bytes); }, [&] { return Seconds(ours, bytes); }, 3);
      reference_seconds = to_reference.ours;
      ratio = to_reference.ratio;
    }
    if (!first.finished) {
      if (per_call.count(w.program) == 0) per_call[w.program] = SecondsPerCall(bin, w.program);
      reference_seconds = per_call[w.program] * PlainCalls(w);
      ratio = reference_seconds / to_floor.ours;
    }
    const char* mark = first.finished ? "" : "~";
    char reference_text[32];
    std::snprintf(reference_text, sizeof reference_text, "%s%.3g", mark, reference_seconds * 1e3);
    char ratio_text[32];
    std::snprintf(ratio_text, sizeof ratio_text, "%s%.3g", mark, ratio);
    std::printf(" %11s %9s\n", reference_text, ratio_text);
    std::fflush(stdout);
  }
  std::printf(
      "Targets: output rows /floor <= 1.2; few-walk rows far faster than the reference; no-walk "
      "rows the cost of starting a process.\n\n");
  if (short_run) return 0;

  std::vector<bench::BuysRow> rows;
  for (size_t i = 0; i < workloads.size(); ++i) {
    std::vector<std::string> arguments = {workloads[i].program};
    for (const std::string& number : Numbers(workloads[i])) arguments.push_back(number);
    rows.push_back({std::string(Kind(counts[i])) + " " + Command(workloads[i]), arguments});
  }
  std::printf(
      "Mechanisms: endings, the last steps of walks replayed from the endings cache; pieces, "
      "letters copied into the output in fixed-size pieces; wide-pipe, the pipe widened to two "
      "of the output's blocks.");
  bench::PrintBuys([](const std::vector<std::string>& argv) { return bench::Run(argv).seconds; },
                   bin + "/paths_tuned", {"endings", "pieces", "wide-pipe"}, rows, kMechanismPairs);
  std::printf(
      "\nThe same into /dev/null, where writing costs nearly nothing and the program's own "
      "work shows:");
  bench::PrintBuys(
      [](const std::vector<std::string>& argv) {
        bench::RunSettings null_sink;
        null_sink.sink = bench::Sink::kDevNull;
        return bench::Run(argv, null_sink).seconds;
      },
      bin + "/paths_tuned", {"endings", "pieces"}, rows, kMechanismPairs);
  // Without reach nothing is pruned: only where the plain walk ends within its bound.
  std::vector<bench::BuysRow> feasible;
  for (size_t i = 0; i < workloads.size(); ++i) {
    if (plain_finishes[i]) feasible.push_back(rows[i]);
  }
  std::printf(
      "\nreach, no step entered after which the target is out of reach, on the workloads whose "
      "plain walk ends within %.0f s:",
      kReferenceBound);
  bench::PrintBuys([](const std::vector<std::string>& argv) { return bench::Run(argv).seconds; },
                   bin + "/paths_tuned", {"reach"}, feasible, kMechanismPairs);
  std::printf("A mechanism stays where it buys at least 1.2 on a workload a user would run.\n");
  return 0;
}
