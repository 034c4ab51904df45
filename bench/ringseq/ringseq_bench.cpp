// Times ringseq against the necklace-prefix generator, both writing into a pipe that this driver
// drains, as the median of interleaved pairs; measures ringseq's peak memory against the length
// of its line; and shows what each speed mechanism buys: the time without it over the time with
// it, again as the median of interleaved pairs.
//
//   ringseq_bench BIN [--pairs N] [--no-mechanisms] [--only K N] [--before OLD]
//                 [--mechanism NAME] [--no-necklaces]
//
// BIN holds ringseq, fkm_debruijn and ringseq_tuned (ringseq with mechanisms turned off). With
// --before, OLD/ringseq (an earlier build) is timed against BIN/ringseq too, so that a change can
// be seen not to slow the program down. --mechanism measures one mechanism alone, and
// --no-necklaces leaves out the comparison with the necklace-prefix generator.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/harness.h"
#include "bench/support/mechanisms.h"

namespace {

struct Workload {
  int k;
  int n;
  const char* what;
  bool target;  // ringseq must stay within 3x of the necklace-prefix generator
};

const Workload kWorkloads[] = {
    {2, 26, "two symbols, 64 Mi: the counts fit the cache", true},
    {3, 16, "three symbols, 43 M", true},
    {2, 22, "two symbols, 4 Mi: everything fits the cache", false},
    {4, 13, "four symbols, 64 Mi", false},
    {10, 7, "ten symbols (4-bit counts), 10 M", false},
    {2, 30, "two symbols, the longest line: 1 Gi", false},
    {3, 19, "three symbols, 1.1 G", false},
    {4, 15, "four symbols, 1 Gi", false},
    {15, 7, "fifteen symbols, 171 M", false},
    {200, 4, "200 symbols (byte counts), 1.6 G", false},
    {300, 3, "300 symbols (16-bit symbols), 27 M", false},
};

const std::vector<std::string> kMechanisms = {"packed-counts", "fixed-k", "prefetch", "huge-pages"};

int64_t Power(int64_t base, int exponent) {
  int64_t power = 1;
  for (int i = 0; i < exponent; ++i) power *= base;
  return power;
}

// A row's label: the command and what the workload is.
std::string Label(const Workload& w) {
  char label[96];
  std::snprintf(label, sizeof label, "ringseq %3d %2d 0  %s", w.k, w.n, w.what);
  return label;
}

// One timed run; a failed run ends the benchmark, since its figures would mean nothing.
bench::Timing Timed(const std::vector<std::string>& argv) {
  bench::Timing timing = bench::Run(argv);
  if (timing.status != 0) {
    std::fprintf(stderr, "ringseq_bench: %s failed with status %d: %s\n", argv[0].c_str(),
                 timing.status, timing.err.c_str());
    std::exit(1);
  }
  return timing;
}

// The seconds of one timed run of ringseq k n 0 from bin, keeping the highest peak in peak.
double TimedRingseq(const std::string& bin, const Workload& w, size_t& peak) {
  const bench::Timing t = Timed({bin + "/ringseq", std::to_string(w.k), std::to_string(w.n), "0"});
  peak = std::max(peak, t.peak_rss);
  return t.seconds;
}

bool CompareWithNecklaces(const std::string& bin, const Workload& w, int pairs) {
  size_t peak = 0;
  const bench::Comparison c = bench::MedianOfPairs(
      [&] { return TimedRingseq(bin, w, peak); },
      [&] {
        return Timed({bin + "/fkm_debruijn", std::to_string(w.k), std::to_string(w.n)}).seconds;
      },
      pairs);
  const double length = static_cast<double>(Power(w.k, w.n));
  const bool met = !w.target || c.ratio <= 3.0;
  std::printf("  %-64s %8.3f s %8.3f s %6.2fx %8.1f MiB %6.3f x k^n%s\n", Label(w).c_str(), c.ours,
              c.theirs, c.ratio, static_cast<double>(peak) / 1048576.0,
              static_cast<double>(peak) / length,
              w.target ? (met ? "  (target <= 3x: met)" : "  (target <= 3x: MISSED)") : "");
  std::fflush(stdout);
  return met;
}

// The earlier build's time over this one's, and both peaks, on the same workload.
void CompareWithBefore(const std::string& bin, const std::string& before, const Workload& w,
                       int pairs) {
  size_t peak_now = 0;
  size_t peak_before = 0;
  const bench::Comparison c =
      bench::MedianOfPairs([&] { return TimedRingseq(before, w, peak_before); },
                           [&] { return TimedRingseq(bin, w, peak_now); }, pairs);
  std::printf("  %-64s %8.3f s %8.3f s %6.2fx %8.1f MiB %8.1f MiB\n", Label(w).c_str(), c.ours,
              c.theirs, c.ratio, static_cast<double>(peak_before) / 1048576.0,
              static_cast<double>(peak_now) / 1048576.0);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const bool short_run = bench::TakeFlag(argc, argv, "--short");  // the target rows alone
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: %s BIN [--pairs N] [--no-mechanisms] [--only K N] [--before OLD] "
                 "[--mechanism NAME] [--no-necklaces]\n",
                 argv[0]);
    return 2;
  }
  const std::string bin = argv[1];
  int pairs = 5;
  bool mechanisms = true;
  int only_k = 0;
  int only_n = 0;
  std::string before;
  std::string only_mechanism;
  bool necklaces = true;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--pairs") == 0 && i + 1 < argc) pairs = std::atoi(argv[++i]);
    if (std::strcmp(argv[i], "--no-mechanisms") == 0) mechanisms = false;
    if (std::strcmp(argv[i], "--before") == 0 && i + 1 < argc) before = argv[++i];
    if (std::strcmp(argv[i], "--mechanism") == 0 && i + 1 < argc) only_mechanism = argv[++i];
    if (std::strcmp(argv[i], "--no-necklaces") == 0) necklaces = false;
    if (std::strcmp(argv[i], "--only") == 0 && i + 2 < argc) {
      only_k = std::atoi(argv[++i]);
      only_n = std::atoi(argv[++i]);
    }
  }
  std::vector<Workload> workloads;
  if (short_run) {
    pairs = 3;
    mechanisms = false;
  }
  for (const Workload& w : kWorkloads) {
    if (short_run && !w.target) continue;
    if (only_k == 0 || (w.k == only_k && w.n == only_n)) workloads.push_back(w);
  }

  bool all_met = true;
  if (necklaces) {
    std::printf(
        "ringseq against the necklace-prefix generator, into a pipe, median of %d interleaved "
        "pairs;\n  ratio: ringseq's time over the generator's (above 1, ringseq is the slower)\n"
        "  %-64s %10s %10s %7s %12s %13s\n",
        pairs, "workload", "ringseq", "necklaces", "ratio", "peak RSS", "");
    for (const Workload& w : workloads) all_met = CompareWithNecklaces(bin, w, pairs) && all_met;
  }

  if (!before.empty()) {
    std::printf(
        "\nThe earlier build against this one, into a pipe, median of %d interleaved pairs;\n"
        "  ratio: the earlier build's time over this one's (above 1, this one is the faster)\n"
        "  %-64s %10s %10s %7s %12s %12s\n",
        pairs, "workload", "before", "now", "ratio", "peak before", "peak now");
    for (const Workload& w : workloads) CompareWithBefore(bin, before, w, pairs);
  }

  if (mechanisms) {
    std::vector<bench::BuysRow> rows;
    for (const Workload& w : workloads) {
      rows.push_back({Label(w), {std::to_string(w.k), std::to_string(w.n), "0"}});
    }
    std::vector<std::string> measured;
    for (const std::string& m : kMechanisms) {
      if (only_mechanism.empty() || m == only_mechanism) measured.push_back(m);
    }
    bench::PrintBuys([](const std::vector<std::string>& argv) { return Timed(argv).seconds; },
                     bin + "/ringseq_tuned", measured, rows, pairs);
  }
  std::printf(all_met ? "\nAll targets met.\n" : "\nSome target MISSED.\n");
  return 0;
}
