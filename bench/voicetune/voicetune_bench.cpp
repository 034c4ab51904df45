// Times voicetune side by side with cat of a file that holds the same output, into a pipe and
// into /dev/null, on tunes generated with a fixed seed, and measures its peak memory beside the
// bytes it reads. Each ratio is the median over interleaved pairs (voicetune, cat, voicetune,
// cat ...): voicetune's time over cat's, above 1 when voicetune is the slower. Then what each
// speed mechanism buys, through voicetune_tuned.
//
// Usage: voicetune_bench <bin folder> <work folder> [--pairs N] [--no-mechanisms]
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/support/harness.h"
#include "bench/support/mechanisms.h"

namespace {

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "voicetune_bench: %s\n", what.c_str());
  std::exit(1);
}

// The shape of a generated voice: measures of 4/4 at L: 1/8 as the tune writers write them.
struct VoiceShape {
  int measures;
  int per_line;  // measures a line; 0: all on one line
  const char* key;
};

// A barred tune of notes on a scale, each measure of one to eight notes whose lengths fill it,
// some tied into the next.
void WriteVoice(const std::string& path, const VoiceShape& shape, uint32_t seed) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) Fail("cannot write " + path);
  std::fprintf(file, "X: 1\nT: Voice %u\nM: 4/4\nK: %s\nQ: 1/4=120\nL: 1/8\n%%%%MIDI program 0\n",
               seed, shape.key);
  const char* const kNotes[] = {"C", "D", "E", "F", "G", "A", "B", "c", "d", "e", "^f", "g,"};
  const char* const kLengths[][8] = {{"8"},
                                     {"4", "4"},
                                     {"2", "2", "4"},
                                     {"2", "2", "2", "2"},
                                     {"1", "1", "2", "4"},
                                     {"3", "1", "4"},
                                     {"1", "1", "1", "1", "2", "2"},
                                     {"1", "1", "1", "1", "1", "1", "1", "1"}};
  constexpr int kCounts[] = {1, 2, 3, 4, 4, 3, 6, 8};
  std::mt19937 random(seed);
  std::string line;
  for (int m = 0; m < shape.measures; ++m) {
    const int rhythm = static_cast<int>(random() % 8);
    for (int n = 0; n < kCounts[rhythm]; ++n) {
      line += kNotes[random() % 12];
      line += kLengths[rhythm][n];
    }
    // A tie into the next measure now and then, of a note that the next one starts with again.
    if (m + 1 < shape.measures && random() % 8 == 0) line += '-';
    const bool last = m + 1 == shape.measures;
    line += last ? "|]" : "|";
    if (last || (shape.per_line > 0 && (m + 1) % shape.per_line == 0)) {
      line += '\n';
      std::fwrite(line.data(), 1, line.size(), file);
      line.clear();
    }
  }
  std::fclose(file);
}

struct Workload {
  std::string name;
  std::vector<std::string> options;
  std::vector<VoiceShape> voices;
};

const Workload kWorkloads[] = {
    {"two voices, 1e6 measures", {}, {{1000000, 4, "C"}, {1000000, 4, "C"}}},
    {"looped bass of 16", {"--loop"}, {{1000000, 4, "G"}, {16, 4, "C clef=bass"}}},
    {"8 voices, 2e5 measures",
     {"--bars-per-line=4"},
     {{200000, 4, "C"},
      {200000, 8, "D"},
      {150000, 4, "C"},
      {200000, 2, "C"},
      {200000, 4, "C"},
      {100000, 4, "C"},
      {200000, 4, "C"},
      {200000, 1, "C"}}},
    {"one line a voice, 1e5", {}, {{100000, 0, "C"}, {100000, 0, "C"}}},
};

}  // namespace

int main(int argc, char** argv) {
  const bool mechanisms = !bench::TakeFlag(argc, argv, "--no-mechanisms");
  if (argc < 3) {
    Fail("usage: voicetune_bench <bin folder> <work folder> [--pairs N] [--no-mechanisms]");
  }
  const std::string bin = argv[1];
  const std::string work = argv[2];
  int pairs = 5;
  for (int i = 3; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--pairs") == 0) pairs = std::atoi(argv[i + 1]);
  }
  ::mkdir(work.c_str(), 0755);
  std::printf(
      "voicetune against cat of a file of its output: median of %d interleaved pairs; the time is"
      " voicetune's\ninto the pipe; pipe and /dev/null are its time over cat's (above 1, voicetune"
      " is the slower);\npeak memory in MiB beside the MB it reads\n%-26s | %7s %7s %7s %7s "
      "%9s %7s\n",
      pairs, "workload", "in MB", "out MB", "ms", "pipe", "/dev/null", "RSS");
  uint32_t seed = 20260101;
  int index = 0;
  std::vector<bench::BuysRow> rows;  // voicetune_tuned's arguments after OFF, for each workload
  std::vector<uint64_t> written;     // and the bytes each writes
  for (const Workload& workload : kWorkloads) {
    std::vector<std::string> command = {bin + "/voicetune"};
    command.insert(command.end(), workload.options.begin(), workload.options.end());
    uint64_t in_bytes = 0;
    for (const VoiceShape& shape : workload.voices) {
      const std::string path =
          work + "/w" + std::to_string(index) + "-" + std::to_string(seed) + ".abc";
      WriteVoice(path, shape, seed++);
      in_bytes += bench::FileSizeOrExit(path);
      command.push_back(path);
    }
    const std::string output = work + "/w" + std::to_string(index++) + "-out.abc";
    bench::RunIntoFileOrExit(command, output);
    const uint64_t out_bytes = bench::FileSizeOrExit(output);
    const std::vector<std::string> cat = {"/usr/bin/cat", output};
    const bench::Comparison pipe = bench::MedianOfPairs(
        [&] { return bench::TimedRun(command, bench::Sink::kPipe, out_bytes); },
        [&] { return bench::TimedRun(cat, bench::Sink::kPipe, out_bytes); }, pairs);
    const bench::Comparison devnull = bench::MedianOfPairs(
        [&] { return bench::TimedRun(command, bench::Sink::kDevNull, out_bytes); },
        [&] { return bench::TimedRun(cat, bench::Sink::kDevNull, out_bytes); }, pairs);
    const size_t peak = bench::Run(command).peak_rss;
    rows.push_back({workload.name, {command.begin() + 1, command.end()}});
    written.push_back(out_bytes);
    std::printf("%-26s | %7.1f %7.1f %7.0f %6.2fx %8.2fx %7.1f\n", workload.name.c_str(),
                static_cast<double>(in_bytes) / 1e6, static_cast<double>(out_bytes) / 1e6,
                pipe.ours * 1e3, pipe.ratio, devnull.ratio, static_cast<double>(peak) / (1 << 20));
    std::fflush(stdout);
  }
  if (!mechanisms) return 0;
  std::printf("\nvoicetune, into a pipe:");
  auto run = [&](const std::vector<std::string>& argv) {
    for (size_t i = 0; i < rows.size(); ++i) {
      if (std::equal(argv.begin() + 2, argv.end(), rows[i].arguments.begin(),
                     rows[i].arguments.end())) {
        return bench::TimedRun(argv, bench::Sink::kPipe, written[i]);
      }
    }
    Fail("no workload has the arguments of " + argv[0]);
  };
  bench::PrintBuys(run, bin + "/voicetune_tuned", {"held-loops"}, rows, pairs);
  return 0;
}
