// Times the path programs side by side with the plain reference enumerator and with the floor,
// a program that only writes the same number of bytes. Every program writes into a pipe that
// this driver drains in 1 MiB reads and discards; times are wall-clock, best of several runs.
//   paths_bench <folder of the built programs>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Timing {
  double seconds = 0;
  bool finished = true;  // false when stopped at the time bound
  uint64_t bytes = 0;
  uint64_t lines = 0;
};

// Runs argv with its standard output into a pipe, drained here; stops it after bound seconds.
Timing RunIntoPipe(const std::vector<std::string>& argv, double bound, bool count_lines) {
  int ends[2];
  if (pipe(ends) != 0) std::perror("pipe");
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  Clock::time_point start = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    dup2(ends[1], 1);
    close(ends[0]);
    close(ends[1]);
    execv(args[0], args.data());
    _exit(127);
  }
  close(ends[1]);
  Timing timing;
  std::vector<char> block(size_t{1} << 20);
  Clock::time_point deadline =
      start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(bound));
  for (;;) {
    int wait_ms = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
    pollfd ready{ends[0], POLLIN, 0};
    if (wait_ms <= 0 || poll(&ready, 1, wait_ms) == 0) {
      kill(pid, SIGKILL);
      timing.finished = false;
      break;
    }
    ssize_t got = read(ends[0], block.data(), block.size());
    if (got <= 0) break;
    timing.bytes += static_cast<uint64_t>(got);
    if (count_lines)
      timing.lines += static_cast<uint64_t>(std::count(block.data(), block.data() + got, '\n'));
  }
  close(ends[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  timing.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (timing.finished && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
    std::fprintf(stderr, "paths_bench: %s failed\n", argv[0].c_str());
  }
  return timing;
}

double Best(const std::vector<std::string>& argv, int runs, double bound) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) best = std::min(best, RunIntoPipe(argv, bound, false).seconds);
  return best;
}

struct Workload {
  const char* kind;
  std::string program;
  std::vector<std::string> args;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: paths_bench <folder of the built programs>\n", stderr);
    return 2;
  }
  const std::string bin = std::string(argv[1]) + "/";
  const double bound = 10;  // seconds the reference may run before it is stopped
  const int runs = 5;
  const std::vector<Workload> workloads = {
      {"output", "quadpath", {"4", "4", "0", "0", "3", "3", "16"}},
      {"output", "quadpath2", {"6", "6", "0", "0", "5", "5", "20"}},
      {"output", "hexpath", {"6", "6", "0", "0", "5", "5", "12"}},
      {"dead-end", "hexpath", {"10", "10", "0", "0", "9", "9", "12"}},
      {"dead-end", "quadpath", {"12", "12", "0", "0", "11", "11", "24"}},
      {"none", "quadpath", {"8", "8", "0", "0", "7", "7", "17"}},
      {"none", "quadpath", {"100", "100", "0", "0", "99", "99", "127"}},
  };
  std::printf(
      "Sink: a pipe drained by this driver in 1 MiB reads. Best of %d runs (reference: "
      "best of 3, or 1 run when slow; stopped after %.0f s).\n",
      runs, bound);
  std::printf("%-9s %-38s %10s %11s %9s %9s %7s %10s %9s\n", "kind", "command", "walks", "bytes",
              "ours ms", "floor ms", "/floor", "ref ms", "ref/ours");
  for (const Workload& w : workloads) {
    std::vector<std::string> ours = {bin + w.program};
    ours.insert(ours.end(), w.args.begin(), w.args.end());
    std::vector<std::string> reference = {bin + "paths_reference", w.program};
    reference.insert(reference.end(), w.args.begin(), w.args.end());
    Timing counted = RunIntoPipe(ours, 600, true);
    std::vector<std::string> floor = {bin + "paths_floor", std::to_string(counted.bytes)};

    double ours_seconds = 1e300;
    double floor_seconds = 1e300;
    for (int i = 0; i < runs; ++i) {  // alternate, so that both see the same machine load
      ours_seconds = std::min(ours_seconds, RunIntoPipe(ours, 600, false).seconds);
      floor_seconds = std::min(floor_seconds, RunIntoPipe(floor, 600, false).seconds);
    }
    Timing first = RunIntoPipe(reference, bound, false);
    double reference_seconds = first.seconds;
    if (first.finished && first.seconds < 2) {
      reference_seconds = std::min(reference_seconds, Best(reference, 2, bound));
    }

    std::string command = w.program;
    for (const std::string& arg : w.args) command += " " + arg;
    char reference_text[32];
    std::snprintf(reference_text, sizeof reference_text, "%s%.1f", first.finished ? "" : ">",
                  reference_seconds * 1e3);
    char ratio_text[32];
    std::snprintf(ratio_text, sizeof ratio_text, "%s%.0f", first.finished ? "" : ">",
                  reference_seconds / ours_seconds);
    std::printf("%-9s %-38s %10llu %11llu %9.1f %9.1f %7.2f %10s %9s\n", w.kind, command.c_str(),
                static_cast<unsigned long long>(counted.lines),
                static_cast<unsigned long long>(counted.bytes), ours_seconds * 1e3,
                floor_seconds * 1e3, ours_seconds / floor_seconds, reference_text, ratio_text);
    std::fflush(stdout);
  }
  std::printf(
      "Targets: output-heavy /floor <= 1.5; dead-end ref/ours >= 100; no-output runs "
      "about 1 ms.\n");
  return 0;
}
