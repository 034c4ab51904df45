// Times symtune and gridtune side by side with cat of a file that holds the same output, into a
// pipe and into /dev/null, on files generated with a fixed seed, and measures their peak memory.
// Each ratio is the median over interleaved pairs (program, cat, program, cat ...). Then what each
// speed mechanism buys, through symtune_tuned and gridtune_tuned.
//
// Usage: tunes_bench <bin folder> <work folder> [--pairs N] [--part cat|before|mechanisms]
//                    [--before <bin folder>]
// With --before, the programs of another build (the branch point, say) must write the same bytes,
// and are timed in the same run, row by row, against these.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/harness.h"
#include "bench/support/mechanisms.h"

namespace {

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "tunes_bench: %s\n", what.c_str());
  std::exit(1);
}

// A file written in large blocks.
class FileWriter {
 public:
  explicit FileWriter(const std::string& path) : file_(std::fopen(path.c_str(), "w")) {
    if (file_ == nullptr) Fail("cannot write " + path);
  }
  ~FileWriter() { std::fclose(file_); }
  void Write(const std::string& text) { std::fwrite(text.data(), 1, text.size(), file_); }

 private:
  std::FILE* file_;
};

class Random {
 public:
  explicit Random(uint32_t seed) : engine_(seed) {}
  // A number from low to high, both included.
  int Between(int low, int high) {
    return low + static_cast<int>(engine_() % static_cast<uint32_t>(high - low + 1));
  }
  char Of(const std::string& letters) {
    return letters[static_cast<size_t>(Between(0, static_cast<int>(letters.size()) - 1))];
  }
  std::string Word(int length, const std::string& letters) {
    std::string word;
    for (int i = 0; i < length; ++i) word += Of(letters);
    return word;
  }

 private:
  std::mt19937 engine_;
};

// The shape of the string lines of a symbol-string file.
struct StringLines {
  int lines;
  int shortest_pitch, longest_pitch;  // characters of the pitch word
  int fewest_repeats, most_repeats;
};

// A 16-name note table; pitch characters 0 to f pick all of it, rhythm characters give the
// lengths 1, 2, 3, 4, 6, 8 and 16.
void WriteSymbolFile(const std::string& path, const StringLines& shape, uint32_t seed) {
  FileWriter file(path);
  file.Write("Benchmark study\nbench\ngenerated\n16\nC ^C D _E E F ^F G ^G A _B B c d e f\n");
  Random random(seed);
  std::string line;
  for (int i = 0; i < shape.lines; ++i) {
    line =
        random.Word(random.Between(shape.shortest_pitch, shape.longest_pitch), "0123456789abcdef");
    line += ' ';
    line += random.Word(random.Between(2, 4), "123468g");
    line += ' ';
    line += std::to_string(random.Between(shape.fewest_repeats, shape.most_repeats));
    line += '\n';
    file.Write(line);
  }
}

// The shape of the walk lines of a lattice file.
struct WalkLines {
  int lines;
  int shortest_walk, longest_walk;  // steps
  int fewest_repeats, most_repeats;
};

// An 8 x 8 grid of note names over three octaves; walks of the four square-lattice steps with
// a few triangular ones, rhythms of 1 to 8 length characters.
void WriteLatticeFile(const std::string& path, const WalkLines& shape, uint32_t seed) {
  FileWriter file(path);
  file.Write(
      "8 8\n"
      "C, D, E, F, G, A, B, C\n"
      "D E F G A B c d\n"
      "E F G A B c d e\n"
      "F G A B c d e f\n"
      "G A B c d e f g\n"
      "A B c d e f g a\n"
      "B c d e f g a b\n"
      "c d e f g a b c'\n");
  Random random(seed);
  std::string line;
  for (int i = 0; i < shape.lines; ++i) {
    line = std::to_string(random.Between(0, 7)) + ' ' + std::to_string(random.Between(0, 7));
    line +=
        ' ' + random.Word(random.Between(shape.shortest_walk, shape.longest_walk), "rrlluuddve");
    line += ' ' + random.Word(random.Between(1, 8), "12248/");
    line += ' ' + std::to_string(random.Between(shape.fewest_repeats, shape.most_repeats));
    line += ' ' + random.Word(1, "z") + std::to_string(random.Between(1, 4)) + '\n';
    file.Write(line);
  }
}

struct Workload {
  std::string name;
  std::string file_name;  // of its files in the work folder
  StringLines strings;
  WalkLines walks;
};

const Workload kWorkloads[] = {
    {"1e5 lines", "1e5-lines", {100000, 4, 16, 1, 3}, {100000, 16, 50, 1, 3}},
    {"1e6 lines", "1e6-lines", {1000000, 4, 16, 1, 3}, {1000000, 16, 50, 1, 3}},
    {"large repeat counts", "repeats", {10000, 4, 16, 100, 300}, {10000, 16, 50, 50, 150}},
    {"one very long line", "long-line", {1, 16000, 16000, 2000, 2000}, {1, 64, 64, 500000, 500000}},
};

struct Contender {
  std::vector<std::string> program;  // the command that writes the tune
  std::string output;                // a file that holds the same bytes
};

// ours against theirs into sink, both writing the bytes of output.
bench::Comparison Compare(const std::vector<std::string>& ours,
                          const std::vector<std::string>& theirs, const std::string& output,
                          bench::Sink sink, int pairs) {
  const uint64_t bytes = bench::FileSizeOrExit(output);
  return bench::MedianOfPairs([&] { return bench::TimedRun(ours, sink, bytes); },
                              [&] { return bench::TimedRun(theirs, sink, bytes); }, pairs);
}

struct Figures {
  bench::Comparison pipe;     // program against cat, into a pipe
  bench::Comparison devnull;  // program against cat, into /dev/null
  size_t peak_rss = 0;
};

Figures AgainstCat(const Contender& contender, int pairs) {
  const std::vector<std::string> cat = {"/usr/bin/cat", contender.output};
  Figures figures;
  figures.pipe = Compare(contender.program, cat, contender.output, bench::Sink::kPipe, pairs);
  figures.devnull = Compare(contender.program, cat, contender.output, bench::Sink::kDevNull, pairs);
  figures.peak_rss = bench::Run(contender.program).peak_rss;
  return figures;
}

void PrintAgainstCat(const Contender& contender, int pairs) {
  Figures figures = AgainstCat(contender, pairs);
  std::printf(" | %6.1f %6.0f %6.2fx %6.2fx %5.1f",
              static_cast<double>(bench::FileSizeOrExit(contender.output)) / 1e6,
              figures.pipe.ours * 1e3, figures.pipe.ratio, figures.devnull.ratio,
              static_cast<double>(figures.peak_rss) / (1 << 20));
}

struct Files {
  std::string name;
  Contender symtune, gridtune;
};

// The same programs of the build in before_bin, against the same output files.
Files Before(const Files& files, const std::string& before_bin) {
  Files before = files;
  for (Contender* contender : {&before.symtune, &before.gridtune}) {
    std::string& program = contender->program[0];
    program = before_bin + program.substr(program.rfind('/'));
  }
  return before;
}

// Fails unless the two files hold the same bytes.
void CheckSame(const std::string& path, const std::string& other) {
  std::vector<std::string> command = {"/usr/bin/cmp", "-s", path, other};
  if (bench::Run(command).status != 0) Fail(path + " and " + other + " differ");
}

// This build's programs against the before build's, side by side: the time now over the time
// before, into a pipe and into /dev/null.
void PrintAgainstBefore(const std::vector<Files>& all, const std::string& before_bin, int pairs) {
  std::printf(
      "\nThis build against the one in %s: time now / time before, median of %d interleaved"
      " pairs\n%-20s | %-30s | %-30s\n%-20s | %-30s | %-30s\n",
      before_bin.c_str(), pairs, "", "symtune", "gridtune", "workload",
      "before ms    pipe  /dev/null", "before ms    pipe  /dev/null");
  for (const Files& files : all) {
    const Files before = Before(files, before_bin);
    std::printf("%-20s", files.name.c_str());
    for (auto [now, then] : {std::pair{&files.symtune, &before.symtune},
                             std::pair{&files.gridtune, &before.gridtune}}) {
      bench::Comparison pipe =
          Compare(now->program, then->program, now->output, bench::Sink::kPipe, pairs);
      bench::Comparison devnull =
          Compare(now->program, then->program, now->output, bench::Sink::kDevNull, pairs);
      std::printf(" | %9.0f %6.2fx %9.2fx", pipe.theirs * 1e3, pipe.ratio, devnull.ratio);
    }
    std::printf("\n");
    std::fflush(stdout);
  }
}

// Writes the workload's input files and the output files for cat; they stay in the work folder,
// so that another build's output can be compared with them.
Files Prepare(const Workload& workload, const std::string& bin, const std::string& work,
              uint32_t seed) {
  const std::string base = work + "/" + workload.file_name;
  WriteSymbolFile(base + ".str", workload.strings, seed);
  WriteLatticeFile(base + ".lat", workload.walks, seed + 1);
  Files files{workload.name,
              {{bin + "/symtune", base + ".str", "1", "G", "120", "1/8"}, base + "-str.abc"},
              {{bin + "/gridtune", "0", "D", "160", base + ".lat"}, base + "-lat.abc"}};
  bench::RunIntoFileOrExit(files.symtune.program, files.symtune.output);
  bench::RunIntoFileOrExit(files.gridtune.program, files.gridtune.output);
  return files;
}

// Writes the before build's output beside the files' and checks that it is the same.
void CheckBefore(const Files& files, const std::string& before_bin) {
  Files before = Before(files, before_bin);
  for (auto [contender, ours] :
       {std::pair{&before.symtune, &files.symtune}, std::pair{&before.gridtune, &files.gridtune}}) {
    std::string path = ours->output + ".before";
    bench::RunIntoFileOrExit(contender->program, path);
    CheckSame(ours->output, path);
  }
}

// The speed mechanisms of each program, each of which its _tuned program can turn off.
const std::vector<std::string> kSymtuneMechanisms = {"fixed-copies", "copy-repeats", "stretches",
                                                     "looked-up-classes"};
const std::vector<std::string> kGridtuneMechanisms = {"fixed-copies", "copy-repeats", "stretches",
                                                      "looked-up-steps"};

// What each mechanism buys, for each program into a pipe and into /dev/null: the time of its
// _tuned program with the mechanism off over the time with all on, on every workload.
void PrintMechanisms(const std::string& bin, const std::vector<Files>& all, int pairs) {
  struct Program {
    std::string name;
    const std::vector<std::string>& mechanisms;
    Contender Files::*contender;
  };
  const Program programs[] = {{"symtune", kSymtuneMechanisms, &Files::symtune},
                              {"gridtune", kGridtuneMechanisms, &Files::gridtune}};
  for (const Program& program : programs) {
    std::vector<bench::BuysRow> rows;
    std::map<std::vector<std::string>, uint64_t> bytes;  // what each row's arguments write
    for (const Files& files : all) {
      const Contender& contender = files.*program.contender;
      std::vector<std::string> arguments(contender.program.begin() + 1, contender.program.end());
      rows.push_back({files.name, arguments});
      bytes[arguments] = bench::FileSizeOrExit(contender.output);
    }
    for (bench::Sink sink : {bench::Sink::kPipe, bench::Sink::kDevNull}) {
      std::printf("\n%s, into %s:", program.name.c_str(),
                  sink == bench::Sink::kPipe ? "a pipe" : "/dev/null");
      auto run = [&](const std::vector<std::string>& argv) {
        return bench::TimedRun(argv, sink, bytes.at({argv.begin() + 2, argv.end()}));
      };
      bench::PrintBuys(run, bin + "/" + program.name + "_tuned", program.mechanisms, rows, pairs);
      std::fflush(stdout);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    Fail(
        "usage: tunes_bench <bin folder> <work folder> [--pairs N] [--part cat|before|mechanisms]"
        " [--before <bin folder>]");
  }
  const std::string bin = argv[1];
  const std::string work = argv[2];
  int pairs = 5;
  std::string part = "all";
  std::string before_bin;  // none: no comparison with another build
  for (int i = 3; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--pairs") == 0) pairs = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--part") == 0) part = argv[i + 1];
    if (std::strcmp(argv[i], "--before") == 0) before_bin = argv[i + 1];
  }
  ::mkdir(work.c_str(), 0755);
  std::vector<Files> all;
  uint32_t seed = 20240611;
  for (const Workload& workload : kWorkloads) {
    all.push_back(Prepare(workload, bin, work, seed));
    if (!before_bin.empty()) CheckBefore(all.back(), before_bin);
    seed += 2;
  }

  if (part == "all" || part == "cat") {
    std::printf(
        "symtune 1 G 120 1/8 and gridtune 0 D 160 against cat of a file of their output: median"
        " of\n%d interleaved pairs; the time is the program's into the pipe; pipe and /dev/null are"
        " the\nprogram's time over cat's (above 1, the program is the slower); peak memory in MiB\n"
        "%-20s | %-38s | %-38s\n%-20s | %-38s | %-38s\n",
        pairs, "", "symtune", "gridtune", "workload", "out MB     ms    pipe  /dev/null   RSS",
        "out MB     ms    pipe  /dev/null   RSS");
    for (const Files& files : all) {
      std::printf("%-20s", files.name.c_str());
      PrintAgainstCat(files.symtune, pairs);
      PrintAgainstCat(files.gridtune, pairs);
      std::printf("\n");
      std::fflush(stdout);
    }
  }

  if ((part == "all" || part == "before") && !before_bin.empty()) {
    PrintAgainstBefore(all, before_bin, pairs);
  }
  if (part == "all" || part == "mechanisms") PrintMechanisms(bin, all, pairs);
  return 0;
}
