// Times fsmwords --count and --sample, and their peak memory:
//  - against the count a user would write (fsmwords_plain_count: a layered dynamic programme
//    over the levels of the walk, GMP integers, one thread), on one processor, on two and on all
//    that this process may use, every count checked equal to the plain one;
//  - the samples: their time and peak memory, the lines printed as they are found;
//  - against the pipelines they replace, on small automata whose full output is a few MB to about
//    100 MB: `fsmwords ARGS | wc -l` and `fsmwords ARGS | randpick N 100`;
//  - what each mechanism of the counts buys: fsmwords_tuned with one mechanism off against all on.
// Every ratio is the median of interleaved pairs and reads as ours over theirs, or without over
// with for a mechanism. Every program writes into a pipe that the harness drains. A run that
// fails or outlasts its bound is reported as failing, never folded into a ratio. The automata
// come from make_count_automata.py, seeded, into the work folder; --short keeps the rows that
// take a few seconds. --before puts another build's fsmwords beside ours on the counts and
// samples (an older one, for figures before and after); --only runs the tables whose name
// (plain, samples, pipelines, mechanisms, before) it gives, joined by commas.
//   fsmwords_counts_bench <bin folder> <make_count_automata.py> <work folder> [--short]
//                         [--before PATH] [--only TABLES]
#include <sched.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/harness.h"

namespace {

constexpr double kBoundSeconds = 300;
// Pairs for a workload whose runs take less than a second, and for longer ones.
constexpr int kPairs = 5;
constexpr int kLongPairs = 1;
// A plain count that takes longer than this many seconds is run once only.
constexpr double kOnce = 10;

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "fsmwords_counts_bench: %s\n", why.c_str());
  std::exit(2);
}

struct Settings {
  std::string bin;
  std::string script;
  std::string work;
  bool short_run = false;
  std::string before;  // another build's fsmwords, or empty
  std::string only;    // the tables to run, or empty for all

  bool Runs(const std::string& table) const {
    return only.empty() || ("," + only + ",").find("," + table + ",") != std::string::npos;
  }
};

struct Workload {
  std::string name;
  std::vector<std::string> args;  // file.aut2 n s e1 ...
};

double MiB(size_t bytes) {
  return static_cast<double>(bytes) / (1 << 20);
}

std::vector<std::string> Joined(std::vector<std::string> head,
                                const std::vector<std::string>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// The processors this process may use, as taskset's list of the first `count` of them; empty
// when fewer are allowed.
std::string Processors(int count) {
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return "";
  std::string list;
  int taken = 0;
  for (int cpu = 0; cpu < CPU_SETSIZE && taken < count; ++cpu) {
    if (!CPU_ISSET(cpu, &allowed)) continue;
    if (!list.empty()) list.push_back(',');
    list.append(std::to_string(cpu));
    ++taken;
  }
  return taken == count ? list : "";
}

std::vector<std::string> On(const std::string& processors, std::vector<std::string> argv) {
  if (processors.empty()) return argv;
  return Joined({"/usr/bin/taskset", "-c", processors}, argv);
}

// What one command showed: its first run's output, and the largest peak of its runs.
struct Side {
  explicit Side(std::vector<std::string> command) : argv(std::move(command)) {}
  std::vector<std::string> argv;
  std::string out;
  size_t peak_rss = 0;
  std::string failure;
};

double RunSide(Side& side) {
  bench::RunSettings settings;
  settings.time_bound = kBoundSeconds;
  settings.keep_output = side.out.empty();
  const bench::Timing run = bench::Run(side.argv, settings);
  side.peak_rss = std::max(side.peak_rss, run.peak_rss);
  if (!run.finished)
    side.failure = "over " + std::to_string(static_cast<int>(kBoundSeconds)) + " s";
  if (run.finished && run.status != 0) side.failure = "status " + std::to_string(run.status);
  if (settings.keep_output) side.out = run.out;
  return run.seconds;
}

// Ours and theirs in interleaved pairs (a single pair for long runs), their outputs checked
// equal when `same` holds.
bench::Comparison Compare(Side& ours, Side& theirs, bool same = true) {
  const double first = RunSide(ours);
  RunSide(theirs);
  if (!ours.failure.empty() || !theirs.failure.empty()) return {};
  if (same && ours.out != theirs.out) Fail(ours.argv.back() + ": the outputs differ");
  const int pairs = first < 1 ? kPairs : kLongPairs;
  return bench::MedianOfPairs([&] { return RunSide(ours); }, [&] { return RunSide(theirs); },
                              pairs);
}

std::string Cell(const bench::Comparison& compared, const Side& ours) {
  char cell[64];
  if (!ours.failure.empty()) {
    std::snprintf(cell, sizeof cell, "%-26s", ("fails: " + ours.failure).c_str());
  } else {
    std::snprintf(cell, sizeof cell, "%8.3f %7.1f %7.2fx", compared.ours, MiB(ours.peak_rss),
                  compared.ratio);
  }
  return cell;
}

// The plain count against ours on one processor, on two and on all allowed.
void AgainstPlain(const Settings& settings, const std::vector<Workload>& rows) {
  std::printf(
      "Against the plain count (one thread): seconds and peak MiB, and ours / plain (below 1: "
      "ours is faster); the counts checked equal. A plain count of more than %.0f s is run once, "
      "ours then once on each number of processors.\n",
      kOnce);
  std::printf("%-34s | %8s %7s | %-26s | %-26s | %-26s\n", "workload", "plain s", "MiB",
              "ours, 1 processor", "ours, 2 processors", "ours, all allowed");
  for (const Workload& w : rows) {
    std::printf("%-34s", w.name.c_str());
    std::fflush(stdout);
    const std::vector<std::string> plain_argv =
        Joined({settings.bin + "/fsmwords_plain_count"}, w.args);
    const std::vector<std::string> ours_argv =
        Joined({settings.bin + "/fsmwords", "--count"}, w.args);
    Side plain{On(Processors(1), plain_argv)};
    const double plain_once = RunSide(plain);
    if (!plain.failure.empty()) {
      std::printf(" | plain fails: %s\n", plain.failure.c_str());
      continue;
    }
    std::printf(" | %8.3f %7.1f", plain_once, MiB(plain.peak_rss));
    for (const std::string& processors : {Processors(1), Processors(2), std::string()}) {
      Side ours{On(processors, ours_argv)};
      bench::Comparison compared;
      if (plain_once > kOnce) {
        compared.ours = RunSide(ours);
        compared.theirs = plain_once;
        compared.ratio = compared.ours / plain_once;
        if (ours.failure.empty() && ours.out != plain.out) Fail(w.name + ": the counts differ");
      } else {
        compared = Compare(ours, plain);
      }
      std::printf(" | %s", Cell(compared, ours).c_str());
      std::fflush(stdout);
    }
    std::printf("\n");
  }
  std::printf("\n");
}

// A sample's time and peak memory, its lines checked in number.
void Samples(const Settings& settings, const std::vector<Workload>& rows) {
  std::printf(
      "Samples: seconds and peak MiB of one run; the lines are printed as they are found.\n");
  std::printf("%-60s | %8s %7s %9s\n", "workload", "s", "MiB", "lines");
  for (const Workload& w : rows) {
    bench::RunSettings run_settings;
    run_settings.time_bound = kBoundSeconds;
    run_settings.count_lines = true;
    const bench::Timing run =
        bench::Run(Joined({settings.bin + "/fsmwords"}, w.args), run_settings);
    if (!run.finished || run.status != 0) {
      std::printf("%-60s | fails: status %d\n", w.name.c_str(), run.status);
      continue;
    }
    std::printf("%-60s | %8.3f %7.1f %9llu\n", w.name.c_str(), run.seconds, MiB(run.peak_rss),
                static_cast<unsigned long long>(run.lines));
    std::fflush(stdout);
  }
  std::printf("\n");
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

// The pipeline fails when fsmwords fails, not only when its reader does; a reader may stop
// reading once it has what it needs (randpick at its last pick), so SIGPIPE ends fsmwords well.
std::vector<std::string> Pipeline(const std::vector<std::string>& words,
                                  const std::string& reader) {
  const std::string statuses =
      "; s=(\"${PIPESTATUS[@]}\"); "
      "if [ \"${s[0]}\" != 0 ] && [ \"${s[0]}\" != 141 ]; then exit \"${s[0]}\"; fi; "
      "exit \"${s[1]}\"";
  return {"/bin/bash", "-c", ShellLine(words) + " | " + reader + statuses};
}

void AgainstPipelines(const Settings& settings, const std::vector<Workload>& rows) {
  std::printf(
      "Against the pipelines: seconds and ours / pipeline (below 1: ours is faster); the count "
      "checked against the words' lines.\n");
  std::printf("%-34s %9s | %-26s | %-26s\n", "workload", "words", "--count vs | wc -l",
              "--sample=100 vs | randpick");
  for (const Workload& w : rows) {
    const std::vector<std::string> words = Joined({settings.bin + "/fsmwords"}, w.args);
    bench::RunSettings counting;
    counting.count_lines = true;
    const uint64_t lines = bench::Run(words, counting).lines;
    std::printf("%-34s %9llu", w.name.c_str(), static_cast<unsigned long long>(lines));
    Side count{Joined({settings.bin + "/fsmwords", "--count"}, w.args)};
    Side wc{Pipeline(words, "wc -l")};
    const bench::Comparison counted = Compare(count, wc, false);
    if (std::stoull("0" + count.out) != lines) Fail(w.name + ": --count is not the words' lines");
    std::printf(" | %s", Cell(counted, count).c_str());
    Side sample{Joined({settings.bin + "/fsmwords", "--sample=100", "--seed=1"}, w.args)};
    Side pick{
        Pipeline(words, Quoted(settings.bin + "/randpick") + " " + std::to_string(lines) + " 100")};
    std::printf(" | %s\n", Cell(Compare(sample, pick, false), sample).c_str());
    std::fflush(stdout);
  }
  std::printf("\n");
}

// What each mechanism buys: fsmwords_tuned without it against fsmwords_tuned with all, on the
// given processors.
void Mechanisms(const Settings& settings, const std::vector<Workload>& rows,
                const std::vector<std::pair<std::string, std::string>>& mechanisms) {
  std::printf(
      "What each mechanism of the counts buys: seconds with all on, and without / with (above 1: "
      "it buys that much); the counts checked equal.\n");
  std::printf("%-34s %-30s | %8s %8s %7s\n", "workload", "mechanism (processors)", "with s",
              "without", "ratio");
  for (const Workload& w : rows) {
    for (const auto& [mechanism, processors] : mechanisms) {
      const std::string cpus = processors == "all" ? "" : Processors(std::stoi(processors));
      Side with{On(cpus, Joined({settings.bin + "/fsmwords_tuned", "none", "--count"}, w.args))};
      Side without{
          On(cpus, Joined({settings.bin + "/fsmwords_tuned", mechanism, "--count"}, w.args))};
      const bench::Comparison compared = Compare(without, with);
      std::printf("%-34s %-30s", w.name.c_str(), (mechanism + " (" + processors + ")").c_str());
      if (!without.failure.empty() || !with.failure.empty()) {
        std::printf(" | fails: %s%s\n", without.failure.c_str(), with.failure.c_str());
        continue;
      }
      std::printf(" | %8.3f %8.3f %6.2fx\n", compared.theirs, compared.ours, compared.ratio);
      std::fflush(stdout);
    }
  }
  std::printf("\n");
}

// Our fsmwords against the build before, on the same rows: seconds and peak memory, on the
// given processors.
void AgainstBefore(const Settings& settings, const std::vector<Workload>& rows,
                   const std::vector<std::string>& processor_counts) {
  std::printf(
      "Against the build before (%s): seconds and peak MiB of ours, ours / before in time and "
      "in memory (below 1: ours is faster or smaller); the outputs' lines and bytes checked "
      "equal.\n",
      settings.before.c_str());
  std::printf("%-60s %-10s | %8s %7s | %8s %8s\n", "workload", "processors", "ours s", "MiB",
              "time", "memory");
  for (const Workload& w : rows) {
    for (const std::string& processors : processor_counts) {
      const std::string cpus = processors == "all" ? "" : Processors(std::stoi(processors));
      // Lines and bytes checked rather than the output kept: a driver that holds a large output
      // would be counted into the memory of every program it starts.
      const std::vector<std::string> ours = On(cpus, Joined({settings.bin + "/fsmwords"}, w.args));
      const std::vector<std::string> before = On(cpus, Joined({settings.before}, w.args));
      bench::RunSettings counted;
      counted.time_bound = kBoundSeconds;
      counted.count_lines = true;
      size_t ours_peak = 0;
      size_t before_peak = 0;
      bool same = true;
      auto run = [&](const std::vector<std::string>& argv, size_t& peak, bench::Timing& seen) {
        const bench::Timing timing = bench::Run(argv, counted);
        peak = std::max(peak, timing.peak_rss);
        same = same && timing.finished && timing.status == 0;
        if (seen.lines == 0 && seen.bytes == 0) seen = timing;
        same = same && timing.lines == seen.lines && timing.bytes == seen.bytes;
        return timing.seconds;
      };
      bench::Timing seen;
      const double first = run(ours, ours_peak, seen);
      run(before, before_peak, seen);
      const bench::Comparison compared = bench::MedianOfPairs(
          [&] { return run(ours, ours_peak, seen); },
          [&] { return run(before, before_peak, seen); }, first < 1 ? kPairs : kLongPairs);
      std::printf("%-60s %-10s", w.name.c_str(), processors.c_str());
      if (!same) {
        std::printf(" | fails or prints otherwise than the build before\n");
        continue;
      }
      std::printf(" | %8.3f %7.1f | %7.2fx %7.2fx\n", compared.ours, MiB(ours_peak), compared.ratio,
                  static_cast<double>(ours_peak) / static_cast<double>(before_peak));
      std::fflush(stdout);
    }
  }
  std::printf("\n");
}

// Writes the automaton of a script's kind once, and returns its path.
std::string Automaton(const Settings& settings, const std::string& kind, const std::string& states,
                      const std::string& transitions) {
  const std::string command = "python3 " + Quoted(settings.script) + " " + Quoted(settings.work) +
                              " " + kind + " " + states + " " + transitions;
  FILE* out = ::popen(command.c_str(), "r");
  if (out == nullptr) Fail("cannot run " + command);
  char line[4096] = "";
  const bool read = std::fgets(line, sizeof line, out) != nullptr;
  if (::pclose(out) != 0 || !read) Fail("cannot write the automaton: " + command);
  std::string path = line;
  while (!path.empty() && path.back() == '\n') path.pop_back();
  return path;
}

const std::vector<std::string> kToTen = {"0", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};

Workload Random(const Settings& settings, const std::string& states, const std::string& transitions,
                const std::string& n) {
  return {"random " + states + "/" + transitions + " n=" + n,
          Joined({Automaton(settings, "random", states, transitions), n}, kToTen)};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    Fail(
        "usage: fsmwords_counts_bench BIN make_count_automata.py WORK [--short] [--before PATH]"
        " [--only TABLES]");
  }
  Settings settings;
  settings.bin = argv[1];
  settings.script = argv[2];
  settings.work = argv[3];
  for (int i = 4; i < argc; ++i) {
    const std::string flag = argv[i];
    if (flag == "--short") {
      settings.short_run = true;
    } else if (flag == "--before" && i + 1 < argc) {
      settings.before = argv[++i];
    } else if (flag == "--only" && i + 1 < argc) {
      settings.only = argv[++i];
    } else {
      Fail("unknown option " + flag);
    }
  }
  std::filesystem::create_directories(settings.work);
  const std::string example =
      (std::filesystem::path(settings.script).parent_path() / "../../examples/example.aut2")
          .lexically_normal();
  const std::string ring = Automaton(settings, "ring", "1000000", "2000000");
  const std::string chain = Automaton(settings, "chain", "200000", "200000");
  std::printf("fsmwords --count and --sample against the plain count and the pipelines%s.\n\n",
              settings.short_run ? " (short run: `make bench-full` runs every row)" : "");

  std::vector<Workload> plain_rows = {
      {"ring 1e6 states, 2 ways, n=1000", {ring, "1000", "0", "500000"}},
      {"chain 200000 states, n=1000", {chain, "1000", "0", "199999"}},
      Random(settings, "10000", "100000", "1000"),
  };
  if (!settings.short_run) {
    plain_rows.push_back({"ring 1e6 states, 2 ways, n=4000", {ring, "4000", "0", "500000"}});
    plain_rows.push_back({"chain 200000 states, n=10000", {chain, "10000", "0", "199999"}});
    plain_rows.push_back(Random(settings, "100000", "1000000", "1000"));
    plain_rows.push_back(Random(settings, "1000000", "10000000", "100"));
  }
  if (settings.Runs("plain")) AgainstPlain(settings, plain_rows);

  std::vector<Workload> samples = {
      {"example.aut2 n=2662, --sample=20000",
       {"--sample=20000", "--seed=1", example, "2662", "0", "0", "2"}},
  };
  if (!settings.short_run) {
    samples.push_back({"example.aut2 n=2662, --sample=200000",
                       {"--sample=200000", "--seed=1", example, "2662", "0", "0", "2"}});
    Workload large = Random(settings, "100000", "1000000", "1000");
    samples.push_back({"random 100000/1000000 n=1000, --sample=100",
                       Joined({"--sample=100", "--seed=1"}, large.args)});
  }
  if (settings.Runs("samples")) Samples(settings, samples);

  std::vector<Workload> pipelines = {Random(settings, "100", "300", "14"),
                                     Random(settings, "1000", "10000", "8")};
  if (!settings.short_run) {
    pipelines.push_back(Random(settings, "100", "300", "16"));
    pipelines.push_back(Random(settings, "1000", "10000", "9"));
  }
  if (settings.Runs("pipelines")) AgainstPipelines(settings, pipelines);

  if (!settings.before.empty() && settings.Runs("before")) {
    std::vector<Workload> counts;
    for (const Workload& w : plain_rows) counts.push_back({w.name, Joined({"--count"}, w.args)});
    AgainstBefore(settings, counts, {"1", "all"});
    AgainstBefore(settings, samples, {"all"});
  }

  if (settings.short_run || !settings.Runs("mechanisms")) return 0;  // in the full run only
  const std::vector<Workload> mechanism_rows = {Random(settings, "10000", "100000", "1000"),
                                                Random(settings, "100000", "1000000", "1000")};
  // The threads on as many processors as a user might give the count, each against none.
  Mechanisms(settings, mechanism_rows,
             {{"meet-in-middle", "1"},
              {"same-sources", "1"},
              {"prefetch", "1"},
              {"huge-pages", "1"},
              {"threads", "2"},
              {"threads", "4"},
              {"threads", "8"},
              {"threads", "all"}});
  return 0;
}
