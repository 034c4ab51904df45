// Times --count and --sample of the path programs, and their peak memory:
//  - the target workloads (walks far beyond enumeration on a 1000 x 1000 lattice), a sample of
//    100 against the count of the same walks (sample/count: what drawing and walking down the
//    table add to building it);
//  - against the pipelines they replace, where those can run at all: `program ARGS | wc -l`
//    and `program ARGS | randpick N M`, in interleaved pairs (pipeline/ours);
//  - against the plain layered count a user would write (paths_plain_count: forwards over the
//    points live at each level, GMP, one thread, two levels), both on one processor;
//  - quadpath's count and series by the method of images (paths_image_count) against the table's
//    layers (paths_tuned formula) and the plain count, and what the program's rule picks, from
//    the lattice and lengths to 10,000 steps and in boxes small against the length;
//  - a large sample against the floor of writing its output;
//  - how the cost grows with the length, with the lattice, and with the size of the sample.
// Every program writes into a pipe that the harness drains and discards.
//   counts_bench [--short | --images] <folder of the built programs> [<folder of another build's
//   programs>]
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/harness.h"
#include "bench/support/mechanisms.h"

namespace {

// An odd number of pairs, like the odd number of runs below, makes the median one of the measured
// values and lets a single disturbed run drop out of it.
constexpr int kPairs = 5;
constexpr int kRuns = 5;

// A path program and its numbers, kept as text because they go into argv as they are. Where a
// number matters to the benchmark itself it is compared as text too: AgainstBefore tests args[0],
// the number of columns, against "10".
struct Workload {
  std::string program;
  std::vector<std::string> args;  // nc nr x y a b n
};

std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

// Options go between the program and its numbers. With an empty bin the first word becomes
// "/quadpath", so the tables make their row labels from Command("", w, ...) and skip the first
// character of the joined text to drop the slash.
std::vector<std::string> Command(const std::string& bin, const Workload& w,
                                 const std::vector<std::string>& options) {
  std::vector<std::string> argv = {bin + "/" + w.program};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.insert(argv.end(), w.args.begin(), w.args.end());
  return argv;
}

// The command becomes one line for the shell, joined without quoting, so no word of it, the folder
// included, may hold spaces or characters the shell treats specially. The status that Measure
// checks is then the reader's, since a shell pipeline ends with the status of its last command.
std::vector<std::string> Pipeline(const std::string& bin, const Workload& w,
                                  const std::string& reader) {
  return {"/bin/sh", "-c", Joined(Command(bin, w, {})) + " | " + reader};
}

// What Measure hands back. last is the final run alone, from which callers take the number of
// bytes printed, while seconds and peak_rss sum up all the runs.
struct Measured {
  double seconds = 0;   // median
  size_t peak_rss = 0;  // the largest of the runs
  bench::Timing last;
};

// Runs a command several times; a run that fails is reported.
Measured Measure(const std::vector<std::string>& argv, int runs = kRuns) {
  std::vector<double> times;
  Measured measured;
  for (int i = 0; i < runs; ++i) {
    measured.last = bench::Run(argv);
    // A failed run is only reported: its time and memory still enter the result, and the table
    // goes on. A message on standard error therefore means that the row being measured can't be
    // relied on.
    if (measured.last.status != 0) {
      std::fprintf(stderr, "counts_bench: %s ended with status %d\n", Joined(argv).c_str(),
                   measured.last.status);
    }
    times.push_back(measured.last.seconds);
    measured.peak_rss = std::max(measured.peak_rss, measured.last.peak_rss);
  }
  measured.seconds = bench::Median(times);
  return measured;
}

// One run and no more, because this is what MedianOfPairs calls for each side of a pair. Repeating
// here would put several runs of one side next to each other and undo the interleaving.
double Seconds(const std::vector<std::string>& argv) {
  return Measure(argv, 1).seconds;
}

double MiB(size_t bytes) {
  return static_cast<double>(bytes) / (1 << 20);
}

// The length of a count in decimal digits, from the bytes the run printed less the newline: 7
// bytes, as for "184756", give 6. A run that printed nothing gives 0, where subtracting would go
// below zero.
std::string Digits(const bench::Timing& counted) {
  return std::to_string(counted.bytes > 0 ? counted.bytes - 1 : 0);
}

// A closed walk on a square lattice: side / 2 serves as both coordinates of the start and of the
// end, so side 1000 gives "1000 1000 500 500 500 500 n". quadpath and quadpath2 change one
// coordinate by one at each step and can return only after an even number of steps, so they need
// an even length here; hexpath also has diagonal steps and can return after an odd one.
Workload Centred(const std::string& program, int64_t side, int length) {
  const std::string middle = std::to_string(side / 2);
  return {program,
          {std::to_string(side), std::to_string(side), middle, middle, middle, middle,
           std::to_string(length)}};
}

// One row per workload: the count and a sample of 100, their times and peak memory, and the
// sample's time over the count's, the median of interleaved pairs.
void CountsAndSamples(const std::string& bin, const char* title,
                      const std::vector<Workload>& rows) {
  std::printf("%s Medians of %d runs; sample/count the median of %d interleaved pairs.\n", title,
              kRuns, kPairs);
  std::printf("%-48s %7s %9s %9s %10s %10s %12s\n", "workload", "digits", "count ms", "count MiB",
              "sample ms", "sample MiB", "sample/count");
  for (const Workload& w : rows) {
    const std::vector<std::string> count = Command(bin, w, {"--count"});
    const std::vector<std::string> sample = Command(bin, w, {"--sample=100", "--seed=1"});
    const Measured counted = Measure(count);
    const Measured sampled = Measure(sample);
    // The sample is the first of the two, which makes the ratio sample over count. These runs are
    // separate from the ones measured above, so the last column need not equal the quotient of the
    // two printed times.
    const bench::Comparison pair = bench::MedianOfPairs([&] { return Seconds(sample); },
                                                        [&] { return Seconds(count); }, kPairs);
    std::printf("%-48s %7s %9.1f %9.1f %10.1f %10.1f %12.2f\n",
                Joined(Command("", w, {})).c_str() + 1, Digits(counted.last).c_str(),
                counted.seconds * 1e3, MiB(counted.peak_rss), sampled.seconds * 1e3,
                MiB(sampled.peak_rss), pair.ratio);
    // Rows can take seconds each, and stdout is buffered in full when it isn't a terminal.
    // Flushing lets a reader follow the progress and keeps rows near the messages on standard
    // error.
    std::fflush(stdout);
  }
  std::printf("\n");
}

// Compares three uses with the pipeline each replaces: the count, a sample of 100 and a sample of
// half the walks. The pipelines enumerate every walk, so the workloads have to stay small enough
// for that.
void AgainstPipelines(const std::string& bin) {
  std::printf(
      "Against the pipelines, where they can run: medians of %d interleaved pairs, and the median "
      "of their ratios (pipeline/ours). half: a sample of half the walks.\n",
      kPairs);
  std::printf("%-30s %9s %8s %8s %8s %8s %8s %8s %8s %8s %8s\n", "workload", "walks", "count",
              "|wc -l", "ratio", "100", "|rp 100", "ratio", "half", "|rp half", "ratio");
  const std::vector<Workload> workloads = {
      {"quadpath", {"4", "4", "0", "0", "3", "3", "16"}},
      {"hexpath", {"6", "6", "0", "0", "5", "5", "12"}},
      {"quadpath2", {"6", "6", "0", "0", "5", "5", "20"}},
      {"quadpath", {"12", "12", "0", "0", "11", "11", "24"}},
  };
  for (const Workload& w : workloads) {
    // An untimed run that lists all the walks and has the harness count the lines, because
    // randpick must be told N in its arguments. For an odd number of walks, half is rounded down,
    // and both sides get the same value.
    bench::RunSettings counting;
    counting.count_lines = true;
    const uint64_t walks = bench::Run(Command(bin, w, {}), counting).lines;
    const std::string n = std::to_string(walks);
    const std::string half = std::to_string(walks / 2);
    std::printf("%-30s %9llu", Joined(Command("", w, {})).c_str() + 1,
                static_cast<unsigned long long>(walks));
    // In each entry our command comes first and the pipeline second, in the order of the column
    // headings.
    const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> pairs = {
        {Command(bin, w, {"--count"}), Pipeline(bin, w, "wc -l")},
        {Command(bin, w, {"--sample=100", "--seed=1"}),
         Pipeline(bin, w, bin + "/randpick " + n + " 100")},
        {Command(bin, w, {"--sample=" + half, "--seed=1"}),
         Pipeline(bin, w, bin + "/randpick " + n + " " + half)},
    };
    for (const auto& [ours, theirs] : pairs) {
      // The pipeline is passed first so that the ratio is pipeline over ours. The comparison's
      // field names follow the order of passing, not these variables: c.ours holds the pipeline's
      // time and c.theirs our program's, which is why c.theirs is printed first, under "count" or
      // the sample's heading.
      const bench::Comparison c = bench::MedianOfPairs([&] { return Seconds(theirs); },
                                                       [&] { return Seconds(ours); }, kPairs);
      std::printf(" %7.1fms %7.1fms %8.1f", c.theirs * 1e3, c.ours * 1e3, c.ratio);
      std::fflush(stdout);
    }
    std::printf("\n");
  }
  std::printf("\n");
}

// On processor 0 alone, where taskset is there to pin the run.
std::vector<std::string> OnOneProcessor(std::vector<std::string> argv) {
  // Looked up once for the whole run, so both sides of a comparison are treated alike. Without
  // taskset the command comes back unchanged and both run on whatever processors the system gives
  // them.
  static const bool pinning = access("/usr/bin/taskset", X_OK) == 0;
  if (pinning) argv.insert(argv.begin(), {"/usr/bin/taskset", "-c", "0"});
  return argv;
}

// Covers each program on three lattices and three lengths, all centred. The lengths are even, as
// quadpath and quadpath2 need to get back to the middle at all.
void AgainstThePlainCount(const std::string& bin) {
  std::printf(
      "--count against the plain layered count (paths_plain_count), both on one processor: "
      "medians of %d interleaved pairs, ours/plain the median of their ratios (below 1: ours is "
      "faster); peak memory of each. Target: ours/plain <= 1 on every row, memory at most twice "
      "the plain count's.\n",
      kPairs);
  std::printf("%-42s %9s %9s %10s %10s %10s\n", "workload", "ours ms", "plain ms", "ours/plain",
              "ours MiB", "plain MiB");
  for (const char* program : {"quadpath", "hexpath", "quadpath2"}) {
    // The braced list needs one type for all its elements, the int64_t that Centred takes for the
    // side.
    for (int64_t side : {int64_t{10}, int64_t{100}, int64_t{1000}}) {
      for (int n : {30, 60, 126}) {
        const Workload w = Centred(program, side, n);
        const std::vector<std::string> ours = OnOneProcessor(Command(bin, w, {"--count"}));
        std::vector<std::string> plain = {bin + "/paths_plain_count", program};
        plain.insert(plain.end(), w.args.begin(), w.args.end());
        plain = OnOneProcessor(plain);
        const bench::Comparison pair = bench::MedianOfPairs([&] { return Seconds(ours); },
                                                            [&] { return Seconds(plain); }, kPairs);
        // A comparison carries only times, so peak memory takes one more run of each side. Those
        // runs also give the output sizes for the check below.
        const Measured ours_peak = Measure(ours, 1);
        const Measured plain_peak = Measure(plain, 1);
        // The harness drains the output and reports its size, so the check is on length: both
        // print one number and a newline, and a difference here means counts with different
        // numbers of digits.
        if (ours_peak.last.bytes != plain_peak.last.bytes) {
          std::fprintf(stderr, "counts_bench: %s and the plain count differ\n",
                       Joined(ours).c_str());
        }
        std::printf("%-42s %9.2f %9.2f %10.2f %10.1f %10.1f\n",
                    Joined(Command("", w, {"--count"})).c_str() + 1, pair.ours * 1e3,
                    pair.theirs * 1e3, pair.ratio, MiB(ours_peak.peak_rss),
                    MiB(plain_peak.peak_rss));
        std::fflush(stdout);
      }
    }
  }
  std::printf("\n");
}

// A row of the images against the layers: quadpath's arguments, --series or --count, and which
// peers run at all (the layers and the plain count take hours where the images take a second).
struct ImageRow {
  // In the order of Workload's numbers: nc nr x y a b n.
  std::vector<std::string> args;
  bool series;
  bool layers;
  bool plain;
};

// The peer's time (ours in the comparison), the images' (theirs) and the ratio: the median of
// interleaved pairs where the peer is quick, else one run of each.
bench::Comparison Paired(const std::vector<std::string>& peer,
                         const std::vector<std::string>& images) {
  // A first run of the peer decides how much to spend. A peer taking 4 s is kept at that one run,
  // where five pairs would add 20 s for it alone. Under a second, this run is discarded and fresh
  // pairs are timed. Either way the result has the peer in ours and the images in theirs, with
  // peer over images as the ratio.
  const double once = Seconds(peer);
  if (once >= 1) {
    const double images_once = Seconds(images);
    return {once, images_once, once / images_once};
  }
  return bench::MedianOfPairs([&] { return Seconds(peer); }, [&] { return Seconds(images); },
                              kPairs);
}

void ImagesAgainstTheLayers(const std::string& bin) {
  std::printf(
      "quadpath's count by the method of images (paths_image_count) against the table's layers "
      "(paths_tuned formula) and the plain count (paths_plain_count): medians of %d interleaved "
      "pairs, or one run of each where one takes a second or more; layers/images and "
      "plain/images above 1 where the images are faster; ours, what quadpath takes with its "
      "rule, over the faster of the two.\n",
      kPairs);
  std::printf("%-52s %10s %10s %10s %9s %9s %10s %9s\n", "workload", "images ms", "layers ms",
              "plain ms", "lay/img", "plain/img", "ours ms", "ours/best");
  const std::vector<std::string> centre = {"1000", "1000", "500", "500", "500", "500"};
  // Takes the lattice by value and appends the length to that copy, so centre can be shared by
  // several rows: at(centre, 128) gives 1000 1000 500 500 500 500 128.
  auto at = [](std::vector<std::string> lattice, int n) {
    lattice.push_back(std::to_string(n));
    return lattice;
  };
  auto box = [](int side, int n) {
    const std::string s = std::to_string(side);
    const std::string middle = std::to_string(side / 2);
    return std::vector<std::string>{s, s, middle, middle, middle, middle, std::to_string(n)};
  };
  // After the arguments come the flags series, layers and plain. A series row must leave plain
  // false, because the plain count's command below is built without an option and would print a
  // single count.
  const std::vector<ImageRow> rows = {
      {at(centre, 128), false, true, true},
      {at(centre, 300), false, true, true},
      {at(centre, 1000), false, true, false},
      {at(centre, 2000), false, false, false},
      {at(centre, 10000), false, false, false},
      {box(4, 1000), false, true, false},
      {box(12, 1000), false, true, false},
      {box(32, 1000), false, true, false},
      {{"2", "1000", "1", "500", "1", "500", "1000"}, false, true, false},
      {box(24, 10000), false, true, false},
      {box(64, 10000), false, true, false},
      {at(centre, 300), true, true, false},
      {box(20, 1000), true, true, false},
      {box(30, 1000), true, true, false},
      {box(50, 1000), true, true, false},
  };
  for (const ImageRow& row : rows) {
    const std::string option = row.series ? "--series" : "--count";
    // The four commands spell the same request differently. paths_image_count counts unless told
    // --series, so it gets no --count; paths_tuned takes the mechanism to turn off, here formula,
    // ahead of the program's name; paths_plain_count takes the program's name and the numbers.
    std::vector<std::string> images = {bin + "/paths_image_count"};
    if (row.series) images.push_back("--series");
    images.insert(images.end(), row.args.begin(), row.args.end());
    std::vector<std::string> layers = {bin + "/paths_tuned", "formula", "quadpath", option};
    layers.insert(layers.end(), row.args.begin(), row.args.end());
    std::vector<std::string> plain = {bin + "/paths_plain_count", "quadpath"};
    plain.insert(plain.end(), row.args.begin(), row.args.end());
    std::vector<std::string> ours = {bin + "/quadpath", option};
    ours.insert(ours.end(), row.args.begin(), row.args.end());
    const std::string label = Joined({"quadpath", option}) + " " + Joined(row.args);
    std::printf("%-52s", label.c_str());
    // Stands as the images' time where the layers don't run. Where they do, the images' time from
    // the paired runs replaces it, so that the two times printed side by side were measured
    // together.
    double images_seconds = Seconds(images);
    double layers_seconds = 0;
    if (row.layers) {
      const bench::Comparison pair = Paired(layers, images);
      images_seconds = pair.theirs;
      layers_seconds = pair.ours;
      std::printf(" %10.2f %10.2f", images_seconds * 1e3, layers_seconds * 1e3);
    } else {
      std::printf(" %10.2f %10s", images_seconds * 1e3, "-");
    }
    if (row.plain) {
      const bench::Comparison pair = Paired(plain, images);
      std::printf(" %10.2f", pair.ours * 1e3);
      // lay/img is the quotient of the two times already printed, while plain/img comes from the
      // plain count's own comparison, which times the images anew. It may therefore differ a
      // little from the quotient of the printed columns.
      std::printf(" %9.2f %9.2f", row.layers ? layers_seconds / images_seconds : 0.0, pair.ratio);
    } else {
      std::printf(" %10s", "-");
      if (row.layers) {
        std::printf(" %9.2f %9s", layers_seconds / images_seconds, "-");
      } else {
        std::printf(" %9s %9s", "-", "-");
      }
    }
    // The plain count is left out, since quadpath's rule chooses between the images and the
    // layers. Where the layers don't run, the images alone are the measure, and ours/best near 1
    // then says that quadpath took about as long as they did.
    const double best = row.layers ? std::min(images_seconds, layers_seconds) : images_seconds;
    // Several runs only while they are cheap: the best peer's time stands in for how long quadpath
    // is likely to take.
    const double ours_seconds = Measure(ours, best < 1 ? kRuns : 1).seconds;
    std::printf(" %10.2f %9.2f\n", ours_seconds * 1e3, ours_seconds / best);
    std::fflush(stdout);
  }
  std::printf("\n");
}

void SampleAgainstTheFloor(const std::string& bin) {
  std::printf(
      "A large sample against writing its output (bench_floor): medians of %d interleaved pairs, "
      "ours/floor the median of their ratios. Target: within 20x.\n",
      kPairs);
  std::printf("%-58s %9s %9s %9s %10s\n", "workload", "ours ms", "floor ms", "ours/floor",
              "ours MiB");
  const Workload w = {"quadpath", {"10", "10", "0", "0", "9", "9", "40"}};
  const std::vector<std::string> sample = Command(bin, w, {"--sample=1000000", "--seed=1"});
  // Has to come before the floor command is built: the floor writes exactly as many bytes as this
  // run printed. Its peak memory is the one shown in the row.
  const Measured sampled = Measure(sample, 1);
  const std::vector<std::string> floor = bench::FloorCommand(bin, sampled.last.bytes);
  const bench::Comparison pair =
      bench::MedianOfPairs([&] { return Seconds(sample); }, [&] { return Seconds(floor); }, kPairs);
  std::printf("%-58s %9.1f %9.1f %9.1f %10.1f\n",
              Joined(Command("", w, {"--sample=1000000", "--seed=1"})).c_str() + 1, pair.ours * 1e3,
              pair.theirs * 1e3, pair.ratio, MiB(sampled.peak_rss));
  std::vector<bench::BuysRow> rows;
  // The two sample sizes set drawing against building. With 1000000 walks the descent and the
  // output weigh heavily, with 100 far less. Each row holds its label and then the arguments,
  // which start with the program's name because paths_tuned runs all the path programs.
  for (const char* m : {"1000000", "100"}) {
    const std::string option = std::string("--sample=") + m;
    rows.push_back({"quadpath " + option + " 10 10 0 0 9 9 40",
                    {"quadpath", option, "--seed=1", "10", "10", "0", "0", "9", "9", "40"}});
    rows.push_back(
        {"hexpath " + option + " 1000 1000 500 500 500 500 127",
         {"hexpath", option, "--seed=1", "1000", "1000", "500", "500", "500", "500", "127"}});
  }
  std::printf(
      "Mechanisms of the sample: transitions, each cell's steps read from one record in the "
      "descent; pieces, letters copied in fixed-size pieces.");
  bench::PrintBuys([](const std::vector<std::string>& argv) { return bench::Run(argv).seconds; },
                   bin + "/paths_tuned", {"transitions", "pieces"}, rows, kPairs);
  std::printf("\n");
}

// Against another build, given as a second folder: --count and a sample of 100 (and of
// 1000000 on the small lattice), before/ours the median of interleaved pairs, and peak memory.
void AgainstBefore(const std::string& bin, const std::string& before,
                   const std::vector<Workload>& rows) {
  std::printf(
      "Against the build in %s: medians of %d interleaved pairs, before/ours the median of their "
      "ratios (above 1: ours is faster), and peak memory.\n",
      before.c_str(), kPairs);
  std::printf("%-60s %10s %9s %9s %10s %10s\n", "workload", "before ms", "ours ms", "bef/ours",
              "before MiB", "ours MiB");
  for (const Workload& w : rows) {
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"--count"}, std::vector<std::string>{"--sample=100", "--seed=1"},
          std::vector<std::string>{"--sample=1000000", "--seed=1"}}) {
      // The large sample is kept to the lattices of 10 columns, whose walks are short. On the
      // others its output would be several times larger, and each row runs it a dozen times.
      if (options[0] == "--sample=1000000" && w.args[0] != "10") continue;
      const std::vector<std::string> ours = Command(bin, w, options);
      const std::vector<std::string> theirs = Command(before, w, options);
      // The other build goes first to make the ratio before over ours. So pair.ours is the other
      // build's time and pair.theirs this one's, and the row prints them in that order.
      const bench::Comparison pair = bench::MedianOfPairs([&] { return Seconds(theirs); },
                                                          [&] { return Seconds(ours); }, kPairs);
      const Measured theirs_peak = Measure(theirs, 1);
      const Measured ours_peak = Measure(ours, 1);
      std::printf("%-60s %10.1f %9.1f %9.2f %10.1f %10.1f\n",
                  Joined(Command("", w, options)).c_str() + 1, pair.ours * 1e3, pair.theirs * 1e3,
                  pair.ratio, MiB(theirs_peak.peak_rss), MiB(ours_peak.peak_rss));
      std::fflush(stdout);
    }
  }
  std::printf("\n");
}

// The walks stay the same while M grows, so the difference between rows is the cost of drawing and
// printing more of them, and the row for M = 1 is close to the cost of the table alone.
void GrowthWithSample(const std::string& bin) {
  std::printf(
      "Growth with the sample M, n = 127 or 128 from the middle of a 1000 x 1000 lattice "
      "back to it: medians of %d runs.\n",
      kRuns);
  std::printf("%-10s %8s %10s %10s\n", "program", "M", "sample ms", "sample MiB");
  for (const Workload& w : {Centred("hexpath", 1000, 127), Centred("quadpath2", 1000, 128)}) {
    for (int m : {1, 100, 10000, 100000}) {
      const Measured sampled =
          Measure(Command(bin, w, {"--sample=" + std::to_string(m), "--seed=1"}), 3);
      std::printf("%-10s %8d %10.1f %10.1f\n", w.program.c_str(), m, sampled.seconds * 1e3,
                  MiB(sampled.peak_rss));
      std::fflush(stdout);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The flags are taken before anything reads argv by position, because argv[1] must then be the
  // folder of programs and argv[2], if present, that of the other build.
  const bool short_run = bench::TakeFlag(argc, argv, "--short");     // the targets alone
  const bool images_only = bench::TakeFlag(argc, argv, "--images");  // the images and the layers
  if (argc < 2) {
    std::fputs(
        "usage: counts_bench [--short | --images] <folder of the built programs> [<folder of "
        "another build>]\n",
        stderr);
    return 2;
  }
  const std::string bin = argv[1];
  // Ends here whatever else was given: with --images, a second folder or --short has no effect.
  if (images_only) {
    ImagesAgainstTheLayers(bin);
    return 0;
  }
  // The comparison with the other build is printed ahead of the usual tables and doesn't replace
  // them. The three lattices of 10 columns at the end are the ones that also get the large sample.
  if (argc > 2) {
    AgainstBefore(bin, argv[2],
                  {Centred("quadpath", 1000, 126),
                   Centred("hexpath", 1000, 127),
                   Centred("quadpath2", 1000, 126),
                   Centred("quadpath2", 1000, 128),
                   {"quadpath2", {"100", "100", "50", "50", "52", "52", "126"}},
                   Centred("quadpath", 100, 60),
                   Centred("hexpath", 100, 60),
                   {"quadpath", {"10", "10", "0", "0", "9", "9", "40"}},
                   {"hexpath", {"10", "10", "0", "0", "9", "9", "30"}},
                   {"quadpath2", {"10", "10", "0", "0", "9", "9", "40"}}});
  }
  const std::vector<std::string> programs = {"quadpath", "hexpath", "quadpath2"};
  AgainstThePlainCount(bin);
  SampleAgainstTheFloor(bin);
  // The lengths are the longest even ones up to 126 or 128 for the two programs that need an even
  // length to return, and 127 for hexpath, which doesn't.
  CountsAndSamples(bin,
                   "Targets, from the middle of a 1000 x 1000 lattice back to it: count < 1 s, "
                   "sample of 100 < 2 s, 256 MiB.",
                   {Centred("quadpath", 1000, 126), Centred("hexpath", 1000, 127),
                    Centred("quadpath2", 1000, 126), Centred("quadpath2", 1000, 128)});
  if (short_run) return 0;
  AgainstPipelines(bin);
  std::vector<Workload> lengths;
  std::vector<Workload> lattices;
  for (const std::string& program : programs) {
    for (int n : {16, 32, 64, 96, 128}) lengths.push_back(Centred(program, 1000, n));
    // A closed walk of 128 steps gets at most 64 from its start. On sides 4 to 64 the border cuts
    // walks off; from 256 on, where the middle is 128, no walk reaches it and the count stays the
    // same. The last side, the largest int32_t, thus shows whether the cost follows the lattice or
    // only the part a walk can reach.
    for (int64_t side : {int64_t{4}, int64_t{16}, int64_t{64}, int64_t{256}, int64_t{2147483647}}) {
      lattices.push_back(Centred(program, side, 128));
    }
  }
  ImagesAgainstTheLayers(bin);
  CountsAndSamples(bin, "Growth with the length n, from the middle of the lattice back to it.",
                   lengths);
  CountsAndSamples(bin, "Growth with the lattice, n = 128 from its middle back to it.", lattices);
  GrowthWithSample(bin);
  return 0;
}
