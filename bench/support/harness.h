// What every benchmark needs: run a program as a pipeline stage would, and compare two programs
// side by side, interleaved, so that both meet the same machine load.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

enum class Sink {
  kPipe,     // a pipe that this driver drains in 1 MiB reads and discards
  kDevNull,  // /dev/null
};

struct RunSettings {
  Sink sink = Sink::kPipe;
  std::string input_file;   // standard input; /dev/null when empty
  double time_bound = 600;  // seconds, after which the program is sent SIGTERM
  bool count_lines = false;
  bool keep_output = false;  // what the program writes to the pipe, kept in Timing::out
};

struct Timing {
  double seconds = 0;
  bool finished = true;  // false when stopped at the time bound
  int status = 0;        // exit status, or 128 + signal
  uint64_t bytes = 0;    // written to the pipe (not counted into /dev/null)
  uint64_t lines = 0;    // line feeds among them, when counted
  size_t peak_rss = 0;   // the program's peak resident memory, in bytes
  std::string err;       // what it wrote to standard error
  std::string out;       // what it wrote to the pipe, with keep_output
};

// Runs argv (argv[0] a path) with the settings' input and sink, and measures it.
Timing Run(const std::vector<std::string>& argv, const RunSettings& settings = {});

// Runs argv into sink and returns its seconds. A run that fails, or that writes other than
// expected_bytes into a pipe, ends the benchmark (status 1) with a line that names the program:
// a figure of a wrong run is no figure.
double TimedRun(const std::vector<std::string>& argv, Sink sink, uint64_t expected_bytes);

struct Comparison {
  double ours = 0;    // median seconds
  double theirs = 0;  // median seconds
  double ratio = 0;   // median of ours / theirs over the pairs
};

// Times ours and theirs alternately, pairs times each (ours, theirs, ours, theirs ...), and
// reports the medians; the ratio is the median of the pairs' ratios, not a ratio of bests.
Comparison MedianOfPairs(const std::function<double()>& ours, const std::function<double()>& theirs,
                         int pairs);

// The median of some values (their mean at an even count); 0 for none.
double Median(std::vector<double> values);

// Whether flag (for example "--short") is among a benchmark's arguments; it is taken out of them,
// so that the benchmark reads the rest as before.
bool TakeFlag(int& argc, char** argv, std::string_view flag);

// The size of the file at path in bytes; empty when it cannot be looked at.
std::optional<uint64_t> FileSize(const std::string& path);

// Runs argv (argv[0] a path) once with its standard output into the file at path, made or
// emptied; whether it ended with status 0.
bool RunIntoFile(const std::vector<std::string>& argv, const std::string& path);

// Checked forms of FileSize and RunIntoFile for a benchmark's set-up: a file that cannot be looked
// at, or a run that fails, ends the benchmark (status 1) with a line that names it.
uint64_t FileSizeOrExit(const std::string& path);
void RunIntoFileOrExit(const std::vector<std::string>& argv, const std::string& path);

// A program that writes a given number of bytes and nothing else: the floor of any program that
// prints that much. Built beside the benchmarks as bench_floor.
std::vector<std::string> FloorCommand(const std::string& bin, uint64_t bytes);

}  // namespace bench
