// Times the path programs side by side with the plain reference enumerator and with the floor,
// a program that only writes the same number of bytes (in 1 MiB or 64 KiB blocks, the faster).
// Every program writes into a pipe that this driver drains in 1 MiB reads and discards; times are
// wall-clock, best of several runs. A reference run that would take too long is stopped at a time
// bound; it reports the calls it made by then, and its whole time is estimated from its rate and
// the number of calls that the unpruned search makes (counted here, walk by walk length).
//   paths_bench <folder of the built programs>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Timing {
  double seconds = 0;
  bool finished = true;  // false when stopped at the time bound
  uint64_t bytes = 0;
  uint64_t lines = 0;
  std::string err;  // what the program wrote to standard error
};

void ReadAll(int fd, std::string& text) {
  char chunk[4096];
  ssize_t got;
  while ((got = read(fd, chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<size_t>(got));
}

// Runs argv with its standard output into a pipe, drained here; after bound seconds it is sent
// SIGTERM.
Timing RunIntoPipe(const std::vector<std::string>& argv, double bound, bool count_lines) {
  int out[2];
  int err[2];
  if (pipe(out) != 0 || pipe(err) != 0) std::perror("pipe");
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  Clock::time_point start = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(out[0]);
    close(out[1]);
    close(err[0]);
    close(err[1]);
    execv(args[0], args.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  Timing timing;
  std::vector<char> block(size_t{1} << 20);
  Clock::time_point deadline =
      start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(bound));
  for (;;) {
    int wait_ms = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
    pollfd ready{out[0], POLLIN, 0};
    if (timing.finished && (wait_ms <= 0 || poll(&ready, 1, wait_ms) == 0)) {
      kill(pid, SIGTERM);
      timing.finished = false;
    }
    ssize_t got = read(out[0], block.data(), block.size());
    if (got <= 0) break;
    timing.bytes += static_cast<uint64_t>(got);
    if (count_lines) {
      timing.lines += static_cast<uint64_t>(std::count(block.data(), block.data() + got, '\n'));
    }
  }
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  timing.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  ReadAll(err[0], timing.err);
  close(err[0]);
  if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
    std::fprintf(stderr, "paths_bench: %s failed\n", argv[0].c_str());
  }
  return timing;
}

// The calls of the unpruned search: one per walk of 0 to n steps from (x, y) that stays on the
// lattice, counted by length over (point, previous step) states.
double UnprunedCalls(const std::string& program, int columns, int rows, int x, int y, int n) {
  struct Move {
    int dx, dy, undoes;
  };
  const std::vector<Move> square = {{1, 0, 1}, {-1, 0, 0}, {0, 1, 3}, {0, -1, 2}};
  std::vector<Move> moves = square;
  if (program == "hexpath") moves.insert(moves.end(), {{1, 1, 5}, {-1, -1, 4}});
  bool no_retrace = program == "quadpath2";
  size_t kinds = moves.size() + 1;  // the previous step, or none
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
          double walks = count[index(column, row, previous)];
          if (walks == 0) continue;
          for (size_t m = 0; m < moves.size(); ++m) {
            int to_column = column + moves[m].dx;
            int to_row = row + moves[m].dy;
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
  const char* kind;
  std::string program;
  std::vector<int> args;  // nc nr x y a b n
};

std::string Command(const Workload& w) {
  std::string command = w.program;
  for (int arg : w.args) command.append(" ").append(std::to_string(arg));
  return command;
}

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
      {"output", "quadpath", {4, 4, 0, 0, 3, 3, 16}},
      {"output", "quadpath2", {6, 6, 0, 0, 5, 5, 20}},
      {"output", "hexpath", {6, 6, 0, 0, 5, 5, 12}},
      {"dead-end", "hexpath", {10, 10, 0, 0, 9, 9, 12}},
      {"dead-end", "quadpath", {12, 12, 0, 0, 11, 11, 24}},
      {"none", "quadpath", {8, 8, 0, 0, 7, 7, 17}},
      {"none", "quadpath", {100, 100, 0, 0, 99, 99, 127}},
  };
  std::printf(
      "Sink: a pipe drained by this driver in 1 MiB reads. Best of %d runs; the reference best "
      "of 3 when quick, else one run, stopped after %.0f s (~: estimated).\n",
      runs, bound);
  std::printf("%-9s %-34s %9s %10s %9s %8s %8s %7s %11s %9s\n", "kind", "command", "walks", "bytes",
              "ref calls", "ours ms", "floor ms", "/floor", "ref ms", "ref/ours");
  for (const Workload& w : workloads) {
    std::vector<std::string> ours = {bin + w.program};
    std::vector<std::string> reference = {bin + "paths_reference", w.program};
    for (int arg : w.args) {
      ours.push_back(std::to_string(arg));
      reference.push_back(std::to_string(arg));
    }
    Timing counted = RunIntoPipe(ours, 600, true);
    // The floor writes in 1 MiB blocks (as the shared Output does) and in 64 KiB blocks (the
    // size of a pipe, as the path programs do); the faster counts.
    std::vector<std::string> floor = {bin + "paths_floor", std::to_string(counted.bytes)};
    std::vector<std::string> small_floor = floor;
    small_floor.push_back("65536");

    double ours_seconds = 1e300;
    double floor_seconds = 1e300;
    for (int i = 0; i < runs; ++i) {  // alternately, so that both meet the same machine load
      ours_seconds = std::min(ours_seconds, RunIntoPipe(ours, 600, false).seconds);
      floor_seconds = std::min(floor_seconds, RunIntoPipe(floor, 600, false).seconds);
      floor_seconds = std::min(floor_seconds, RunIntoPipe(small_floor, 600, false).seconds);
    }

    double plain_calls =
        UnprunedCalls(w.program, w.args[0], w.args[1], w.args[2], w.args[3], w.args[6]);
    Timing first = RunIntoPipe(reference, bound, false);
    double reference_seconds = first.seconds;
    if (first.finished && first.seconds < 2) {
      for (int i = 0; i < 2; ++i) {
        reference_seconds =
            std::min(reference_seconds, RunIntoPipe(reference, bound, false).seconds);
      }
    }
    if (!first.finished) {
      double calls_made = std::strtod(first.err.c_str(), nullptr);
      reference_seconds = calls_made > 0 ? first.seconds * plain_calls / calls_made : 0;
    }
    const char* mark = first.finished ? "" : "~";
    char reference_text[32];
    std::snprintf(reference_text, sizeof reference_text, "%s%.3g", mark, reference_seconds * 1e3);
    char ratio_text[32];
    std::snprintf(ratio_text, sizeof ratio_text, "%s%.3g", mark, reference_seconds / ours_seconds);
    std::printf("%-9s %-34s %9llu %10llu %9.2g %8.1f %8.1f %7.2f %11s %9s\n", w.kind,
                Command(w).c_str(), static_cast<unsigned long long>(counted.lines),
                static_cast<unsigned long long>(counted.bytes), plain_calls, ours_seconds * 1e3,
                floor_seconds * 1e3, ours_seconds / floor_seconds, reference_text, ratio_text);
    std::fflush(stdout);
  }
  std::printf(
      "Targets: output-heavy /floor <= 1.5; dead-end ref/ours >= 100; no-output runs about "
      "1 ms (the floor there is starting a process).\n");
  return 0;
}
