// fsmwords side by side, on automata that make_automata.py writes from a fixed seed: against the
// plain walk that follows every path (fsmwords_reference), against the floor of writing its
// output (bench_floor), where it prints nothing against a plain pass of forward reachability over
// the same levels (fsmwords_plain_reach), and against itself with each speed mechanism turned off
// in turn (fsmwords_tuned). Every run writes into a pipe that the driver drains; each figure is
// the median of interleaved pairs, and every ratio reads as ours over theirs.
//
//   fsmwords_bench BIN_DIR make_automata.py [--program PATH] [--before PATH] [--only TEXT]
//                  [--no-switches]
//
// --program measures another build of fsmwords in place of BIN_DIR/fsmwords; --before puts
// another build beside it, in interleaved pairs (an older one, for figures before and after);
// the output of either must be the same. --only keeps the workloads whose description holds TEXT.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/support/harness.h"

namespace {

// The mechanisms of the walk, its reader and its output that fsmwords_tuned can turn off
// (fsmwords/tuning.h, common/output.h).
const char* const kMechanisms[] = {
    "dead-ends",    "dead-ends-where-met-twice", "suffix-blocks", "forward-reach",
    "piece-copies", "remapped-growth",           "wide-pipe"};

constexpr double kPlainBound = 20;     // seconds given to a plain walk that cannot finish sooner
constexpr double kSwitchedBound = 60;  // seconds given to a run without one mechanism
constexpr size_t kSwitchedMemory = size_t{4} << 30;  // its address space

struct Workload {
  std::string what;
  std::string file;
  std::string n;
  std::string start;
  std::vector<std::string> ends;
  bool plain_feasible;
};

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "fsmwords_bench: %s\n", what.c_str());
  std::exit(1);
}

std::vector<Workload> ReadWorkloads(const std::string& path) {
  std::ifstream in(path);
  if (!in) Fail("cannot read " + path);
  std::vector<Workload> workloads;
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::stringstream cells(line);
    for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
    if (fields.size() != 6) Fail("bad line in " + path + ": " + line);
    Workload work{fields[0], fields[1], fields[2], fields[3], {}, fields[5] == "plain"};
    std::stringstream ends(fields[4]);
    for (std::string end; ends >> end;) work.ends.push_back(end);
    workloads.push_back(work);
  }
  return workloads;
}

std::vector<std::string> Command(const std::string& program, const Workload& work) {
  std::vector<std::string> argv = {program, work.file, work.n, work.start};
  argv.insert(argv.end(), work.ends.begin(), work.ends.end());
  return argv;
}

// fsmwords_tuned, with one mechanism off ("none": all on), under an address-space limit (a run
// without a mechanism may need far more memory), started the same way on both sides.
std::vector<std::string> Tuned(const std::string& bin, const std::string& without,
                               const Workload& work) {
  std::vector<std::string> argv = {"/usr/bin/prlimit", "--as=" + std::to_string(kSwitchedMemory),
                                   bin + "/fsmwords_tuned", without};
  std::vector<std::string> rest = Command("", work);
  argv.insert(argv.end(), rest.begin() + 1, rest.end());
  return argv;
}

// What the runs of one side showed.
struct Side {
  explicit Side(std::vector<std::string> command, double limit = 600)
      : argv(std::move(command)), bound(limit) {}

  std::vector<std::string> argv;
  double bound;
  size_t peak_rss = 0;   // the largest of its runs
  bool complete = true;  // every run finished within the bound, printing what fsmwords did
  bool stopped = false;  // a run reached the bound
  std::string failure;   // how a run fell short
  bool checked = true;   // whether its lines must be fsmwords' (not for the floor)
  bool sized = true;     // whether its bytes must be fsmwords' (not for the reachability pass)
  bench::Sink sink = bench::Sink::kPipe;
};

double RunSide(Side& side, const bench::Timing& expected) {
  bench::RunSettings settings;
  settings.time_bound = side.bound;
  settings.count_lines = true;
  settings.sink = side.sink;
  const bench::Timing timing = bench::Run(side.argv, settings);
  side.peak_rss = std::max(side.peak_rss, timing.peak_rss);
  if (!timing.finished) {
    side.complete = false;
    side.stopped = true;
    side.failure = "stopped after " + std::to_string(static_cast<int>(side.bound)) + " s";
  } else if (timing.status != 0 || (side.sized && timing.bytes != expected.bytes) ||
             (side.checked && timing.lines != expected.lines)) {
    side.complete = false;
    side.failure = "status " + std::to_string(timing.status) + ", " + std::to_string(timing.lines) +
                   " lines: " + timing.err;
    while (!side.failure.empty() && side.failure.back() == '\n') side.failure.pop_back();
  }
  return timing.seconds;
}

// Ours and theirs in interleaved pairs; a side that falls short is run once only.
bench::Comparison Compare(Side& ours, Side& theirs, const bench::Timing& expected, int pairs) {
  bench::Comparison once;
  once.ours = RunSide(ours, expected);
  once.theirs = RunSide(theirs, expected);
  once.ratio = once.ours / once.theirs;
  if (!ours.complete) Fail(ours.argv[0] + ": " + ours.failure);
  if (!theirs.complete || pairs <= 1) return once;
  return bench::MedianOfPairs([&] { return RunSide(ours, expected); },
                              [&] { return RunSide(theirs, expected); }, pairs);
}

double Mib(size_t bytes) {
  return static_cast<double>(bytes) / (1 << 20);
}

struct Options {
  std::string bin;
  std::string script;
  std::string program;
  std::string before;
  std::string only;
  bool switches = true;
};

Options ParseOptions(int argc, char** argv) {
  const bool short_run = bench::TakeFlag(argc, argv, "--short");  // without the switched runs
  if (argc < 3) {
    Fail(
        "usage: fsmwords_bench BIN_DIR make_automata.py [--program PATH] [--before PATH]"
        " [--only TEXT] [--no-switches]");
  }
  Options options{argv[1], argv[2], std::string(argv[1]) + "/fsmwords", "", "", !short_run};
  for (int i = 3; i < argc; ++i) {
    const std::string flag = argv[i];
    if (flag == "--program" && i + 1 < argc) {
      options.program = argv[++i];
    } else if (flag == "--before" && i + 1 < argc) {
      options.before = argv[++i];
    } else if (flag == "--only" && i + 1 < argc) {
      options.only = argv[++i];
    } else if (flag == "--no-switches") {
      options.switches = false;
    } else {
      Fail("unknown option " + flag);
    }
  }
  return options;
}

// fsmwords against the plain walk.
void MeasurePlain(Side& fsmwords, Side& plain, const bench::Timing& first, const Workload& work,
                  int pairs) {
  if (!work.plain_feasible) plain.bound = kPlainBound;
  const bench::Comparison walk = Compare(fsmwords, plain, first, work.plain_feasible ? pairs : 1);
  if (plain.complete) {
    std::printf(
        "  fsmwords %9.4f s  peak %7.1f MiB | plain walk %9.4f s  peak %7.1f MiB | "
        "fsmwords / plain %.4fx\n",
        walk.ours, Mib(fsmwords.peak_rss), walk.theirs, Mib(plain.peak_rss), walk.ratio);
  } else if (plain.stopped) {
    std::printf("  fsmwords %9.4f s  peak %7.1f MiB | plain walk %s | fsmwords / plain < %.4fx\n",
                walk.ours, Mib(fsmwords.peak_rss), plain.failure.c_str(), walk.ours / kPlainBound);
  } else {
    std::printf("  fsmwords %9.4f s  peak %7.1f MiB | plain walk fails (%s)\n", walk.ours,
                Mib(fsmwords.peak_rss), plain.failure.c_str());
  }
}

void Measure(const Options& options, const Workload& work) {
  const std::vector<std::string> ours = Command(options.program, work);
  bench::RunSettings settings;
  settings.count_lines = true;
  const bench::Timing first = bench::Run(ours, settings);
  if (first.status != 0) Fail("fsmwords failed on " + work.what + ": " + first.err);
  const int pairs = std::clamp(static_cast<int>(2.0 / std::max(first.seconds, 1e-3)), 3, 15);
  std::printf("%s: %llu lines, %.1f MB; %d pairs\n", work.what.c_str(),
              static_cast<unsigned long long>(first.lines), first.bytes / 1e6, pairs);

  if (!options.before.empty()) {
    Side again(ours);
    Side before(Command(options.before, work));
    const bench::Comparison built = Compare(again, before, first, pairs);
    std::printf(
        "  fsmwords %9.4f s  peak %7.1f MiB | before %9.4f s  peak %7.1f MiB | "
        "fsmwords / before %.2fx time, %.2fx memory\n",
        built.ours, Mib(again.peak_rss), built.theirs, Mib(before.peak_rss), built.ratio,
        static_cast<double>(again.peak_rss) / static_cast<double>(before.peak_rss));
  }
  Side fsmwords(ours);
  Side plain(Command(options.bin + "/fsmwords_reference", work));
  if (!work.plain_feasible && !options.switches) {
    // The short form leaves out the plain walks that could only be stopped.
    std::printf("  fsmwords %9.4f s  peak %7.1f MiB | plain walk not run in the short form\n",
                first.seconds, Mib(first.peak_rss));
  } else {
    MeasurePlain(fsmwords, plain, first, work, pairs);
  }
  if (first.bytes > 0) {
    Side again(ours);
    Side floor(bench::FloorCommand(options.bin, first.bytes));
    floor.checked = false;
    const bench::Comparison written = Compare(again, floor, first, pairs);
    std::printf("  output floor %9.4f s | fsmwords / floor %.2fx\n", written.theirs, written.ratio);
  }
  if (first.lines == 0) {
    Side again(ours);
    Side reach({options.bin + "/fsmwords_plain_reach", work.file, work.n, work.start});
    reach.checked = false;
    reach.sized = false;
    // A pass over billions of levels is timed once.
    const bool long_pass = std::stoll(work.n) > 1000000;
    if (long_pass && !options.switches) return;
    const bench::Comparison passed = Compare(again, reach, first, long_pass ? 1 : pairs);
    std::printf("  reachability pass %9.4f s  peak %7.1f MiB | fsmwords / reachability %.2fx\n",
                passed.theirs, Mib(reach.peak_rss), passed.ratio);
  }
  if (!options.switches) return;
  for (const char* mechanism : kMechanisms) {
    Side with(Tuned(options.bin, "none", work));
    Side without(Tuned(options.bin, mechanism, work), kSwitchedBound);
    // The copies of the lines show where the writing costs nothing, into /dev/null; into a pipe
    // its wait hides them.
    if (std::string_view(mechanism) == "piece-copies") {
      for (Side* side : {&with, &without}) {
        side->sink = bench::Sink::kDevNull;
        side->checked = side->sized = false;
      }
    }
    const bench::Comparison bought = Compare(with, without, first, pairs);
    if (without.complete) {
      std::printf("  without %-26s %9.4f s  peak %7.1f MiB | it buys %.2fx time, %.2fx memory\n",
                  mechanism, bought.theirs, Mib(without.peak_rss), 1 / bought.ratio,
                  static_cast<double>(without.peak_rss) / static_cast<double>(with.peak_rss));
    } else if (without.stopped) {
      std::printf("  without %-26s %s | it buys more than %.0fx time\n", mechanism,
                  without.failure.c_str(), bought.theirs / bought.ours);
    } else {
      std::printf("  without %-26s fails (%s) where fsmwords takes %.4f s\n", mechanism,
                  without.failure.c_str(), bought.ours);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  char folder[] = "/tmp/fsmwords-bench-XXXXXX";
  if (::mkdtemp(folder) == nullptr) Fail("cannot make a folder for the automata");
  const std::string make = "python3 '" + options.script + "' " + folder;
  if (std::system(make.c_str()) != 0) Fail("cannot write the automata: " + make);
  std::printf("fsmwords %s; each figure the median of interleaved pairs, into a pipe\n",
              options.program.c_str());
  for (const Workload& work : ReadWorkloads(std::string(folder) + "/workloads.tsv")) {
    if (work.what.find(options.only) == std::string::npos) continue;
    Measure(options, work);
    std::fflush(stdout);
  }
  const std::string clean = std::string("rm -rf '") + folder + "'";
  return std::system(clean.c_str()) == 0 ? 0 : 1;
}
