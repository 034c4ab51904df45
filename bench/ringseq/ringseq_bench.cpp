// Times ringseq against the necklace-prefix generator side by side, and measures ringseq's peak
// memory against the length of its line.
//
// ringseq_bench RINGSEQ FKM [--reps N] [--no-memory]
//
// Each timed case runs the two programs in turn, N times each (7 by default), both writing to
// /dev/null, and compares their fastest wall times: the machine is shared, and the fastest run is
// the one least disturbed. The memory cases run ringseq once each and read its peak resident set
// from the kernel's account of the finished child.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Outcome {
  double seconds = 0;
  int64_t peak_bytes = 0;
  bool ok = false;
};

// Runs a program with its output to /dev/null and reports its wall time and peak memory.
Outcome RunOnce(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    const int sink = open("/dev/null", O_WRONLY);
    dup2(sink, 1);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  Outcome outcome;
  if (child < 0 || wait4(child, &status, 0, &usage) != child) return outcome;
  outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  outcome.peak_bytes = int64_t{usage.ru_maxrss} * 1024;
  outcome.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return outcome;
}

int64_t Power(int64_t base, int exponent) {
  int64_t power = 1;
  for (int i = 0; i < exponent; ++i) power *= base;
  return power;
}

struct Timed {
  int k;
  int n;
  bool target;  // whether the 3x target applies
};

bool TimeCase(const std::string& ringseq, const std::string& fkm, const Timed& c, int reps) {
  const std::string k = std::to_string(c.k);
  const std::string n = std::to_string(c.n);
  double best_ringseq = 1e30;
  double best_fkm = 1e30;
  for (int rep = 0; rep < reps; ++rep) {
    const Outcome ours = RunOnce({ringseq, k, n, "0"});
    const Outcome theirs = RunOnce({fkm, k, n});
    if (!ours.ok || !theirs.ok) {
      std::printf("ringseq %s %s 0: a run failed\n", k.c_str(), n.c_str());
      return false;
    }
    best_ringseq = std::min(best_ringseq, ours.seconds);
    best_fkm = std::min(best_fkm, theirs.seconds);
  }
  const double ratio = best_ringseq / best_fkm;
  const bool met = !c.target || ratio <= 3.0;
  std::printf("ringseq %2d %2d 0  %12lld symbols  ringseq %7.3f s  fkm %7.3f s  ratio %5.2f%s\n",
              c.k, c.n, static_cast<long long>(Power(c.k, c.n)), best_ringseq, best_fkm, ratio,
              c.target ? (met ? "  (target <= 3: met)" : "  (target <= 3: MISSED)") : "");
  return met;
}

bool MeasureMemory(const std::string& ringseq, int k, int n) {
  const Outcome outcome = RunOnce({ringseq, std::to_string(k), std::to_string(n), "0"});
  if (!outcome.ok) {
    std::printf("ringseq %d %d 0: the run failed\n", k, n);
    return false;
  }
  const int64_t length = Power(k, n);
  const int64_t limit = length + length / 2 + (int64_t{16} << 20);
  const bool met = outcome.peak_bytes <= limit;
  std::printf(
      "ringseq %3d %2d 0  %12lld symbols  peak %6.1f MiB = %.3f x k^n  (limit 1.5 x k^n + 16 MiB "
      "= %.1f MiB: %s)  %.1f s\n",
      k, n, static_cast<long long>(length), outcome.peak_bytes / 1048576.0,
      static_cast<double>(outcome.peak_bytes) / static_cast<double>(length), limit / 1048576.0,
      met ? "met" : "MISSED", outcome.seconds);
  return met;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s RINGSEQ FKM [--reps N] [--no-memory]\n", argv[0]);
    return 2;
  }
  const std::string ringseq = argv[1];
  const std::string fkm = argv[2];
  int reps = 7;
  bool memory = true;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--reps") == 0 && i + 1 < argc) reps = std::atoi(argv[++i]);
    if (std::strcmp(argv[i], "--no-memory") == 0) memory = false;
  }
  bool all_met = true;
  std::printf("Time, fastest of %d runs each, output to /dev/null:\n", reps);
  for (const Timed& c : {Timed{2, 26, true}, Timed{3, 16, true}, Timed{2, 22, false},
                         Timed{4, 13, false}, Timed{10, 7, false}}) {
    all_met = TimeCase(ringseq, fkm, c, reps) && all_met;
  }
  if (memory) {
    std::printf("Peak memory (resident set), one run each:\n");
    for (const auto& [k, n] : {std::pair{2, 30}, std::pair{3, 19}, std::pair{4, 15},
                               std::pair{15, 7}, std::pair{200, 4}}) {
      all_met = MeasureMemory(ringseq, k, n) && all_met;
    }
  }
  std::printf(all_met ? "All targets met.\n" : "Some target MISSED.\n");
  return 0;
}
