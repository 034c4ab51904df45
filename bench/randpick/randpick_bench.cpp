// Times randpick against programs that do the least the same job needs, side by side in one
// run: cat of the whole file when every line is taken; reading the bytes up to the last
// selected line when few are taken, with head -c and with dd in 128 KiB blocks (head reads in
// small blocks); GNU shuf -n beside both for reference.
//
// Usage: randpick_bench <randpick> <work folder>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kLines = 1000000;
constexpr int kRepeats = 15;

// Lines of 4 to 60 step letters, like the walks the path programs print.
std::string MakeInput(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) {
    std::perror(path.c_str());
    std::exit(1);
  }
  std::mt19937 generator(7);
  const char letters[] = "rlud";
  std::string line;
  for (int i = 0; i < kLines; ++i) {
    line.assign(4 + generator() % 57, ' ');
    for (char& c : line) c = letters[generator() % 4];
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), file);
  }
  std::fclose(file);
  return path;
}

struct Timing {
  double seconds = 0;
  long max_rss_kib = 0;
  off_t offset = 0;  // where the command left the offset of its standard input
  long long output_bytes = 0;
};

// Runs a command with the file as standard input and a pipe that this process drains as
// standard output, so every program writes into the same kind of sink.
Timing Time(const std::vector<std::string>& command, const std::string& input) {
  int in = open(input.c_str(), O_RDONLY);
  int ends[2];
  if (in < 0 || pipe(ends) != 0) {
    std::perror("bench");
    std::exit(1);
  }
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in, 0);
    dup2(ends[1], 1);
    close(ends[0]);
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(ends[1]);
  Timing timing;
  static char chunk[1 << 17];
  for (ssize_t got; (got = read(ends[0], chunk, sizeof chunk)) != 0;) {
    if (got > 0) timing.output_bytes += got;
  }
  int status = 0;
  struct rusage usage;
  wait4(pid, &status, 0, &usage);
  timing.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "bench: %s failed\n", command[0].c_str());
    std::exit(1);
  }
  timing.max_rss_kib = usage.ru_maxrss;
  timing.offset = lseek(in, 0, SEEK_CUR);
  close(ends[0]);
  close(in);
  return timing;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Series {
  explicit Series(std::string label) : name(std::move(label)) {}
  std::string name;
  std::vector<double> seconds;
  long max_rss_kib = 0;
  void Add(const Timing& t) {
    seconds.push_back(t.seconds);
    max_rss_kib = std::max(max_rss_kib, t.max_rss_kib);
  }
};

void Report(const Series& ours, const std::vector<Series>& others) {
  double base = Median(ours.seconds);
  std::printf("  %-34s %8.2f ms  %6ld KiB peak\n", ours.name.c_str(), base * 1e3, ours.max_rss_kib);
  for (const Series& other : others) {
    double theirs = Median(other.seconds);
    std::printf("  %-34s %8.2f ms  %6ld KiB peak   randpick / this = %.2f\n", other.name.c_str(),
                theirs * 1e3, other.max_rss_kib, base / theirs);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s randpick workdir\n", argv[0]);
    return 1;
  }
  const std::string randpick = argv[1];
  const std::string input = MakeInput(std::string(argv[2]) + "/randpick-bench-lines.txt");
  const std::string all = std::to_string(kLines);
  std::printf("randpick on %d lines, median of %d runs each, output drained through a pipe\n",
              kLines, kRepeats);

  Series pick_all("randpick 1000000 1000000"), cat("cat"), shuf_all("shuf -n 1000000");
  for (int i = 0; i < kRepeats; ++i) {
    pick_all.Add(Time({randpick, all, all}, input));
    cat.Add(Time({"cat"}, input));
    shuf_all.Add(Time({"shuf", "-n", all}, input));
  }
  std::printf("every line:\n");
  Report(pick_all, {cat, shuf_all});

  // Each randpick run is paired with head reading exactly as far as that run had to.
  Series pick_few("randpick 1000000 10"), head("head -c <end of last selected line>"),
      dd("dd bs=128K to the same end"), shuf_few("shuf -n 10");
  double offsets = 0;
  for (int i = 0; i < kRepeats; ++i) {
    Timing t = Time({randpick, all, "10"}, input);
    pick_few.Add(t);
    offsets += static_cast<double>(t.offset) / kRepeats;
    std::string offset = std::to_string(t.offset);
    head.Add(Time({"head", "-c", offset}, input));
    dd.Add(Time({"dd", "bs=128K", "count=" + offset, "iflag=count_bytes", "status=none"}, input));
    shuf_few.Add(Time({"shuf", "-n", "10"}, input));
  }
  std::printf("ten lines (the last selected one ends on average %.0f%% into the file):\n",
              100 * offsets / static_cast<double>(Time({"cat"}, input).output_bytes));
  Report(pick_few, {head, dd, shuf_few});
  return 0;
}
