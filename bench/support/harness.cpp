/*
 * Runs a command as a child process, drains its output while a steady clock runs, and reduces
 * repeated runs to medians. Run forks and execs the command, reads its pipe to the end, then reaps
 * it for status and peak memory. TimedRun puts checks on top of Run, and MedianOfPairs takes
 * callbacks that return seconds, so it knows nothing of processes. The file-writing path forks on
 * its own and yields only success or failure.
 */
#include "bench/support/harness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

void ReadAll(int fd, std::string& text) {
  char chunk[4096];
  ssize_t got;
  while ((got = read(fd, chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<size_t>(got));
}

int OpenOrDie(const char* path, int flags) {
  int fd = open(path, flags | O_CLOEXEC);
  if (fd < 0) {
    std::perror(path);
    _exit(2);
  }
  return fd;
}

}  // namespace

Timing Run(const std::vector<std::string>& argv, const RunSettings& settings) {
  int out[2];
  int err[2];
  // Close-on-exec keeps the child from holding spare pipe ends after execv; the copies that dup2
  // makes on 0, 1 and 2 do not carry the flag and stay open.
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) std::perror("pipe");
  int in =
      OpenOrDie(settings.input_file.empty() ? "/dev/null" : settings.input_file.c_str(), O_RDONLY);
  int null_out = settings.sink == Sink::kDevNull ? OpenOrDie("/dev/null", O_WRONLY) : -1;
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  // Taken before fork, so the seconds include process creation and program start-up.
  const Clock::time_point start = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in, 0);
    dup2(null_out >= 0 ? null_out : out[1], 1);
    dup2(err[1], 2);
    // An ignored SIGPIPE would survive execv, so the default is restored for the program.
    signal(SIGPIPE, SIG_DFL);
    execv(args[0], args.data());
    _exit(127);
  }
  close(in);
  if (null_out >= 0) close(null_out);
  // The parent must give up its write end, or read would never report end of file.
  close(out[1]);
  close(err[1]);
  Timing timing;
  std::vector<char> block(size_t{1} << 20);
  const Clock::time_point deadline =
      start + std::chrono::duration_cast<Clock::duration>(
                  std::chrono::duration<double>(settings.time_bound));
  for (;;) {
    const int wait_ms = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
    pollfd ready{out[0], POLLIN, 0};
    // The wait_ms test comes first because a negative timeout makes poll wait without limit. Once
    // finished is false the polling stops, and the loop only drains what is left until end of
    // file.
    if (timing.finished && (wait_ms <= 0 || poll(&ready, 1, wait_ms) == 0)) {
      kill(pid, SIGTERM);
      timing.finished = false;
    }
    ssize_t got = read(out[0], block.data(), block.size());
    if (got <= 0) break;
    timing.bytes += static_cast<uint64_t>(got);
    if (settings.keep_output) timing.out.append(block.data(), static_cast<size_t>(got));
    if (settings.count_lines) {
      timing.lines += static_cast<uint64_t>(std::count(block.data(), block.data() + got, '\n'));
    }
  }
  close(out[0]);
  int status = 0;
  struct rusage usage {};
  while (wait4(pid, &status, 0, &usage) < 0) {
  }
  timing.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  // Linux gives ru_maxrss in KiB: 2048 becomes 2097152 bytes.
  timing.peak_rss = static_cast<size_t>(usage.ru_maxrss) * 1024;
  // A program ended by SIGTERM (15) gives 143.
  timing.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  ReadAll(err[0], timing.err);
  close(err[0]);
  return timing;
}

double TimedRun(const std::vector<std::string>& argv, Sink sink, uint64_t expected_bytes) {
  RunSettings settings;
  settings.sink = sink;
  Timing timing = Run(argv, settings);
  if (timing.status != 0) {
    std::fprintf(stderr, "%s ended with status %d\n", argv[0].c_str(), timing.status);
    std::exit(1);
  }
  // Only the pipe is counted; into /dev/null bytes stays 0.
  if (sink == Sink::kPipe && timing.bytes != expected_bytes) {
    std::fprintf(stderr, "%s wrote %llu bytes, not %llu\n", argv[0].c_str(),
                 static_cast<unsigned long long>(timing.bytes),
                 static_cast<unsigned long long>(expected_bytes));
    std::exit(1);
  }
  return timing.seconds;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  // For 1, 2, 4, 10 middle is 2, giving (2 + 4) / 2 = 3.
  return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

Comparison MedianOfPairs(const std::function<double()>& ours, const std::function<double()>& theirs,
                         int pairs) {
  std::vector<double> our_times;
  std::vector<double> their_times;
  std::vector<double> ratios;
  for (int i = 0; i < pairs; ++i) {
    const double mine = ours();
    const double other = theirs();
    our_times.push_back(mine);
    their_times.push_back(other);
    ratios.push_back(other > 0 ? mine / other : 0);
  }
  // Ours 1, 2, 9 against theirs 1, 4, 3 gives ratios 1, 0.5, 3 and so a median of 1, though the
  // medians 2 and 3 would divide to 0.67.
  return {Median(our_times), Median(their_times), Median(ratios)};
}

bool TakeFlag(int& argc, char** argv, std::string_view flag) {
  bool found = false;
  int kept = 0;
  for (int i = 0; i < argc; ++i) {
    // Index 0 is the program's path and is kept whatever it says; repeats of the flag are all
    // dropped.
    if (i > 0 && flag == argv[i]) {
      found = true;
      continue;
    }
    // Compacts in place: kept never passes i, so no unread argument is overwritten.
    argv[kept++] = argv[i];
  }
  argc = kept;
  argv[argc] = nullptr;
  return found;
}

std::vector<std::string> FloorCommand(const std::string& bin, uint64_t bytes) {
  return {bin + "/bench_floor", std::to_string(bytes)};
}

std::optional<uint64_t> FileSize(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return static_cast<uint64_t>(info.st_size);
}

bool RunIntoFile(const std::vector<std::string>& argv, const std::string& path) {
  pid_t pid = ::fork();
  if (pid == 0) {
    int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (file < 0 || ::dup2(file, STDOUT_FILENO) < 0) _exit(127);
    std::vector<char*> args;
    for (const std::string& word : argv) args.push_back(const_cast<char*>(word.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  // Testing pid first matters: after a failed fork, waitpid(-1) would wait for any child.
  return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

uint64_t FileSizeOrExit(const std::string& path) {
  std::optional<uint64_t> size = FileSize(path);
  if (!size) {
    std::fprintf(stderr, "cannot look at %s\n", path.c_str());
    std::exit(1);
  }
  return *size;
}

void RunIntoFileOrExit(const std::vector<std::string>& argv, const std::string& path) {
  if (RunIntoFile(argv, path)) return;
  std::fprintf(stderr, "%s failed on its way to %s\n", argv[0].c_str(), path.c_str());
  std::exit(1);
}

}  // namespace bench
