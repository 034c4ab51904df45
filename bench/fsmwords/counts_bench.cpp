// Times fsmwords --count and --sample, and their peak memory:
//  - the target workload: words of 1000 letters on a random automaton of 1e5 states and 1e6
//    transitions, far beyond enumeration, counted and sampled 100 at a time;
//  - against the pipelines they replace, on small automata whose full output is a few MB to
//    about 100 MB: `fsmwords ARGS | wc -l` and `fsmwords ARGS | randpick N 100`, in interleaved
//    pairs (pipeline/ours);
//  - how the count grows with the length n and with the automaton;
//  - what each mechanism of the count buys: the program's benchmark build (fsmwords_switched)
//    with FSMWORDS_WITHOUT naming one mechanism, against fsmwords, in interleaved pairs.
// Every program writes into a pipe that the harness drains and discards. A run that fails or
// outlasts its bound is reported as failing, never folded into a ratio. The automata come from
// make_count_automata.py, seeded, into the work folder.
//   fsmwords_counts_bench <bin folder> <make_count_automata.py> [work folder]
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/harness.h"

#ifndef FSMWORDS_COUNTS_BUILD_DIR
#define FSMWORDS_COUNTS_BUILD_DIR "/tmp"
#endif

namespace {

constexpr int kPairs = 5;
constexpr int kTargetPairs = 3;  // of the mechanisms on the target, whose runs are long
constexpr int kRuns = 5;
// A command is run again only while its runs so far took less than this, so that the slow
// workloads of the target and of the growth fit in a few minutes.
constexpr double kRunBudgetSeconds = 10;
constexpr double kTargetBoundSeconds = 120;
constexpr double kGrowthBoundSeconds = 30;
constexpr double kPipelineBoundSeconds = 60;

// Words from state 0 to any of the states 0 to 9: on these random automata, whose states all
// reach one another, the count is about (transitions per state)^n * 10 / states.
const std::vector<std::string> kStartAndEnds = {"0", "0", "1", "2", "3", "4",
                                                "5", "6", "7", "8", "9"};

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "fsmwords_counts_bench: %s\n", why.c_str());
  std::exit(2);
}

struct Workload {
  std::string automaton;  // its file
  std::string name;       // how the rows call it
  int length = 0;
};

std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

std::string Quoted(const std::string& word) {
  std::string quoted(1, '\'');
  quoted.append(word).push_back('\'');
  return quoted;
}

// A command as the shell reads it, every word quoted.
std::string ShellLine(const std::vector<std::string>& argv) {
  std::string line;
  for (const std::string& word : argv) {
    if (!line.empty()) line.push_back(' ');
    line.append(Quoted(word));
  }
  return line;
}

std::vector<std::string> Arguments(const Workload& w) {
  std::vector<std::string> args = {w.automaton, std::to_string(w.length)};
  args.insert(args.end(), kStartAndEnds.begin(), kStartAndEnds.end());
  return args;
}

std::string Title(const Workload& w) {
  return w.name + " n=" + std::to_string(w.length);
}

std::vector<std::string> Command(const std::string& bin, const Workload& w,
                                 const std::vector<std::string>& options) {
  std::vector<std::string> argv = {bin + "/fsmwords"};
  argv.insert(argv.end(), options.begin(), options.end());
  const std::vector<std::string> args = Arguments(w);
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

std::vector<std::string> CountCommand(const std::string& bin, const Workload& w) {
  return Command(bin, w, {"--count"});
}

std::vector<std::string> SampleCommand(const std::string& bin, const Workload& w) {
  return Command(bin, w, {"--sample=100", "--seed=1"});
}

// The pipeline fails when fsmwords fails, not only when its reader does; a reader may stop
// reading once it has what it needs (randpick at its last pick), so SIGPIPE ends fsmwords well.
std::vector<std::string> Pipeline(const std::string& bin, const Workload& w,
                                  const std::string& reader) {
  const std::string statuses =
      "; s=(\"${PIPESTATUS[@]}\"); "
      "if [ \"${s[0]}\" != 0 ] && [ \"${s[0]}\" != 141 ]; then exit \"${s[0]}\"; fi; "
      "exit \"${s[1]}\"";
  return {"/bin/bash", "-c", ShellLine(Command(bin, w, {})) + " | " + reader + statuses};
}

// Why a run failed, or empty when it ended well.
std::string Failure(const bench::Timing& run, double bound) {
  if (!run.finished) return "over " + std::to_string(static_cast<int>(bound)) + " s";
  if (run.status != 0) return "status " + std::to_string(run.status);
  return "";
}

struct Measured {
  double seconds = 0;   // median
  size_t peak_rss = 0;  // the largest of the runs
  int runs = 0;
  uint64_t bytes = 0;   // the output of the last run
  std::string failure;  // empty when every run ended well
};

Measured MeasureAnew(const std::vector<std::string>& argv, double bound) {
  bench::RunSettings bounded;
  bounded.time_bound = bound;
  std::vector<double> times;
  Measured measured;
  double spent = 0;
  while (measured.runs < kRuns && spent < kRunBudgetSeconds) {
    const bench::Timing run = bench::Run(argv, bounded);
    ++measured.runs;
    measured.failure = Failure(run, bound);
    if (!measured.failure.empty()) return measured;
    times.push_back(run.seconds);
    spent += run.seconds;
    measured.peak_rss = std::max(measured.peak_rss, run.peak_rss);
    measured.bytes = run.bytes;
  }
  measured.seconds = bench::Median(times);
  return measured;
}

// The target's workload returns in the growth tables; it is measured once.
Measured Measure(const std::vector<std::string>& argv, double bound) {
  static std::map<std::vector<std::string>, Measured> measured;
  const auto known = measured.find(argv);
  if (known != measured.end()) return known->second;
  return measured[argv] = MeasureAnew(argv, bound);
}

double MiB(size_t bytes) {
  return static_cast<double>(bytes) / (1 << 20);
}

// The digits of a printed count, without its line feed.
std::string Digits(const Measured& counted) {
  if (!counted.failure.empty()) return "-";
  return std::to_string(counted.bytes > 0 ? counted.bytes - 1 : 0);
}

// "<seconds> <MiB> <runs>", or the failure in their place.
std::string Cells(const Measured& m) {
  char cells[96];
  if (m.failure.empty()) {
    std::snprintf(cells, sizeof cells, "%9.3f %8.1f %4d", m.seconds, MiB(m.peak_rss), m.runs);
  } else {
    std::snprintf(cells, sizeof cells, "%-22s", ("fails: " + m.failure).c_str());
  }
  return cells;
}

void Target(const std::string& bin, const Workload& w) {
  std::printf(
      "Target: count in under 5 s. Median seconds of up to %d runs (fewer past %.0f s), the "
      "largest peak RSS; a run is stopped at %.0f s.\n",
      kRuns, kRunBudgetSeconds, kTargetBoundSeconds);
  std::printf("%-22s %6s | %9s %8s %4s | %9s %8s %4s\n", "workload", "digits", "count s", "MiB",
              "runs", "sample s", "MiB", "runs");
  const Measured counted = Measure(CountCommand(bin, w), kTargetBoundSeconds);
  const Measured sampled = Measure(SampleCommand(bin, w), kTargetBoundSeconds);
  std::printf("%-22s %6s | %s | %s\n", Title(w).c_str(), Digits(counted).c_str(),
              Cells(counted).c_str(), Cells(sampled).c_str());
  std::printf("  (%s, sample: --sample=100 --seed=1)\n\n", Joined(Arguments(w)).c_str());
  std::fflush(stdout);
}

// The first line that a command prints, through the shell.
std::string FirstLine(const std::vector<std::string>& argv) {
  FILE* out = ::popen(ShellLine(argv).c_str(), "r");
  if (out == nullptr) return "";
  char line[4096] = "";
  if (std::fgets(line, sizeof line, out) == nullptr) line[0] = '\0';
  ::pclose(out);
  std::string text = line;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

struct Paired {
  double ours = 0;    // median seconds
  double theirs = 0;  // median seconds
  double ratio = 0;   // median of theirs / ours over the pairs
  std::string failure;
};

// Ours and theirs alternately, so that both meet the same machine load.
Paired Interleaved(const std::vector<std::string>& ours, const std::vector<std::string>& theirs,
                   int pairs = kPairs) {
  bench::RunSettings bounded;
  bounded.time_bound = kPipelineBoundSeconds;
  std::vector<double> our_times;
  std::vector<double> their_times;
  std::vector<double> ratios;
  Paired paired;
  for (int i = 0; i < pairs; ++i) {
    const bench::Timing our_run = bench::Run(ours, bounded);
    const bench::Timing their_run = bench::Run(theirs, bounded);
    const std::string our_failure = Failure(our_run, kPipelineBoundSeconds);
    const std::string their_failure = Failure(their_run, kPipelineBoundSeconds);
    if (!their_failure.empty()) paired.failure = "pipeline " + their_failure;
    if (!our_failure.empty()) paired.failure = "ours " + our_failure;
    if (!paired.failure.empty()) return paired;
    our_times.push_back(our_run.seconds);
    their_times.push_back(their_run.seconds);
    ratios.push_back(their_run.seconds / our_run.seconds);
  }
  paired.ours = bench::Median(our_times);
  paired.theirs = bench::Median(their_times);
  paired.ratio = bench::Median(ratios);
  return paired;
}

void PrintPaired(const Paired& p) {
  if (p.failure.empty()) {
    std::printf(" | %8.1f %8.1f %7.1f", p.ours * 1e3, p.theirs * 1e3, p.ratio);
  } else {
    std::printf(" | %-25s", ("fails: " + p.failure).c_str());
  }
  std::fflush(stdout);
}

void AgainstPipeline(const std::string& bin, const Workload& w) {
  bench::RunSettings counting;
  counting.count_lines = true;
  counting.time_bound = kPipelineBoundSeconds;
  const bench::Timing full = bench::Run(Command(bin, w, {}), counting);
  std::printf("%-22s", Title(w).c_str());
  const std::string failure = Failure(full, kPipelineBoundSeconds);
  if (!failure.empty()) {
    std::printf(" fails: the words, %s\n", failure.c_str());
    return;
  }
  const std::string words = std::to_string(full.lines);
  std::printf(" %9s %7.1f", words.c_str(), MiB(full.bytes));
  const std::string counted = FirstLine(CountCommand(bin, w));
  if (counted != words) {
    std::printf(" | fails: --count prints '%s'\n", counted.c_str());
    return;
  }
  PrintPaired(Interleaved(CountCommand(bin, w), Pipeline(bin, w, "wc -l")));
  const bench::Timing sampled = bench::Run(SampleCommand(bin, w), counting);
  if (sampled.lines != 100) {
    std::printf(" | fails: --sample=100 prints %llu lines\n",
                static_cast<unsigned long long>(sampled.lines));
    return;
  }
  PrintPaired(Interleaved(SampleCommand(bin, w),
                          Pipeline(bin, w, Quoted(bin + "/randpick") + " " + words + " 100")));
  std::printf("\n");
}

void AgainstPipelines(const std::string& bin, const std::vector<Workload>& rows) {
  std::printf(
      "Against the pipelines: medians of %d interleaved pairs in ms, and the median of their "
      "ratios (pipeline/ours); the count checked against the words' lines, the sample for 100 "
      "lines.\n",
      kPairs);
  std::printf("%-22s %9s %7s | %8s %8s %7s | %8s %8s %7s\n", "workload", "words", "MiB", "count",
              "| wc -l", "ratio", "sample", "| rp 100", "ratio");
  for (const Workload& w : rows) AgainstPipeline(bin, w);
  std::printf("\n");
}

void Growth(const std::string& bin, const char* title, const std::vector<Workload>& rows) {
  std::printf("%s Count only; a run is stopped at %.0f s (the target's row is not run again).\n",
              title, kGrowthBoundSeconds);
  std::printf("%-22s %6s | %9s %8s %4s\n", "workload", "digits", "count s", "MiB", "runs");
  for (const Workload& w : rows) {
    const Measured counted = Measure(CountCommand(bin, w), kGrowthBoundSeconds);
    std::printf("%-22s %6s | %s\n", Title(w).c_str(), Digits(counted).c_str(),
                Cells(counted).c_str());
    std::fflush(stdout);
  }
  std::printf("\n");
}

// The mechanisms of the count that the switched build turns off (see fsmwords/counts.h).
const std::vector<std::string> kMechanisms = {"count_meet_in_middle", "count_threads",
                                              "count_prefetch", "count_huge_pages"};

std::vector<std::string> Without(const std::string& bin, const std::string& mechanism,
                                 const Workload& w) {
  std::vector<std::string> argv = {"/usr/bin/env", "FSMWORDS_WITHOUT=" + mechanism,
                                   bin + "/fsmwords_switched", "--count"};
  const std::vector<std::string> args = Arguments(w);
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

void Mechanism(const std::string& bin, const std::string& mechanism, const Workload& w, int pairs) {
  std::printf("%-22s %-22s", Title(w).c_str(), mechanism.c_str());
  const std::string counted = FirstLine(CountCommand(bin, w));
  const std::string without = FirstLine(Without(bin, mechanism, w));
  if (counted.empty() || without != counted) {
    std::printf(" | fails: the counts differ\n");
    return;
  }
  PrintPaired(Interleaved(CountCommand(bin, w), Without(bin, mechanism, w), pairs));
  std::printf("\n");
}

void Mechanisms(const std::string& bin, const Workload& workload, const Workload& target) {
  std::printf(
      "What each mechanism of the count buys: medians of %d interleaved pairs (%d on the target) "
      "in ms, and the median of their ratios (without/with); the counts checked equal.\n",
      kPairs, kTargetPairs);
  std::printf("%-22s %-22s | %8s %8s %7s\n", "workload", "mechanism", "with", "without", "ratio");
  for (const std::string& mechanism : kMechanisms) Mechanism(bin, mechanism, workload, kPairs);
  for (const std::string& mechanism : kMechanisms) {
    Mechanism(bin, mechanism, target, kTargetPairs);
  }
  std::printf("\n");
}

struct Automaton {
  std::string file;
  std::string name;
};

Automaton Written(const std::string& script, const std::string& folder, int states,
                  int transitions) {
  const std::string file =
      FirstLine({"python3", script, folder, std::to_string(states), std::to_string(transitions)});
  if (file.empty() || !std::filesystem::exists(file)) {
    Fail("cannot write the automaton of " + std::to_string(states) + " states");
  }
  return {file, std::to_string(states) + "/" + std::to_string(transitions)};
}

Workload Of(const Automaton& automaton, int length) {
  return {automaton.file, automaton.name, length};
}

// The given work folder, or a fresh one under the build folder, removed at the end.
std::string WorkFolder(int argc, char** argv, bool* temporary) {
  *temporary = argc < 4;
  if (!*temporary) {
    std::filesystem::create_directories(argv[3]);
    return argv[3];
  }
  std::string pattern = FSMWORDS_COUNTS_BUILD_DIR "/fsmwords-counts-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) Fail("cannot make a work folder");
  return pattern;
}

}  // namespace

int main(int argc, char** argv) {
  const bool short_run = bench::TakeFlag(argc, argv, "--short");  // the target alone
  if (argc < 3) {
    std::fputs("usage: fsmwords_counts_bench <bin folder> <make_count_automata.py> [work folder]\n",
               stderr);
    return 2;
  }
  const std::string bin = argv[1];
  const std::string script = argv[2];
  bool temporary = false;
  const std::string folder = WorkFolder(argc, argv, &temporary);
  const Automaton big = Written(script, folder, 100000, 1000000);
  const Automaton medium = Written(script, folder, 10000, 100000);
  const Automaton small = Written(script, folder, 1000, 10000);
  const Automaton narrow = Written(script, folder, 100, 300);
  std::printf(
      "fsmwords --count and --sample=100 --seed=1 on seeded random automata (states/transitions), "
      "words from state 0 to any of 0-9, into a pipe.\n\n");
  Target(bin, Of(big, 1000));
  if (short_run) {
    if (temporary) std::filesystem::remove_all(folder);
    return 0;
  }
  AgainstPipelines(bin, {Of(narrow, 14), Of(small, 8), Of(narrow, 16), Of(small, 9)});
  Growth(bin, "Growth with the length n.",
         {Of(big, 10), Of(big, 100), Of(big, 1000), Of(big, 10000)});
  Growth(bin, "Growth with the automaton, 10 transitions per state, n = 1000.",
         {Of(small, 1000), Of(medium, 1000), Of(big, 1000)});
  Mechanisms(bin, Of(medium, 1000), Of(big, 1000));
  if (temporary) std::filesystem::remove_all(folder);
  return 0;
}
