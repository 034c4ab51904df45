// Times randpick side by side with programs that do the least that the same job needs, each pair
// run interleaved (randpick, the other, randpick, the other ...) into a pipe that this driver
// drains, as the median of the pairs' ratios: cat of the whole file when many lines are taken,
// and reading the bytes up to the last selected line (dd in the 128 KiB blocks that randpick
// reads, and head -c) when few are; GNU shuf -n beside them for reference. Then what each speed
// mechanism buys: the time without it over the time with it, again as the median of pairs.
//
//   randpick_bench BIN WORKDIR [--pairs N] [--no-mechanisms] [--before OLD]
//
// BIN holds randpick and randpick_tuned (randpick with mechanisms turned off); the input file
// is written into WORKDIR. The timed randpick runs are seeded, so that how far each reads is
// known; with --before, OLD/randpick (an earlier build) is timed beside BIN/randpick too, both
// seeded by the clock.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/support/harness.h"
#include "bench/support/mechanisms.h"
#include "randpick/sampler.h"

namespace {

constexpr int kLines = 1000000;

// The input: lines of 4 to 60 step letters, like the walks the path programs print.
struct Input {
  std::string path;
  int64_t size = 0;
};

Input MakeInput(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) {
    std::perror(path.c_str());
    std::exit(1);
  }
  Input input{path, 0};
  std::mt19937 generator(7);
  const char letters[] = "rlud";
  std::string line;
  for (int i = 0; i < kLines; ++i) {
    line.assign(4 + generator() % 57, ' ');
    for (char& c : line) c = letters[generator() % 4];
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), file);
    input.size += static_cast<int64_t>(line.size());
  }
  std::fclose(file);
  return input;
}

// The program's path, looked up on PATH as a shell would.
std::string OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "/usr/bin:/bin";
  size_t from = 0;
  while (from <= folders.size()) {
    size_t colon = folders.find(':', from);
    if (colon == std::string::npos) colon = folders.size();
    const std::string candidate = folders.substr(from, colon - from) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    from = colon + 1;
  }
  std::fprintf(stderr, "randpick_bench: %s is not on PATH\n", name.c_str());
  std::exit(1);
}

// One timed run; a failed run ends the benchmark, since its figures would mean nothing.
bench::Timing Timed(const std::vector<std::string>& argv, const Input& input) {
  bench::RunSettings settings;
  settings.input_file = input.path;
  bench::Timing timing = bench::Run(argv, settings);
  if (timing.status != 0) {
    std::fprintf(stderr, "randpick_bench: %s failed with status %d: %s\n", argv[0].c_str(),
                 timing.status, timing.err.c_str());
    std::exit(1);
  }
  return timing;
}

// The seed of every timed randpick run, so that how far it reads is known in advance.
constexpr uint64_t kSeed = 1;

// How far randpick --seed=kSeed n m reads: the end of its last selected line. Nothing is kept in
// memory: a child of this driver starts with the driver's resident memory, and that would count
// into its peak.
int64_t EndOfSelection(const Input& input, int32_t n, int32_t m) {
  randpick::Sampler sampler(kSeed, n, m);
  int64_t last = -1;
  for (int64_t i = sampler.Next(); i != randpick::Sampler::kNone; i = sampler.Next()) last = i;
  std::FILE* file = std::fopen(input.path.c_str(), "r");
  if (file == nullptr) return 0;
  int64_t offset = 0;
  for (int64_t line = 0, c = 0; line <= last && (c = std::getc(file)) != EOF;) {
    ++offset;
    line += c == '\n';
  }
  std::fclose(file);
  return offset;
}

struct Workload {
  int32_t m;         // lines picked out of the first kLines
  const char* what;  // what the run does
};

const Workload kWorkloads[] = {
    {kLines, "copies every line"},
    {kLines / 2, "copies every other line, on average"},
    {10, "copies ten lines, reads to the last of them"},
};

// A reference program for a workload.
struct Reference {
  std::string name;
  std::vector<std::string> command;
  bool target;  // randpick must stay within 1.2x of it
};

// Runs randpick beside a reference, pairs times each, and prints a row.
void Compare(const std::vector<std::string>& ours, const Workload& w, const Reference& reference,
             const Input& input, int pairs) {
  size_t peak = 0;
  const bench::Comparison c = bench::MedianOfPairs(
      [&] {
        const bench::Timing t = Timed(ours, input);
        peak = std::max(peak, t.peak_rss);
        return t.seconds;
      },
      [&] { return Timed(reference.command, input).seconds; }, pairs);
  std::printf(
      "  %-46s %-40s %8.2f ms %8.2f ms %6.2fx %7.0f KiB%s\n", w.what, reference.name.c_str(),
      c.ours * 1e3, c.theirs * 1e3, c.ratio, static_cast<double>(peak) / 1024,
      reference.target ? (c.ratio <= 1.2 ? "  (target <= 1.2x: met)" : "  (target <= 1.2x: MISSED)")
                       : "");
  std::fflush(stdout);
}

const std::vector<std::string> kMechanisms = {"count-newlines", "tuned-count", "whole-runs"};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s BIN WORKDIR [--pairs N] [--no-mechanisms] [--before OLD]\n",
                 argv[0]);
    return 2;
  }
  const std::string bin = argv[1];
  int pairs = 11;
  bool mechanisms = true;
  std::string before;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--pairs") == 0 && i + 1 < argc) pairs = std::atoi(argv[++i]);
    if (std::strcmp(argv[i], "--no-mechanisms") == 0) mechanisms = false;
    if (std::strcmp(argv[i], "--before") == 0 && i + 1 < argc) before = argv[++i];
  }
  const Input input = MakeInput(std::string(argv[2]) + "/randpick-bench-lines.txt");
  const std::string cat = OnPath("cat");
  const std::string dd = OnPath("dd");
  const std::string head = OnPath("head");
  const std::string shuf = OnPath("shuf");
  const std::string n = std::to_string(kLines);

  std::printf(
      "randpick 1000000 m on %d lines of walks (%.1f MB), into a pipe, median of %d interleaved "
      "pairs;\n  ratio: randpick's time over the program beside it (above 1, randpick is the "
      "slower)\n"
      "  %-46s %-40s %11s %11s %7s %11s\n",
      kLines, static_cast<double>(input.size) / 1e6, pairs, "randpick 1000000 m", "beside",
      "randpick", "beside", "ratio", "peak RSS");
  for (const Workload& w : kWorkloads) {
    const std::string m = std::to_string(w.m);
    const int64_t end = EndOfSelection(input, kLines, w.m);
    std::vector<Reference> references;
    if (w.m > 10) {
      // The target holds where randpick copies as much as cat does.
      references.push_back({"cat: copies the whole file", {cat}, w.m == kLines});
    } else {
      // Reading alone: dd writes what it read to /dev/null.
      references.push_back({"dd bs=128K: reads as far, discards it",
                            {dd, "bs=128K", "count=" + std::to_string(end), "iflag=count_bytes",
                             "status=none", "of=/dev/null"},
                            true});
      references.push_back(
          {"head -c: reads as far, writes it", {head, "-c", std::to_string(end)}, false});
    }
    references.push_back({"shuf -n m: a shuffled sample", {shuf, "-n", m}, false});
    if (!before.empty()) {
      references.push_back({"the earlier build's randpick", {before + "/randpick", n, m}, false});
    }
    for (const Reference& reference : references) {
      const bool seeded = reference.command[0] != before + "/randpick";
      const std::vector<std::string> ours =
          seeded
              ? std::vector<std::string>{bin + "/randpick", "--seed=" + std::to_string(kSeed), n, m}
              : std::vector<std::string>{bin + "/randpick", n, m};
      Compare(ours, w, reference, input, pairs);
    }
  }

  if (mechanisms) {
    std::vector<bench::BuysRow> rows;
    for (const Workload& w : kWorkloads) {
      rows.push_back(
          {"randpick 1000000 " + std::to_string(w.m) + ": " + w.what, {n, std::to_string(w.m)}});
    }
    bench::PrintBuys(
        [&](const std::vector<std::string>& argv) { return Timed(argv, input).seconds; },
        bin + "/randpick_tuned", kMechanisms, rows, pairs);
  }
  return 0;
}
