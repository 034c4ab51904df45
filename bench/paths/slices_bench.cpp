// Times slices of the path programs' plain runs (--part=I/K, --from=R):
//  - one plain run into a file against K = 2, 4, 8 parts run at once, each into its own file,
//    on the processors there are (plain/parts: the speed-up), and how long the last part takes
//    to print its first line;
//  - the cost of starting a slice at a rank of the largest sets (n = 127 on a 1000 x 1000
//    lattice: the table of counts and one descent), against --count of the same walks.
//  - against a build given as a second folder (ours/before): the parts and the late slices.
// Medians of interleaved pairs. The files go to a temporary folder that is removed at the end.
//   slices_bench <folder of the built programs> [<folder of another build's programs>]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/harness.h"

namespace {

constexpr int kPairs = 5;

double Seconds(const std::string& command) {
  const bench::Timing timing = bench::Run({"/bin/sh", "-c", command});
  if (timing.status != 0) {
    std::fprintf(stderr, "slices_bench: %s ended with status %d\n", command.c_str(), timing.status);
  }
  return timing.seconds;
}

std::string Parts(const std::string& program, const std::string& args, int k,
                  const std::string& folder) {
  std::string command;
  for (int i = 1; i <= k; ++i) {
    command += program + " --part=" + std::to_string(i) + "/" + std::to_string(k) + " " + args +
               " > " + folder + "/part" + std::to_string(i) + " & ";
  }
  return command + "wait";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: slices_bench <folder of the built programs> [<folder of another build>]\n",
               stderr);
    return 2;
  }
  const std::string bin = argv[1];
  const std::string before = argc > 2 ? argv[2] : "";
  char folder_template[] = "/tmp/slices_bench.XXXXXX";
  const char* made = mkdtemp(folder_template);
  if (made == nullptr) {
    std::perror("mkdtemp");
    return 2;
  }
  const std::string folder = made;
  const long processors = sysconf(_SC_NPROCESSORS_ONLN);
  struct Workload {
    std::string program;
    std::string args;
  };
  const Workload workloads[] = {
      {"quadpath", "4 4 0 0 3 3 18"},
      {"hexpath", "6 6 0 0 5 5 13"},
      {"quadpath2", "6 6 0 0 5 5 22"},
  };
  std::printf(
      "Plain run into one file against K parts at once into K files, on %ld processors: medians "
      "of %d interleaved pairs; plain/parts is the speed-up. first line: the last part, until "
      "its first line is out.\n",
      processors, kPairs);
  std::printf("%-30s %3s %10s %10s %12s %14s\n", "workload", "K", "plain ms", "parts ms",
              "plain/parts", "first line ms");
  for (const Workload& w : workloads) {
    const std::string program = bin + "/" + w.program;
    const std::string plain = program + " " + w.args + " > " + folder + "/plain";
    for (int k : {2, 4, 8}) {
      const std::string parts = Parts(program, w.args, k, folder);
      const bench::Comparison pair = bench::MedianOfPairs([&] { return Seconds(plain); },
                                                          [&] { return Seconds(parts); }, kPairs);
      const std::string last = program + " --part=" + std::to_string(k) + "/" + std::to_string(k) +
                               " " + w.args + " | head -n 1 > /dev/null";
      std::vector<double> firsts;
      for (int i = 0; i < kPairs; ++i) firsts.push_back(Seconds(last));
      std::printf("%-30s %3d %10.1f %10.1f %12.2f %14.2f\n", (w.program + " " + w.args).c_str(), k,
                  pair.ours * 1e3, pair.theirs * 1e3, pair.ratio, bench::Median(firsts) * 1e3);
      std::fflush(stdout);
    }
  }
  std::printf(
      "\nStarting a slice of the largest sets: --from=R (the table of counts, one descent to the "
      "walk of rank R, then its few lines) against --count (the total alone), medians of %d "
      "interleaved pairs.\n",
      kPairs);
  std::printf("%-56s %10s %10s %10s\n", "workload", "from ms", "count ms", "from/count");
  const std::string centre = " 1000 1000 500 500 500 500 ";
  for (const std::string program : {"quadpath", "hexpath", "quadpath2"}) {
    const std::string length = program == "hexpath" ? "127" : "126";
    const bench::Timing counted = bench::Run(
        {bin + "/" + program, "--count", "1000", "1000", "500", "500", "500", "500", length});
    std::string total(counted.bytes > 0 ? "" : "0");
    {
      // The count's digits, read back from a run into a file.
      const std::string file = folder + "/count";
      Seconds(bin + "/" + program + " --count" + centre + length + " > " + file);
      FILE* in = std::fopen(file.c_str(), "r");
      char digits[128] = {};
      if (in != nullptr && std::fgets(digits, sizeof digits, in) != nullptr) total = digits;
      if (in != nullptr) std::fclose(in);
      while (!total.empty() && (total.back() == '\n')) total.pop_back();
    }
    // A rank among the last ten: the total with its last digit made 0.
    std::string rank = total.size() > 1 ? total.substr(0, total.size() - 1) + "0" : "0";
    const std::string from =
        bin + "/" + program + " --from=" + rank + centre + length + " | head -n 3 > /dev/null";
    const std::string count = bin + "/" + program + " --count" + centre + length + " > /dev/null";
    const bench::Comparison pair =
        bench::MedianOfPairs([&] { return Seconds(from); }, [&] { return Seconds(count); }, kPairs);
    std::printf("%-56s %10.1f %10.1f %10.2f\n",
                (program + " --from=<among the last ten>" + centre + length).c_str(),
                pair.ours * 1e3, pair.theirs * 1e3, pair.ratio);
  }
  if (!before.empty()) {
    std::printf(
        "\nAgainst the build in %s: the same commands, ours and theirs in %d interleaved pairs; "
        "ours/before below 1 when ours is faster.\n",
        before.c_str(), kPairs);
    std::printf("%-64s %10s %10s %10s\n", "command", "ours ms", "before ms", "ours/before");
    std::vector<std::pair<std::string, std::string>> commands;  // what is run, and its label
    for (const Workload& w : workloads) {
      for (int k : {2, 8}) {
        commands.push_back({Parts("BIN/" + w.program, w.args, k, folder),
                            w.program + " " + w.args + ", " + std::to_string(k) + " parts"});
      }
    }
    for (const std::string program : {"quadpath", "hexpath", "quadpath2"}) {
      const std::string length = program == "hexpath" ? "127" : "126";
      commands.push_back({"BIN/" + program + " --from=1" + centre + length + " | head -n 3",
                          program + " --from=1" + centre + length});
    }
    for (const auto& [command, label] : commands) {
      auto with = [&](const std::string& folder_of) {
        std::string line = command;
        for (size_t at = line.find("BIN/"); at != std::string::npos; at = line.find("BIN/", at)) {
          line.replace(at, 3, folder_of);
          at += folder_of.size();
        }
        return line;
      };
      const bench::Comparison pair = bench::MedianOfPairs(
          [&] { return Seconds(with(bin)); }, [&] { return Seconds(with(before)); }, kPairs);
      std::printf("%-64s %10.1f %10.1f %10.2f\n", label.c_str(), pair.ours * 1e3, pair.theirs * 1e3,
                  pair.ratio);
      std::fflush(stdout);
    }
  }
  std::system(("rm -rf " + folder).c_str());
  return 0;
}
