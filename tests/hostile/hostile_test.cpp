// Hostile sizes and failing sinks, program by program: each case ends with the expected status
// within a bound of time and of address space, whatever the input claims.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/hostile/bounded.h"
#include "tests/support/run.h"

namespace {

using testing_support::Bin;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::TempDir;

using hostile_testing::RunBounded;

std::string Example(const std::string& name) {
  return std::string(TOOLKIT_SOURCE_DIR) + "/examples/" + name;
}

struct Case {
  std::string program;
  std::vector<std::string> args;
  std::string input;  // standard input
  int status;
  bool quiet;  // nothing on standard error (a short input for randpick: one line that says so)
};

void ExpectBounded(const Case& c) {
  RunOptions options;
  options.input = c.input;
  RunResult result = RunBounded(c.program, c.args, options);
  std::string what = c.program;
  for (const std::string& arg : c.args) what += " " + arg;
  EXPECT_FALSE(result.timed_out) << what;
  EXPECT_EQ(result.status, c.status) << what << "\n" << result.err;
  EXPECT_EQ(result.err.empty(), c.quiet) << what << "\n" << result.err;
  EXPECT_LE(std::count(result.err.begin(), result.err.end(), '\n'), 2) << what;
}

TEST(HostileSizes, ClaimedCountsAllocateNothing) {
  TempDir dir;
  std::string notes = dir.Write("n.str", "t\nc\nz\n2000000000 C D E\n");
  std::string grid = dir.Write("g.lat", "100000 100000\nC D E F\n0 0 r 1 1 z\n");
  std::string states = dir.Write("s.aut2", "2000000000\n0 (1,a)\n1 (0,b)\n");
  // Two states that swap on every letter: words of even length from 0 end in 0, never in 1.
  std::string swap = dir.Write("swap.aut2", "2\n0 (1,a)\n1 (0,b)\n");
  const Case cases[] = {
      {"symtune", {notes, "1", "G", "120", "1/8"}, "", 1, false},
      {"gridtune", {"0", "D", "160", grid}, "", 1, false},
      {"fsmwords", {states, "3", "0", "1"}, "", 255, false},
      {"fsmwords", {swap, "2000000000", "0", "1"}, "", 0, true},
      {"ringseq", {"2", "31", "0"}, "", 255, false},
      {"ringseq", {"3", "20", "0"}, "", 255, false},
      {"ringseq", {"2", "2147483647", "0"}, "", 255, false},
      {"quadpath", {"2147483647", "2147483647", "0", "0", "5", "5", "12"}, "", 0, true},
      {"quadpath", {"100", "100", "0", "0", "99", "99", "127"}, "", 0, true},
      {"hexpath", {"-2147483648", "3", "0", "0", "0", "0", "0"}, "", 255, true},
      {"randpick", {"2147483647", "2147483647"}, "one\ntwo\n", 0, false},
  };
  for (const Case& c : cases) ExpectBounded(c);
}

// randpick's option: refused values print the usage with the usage status and one line on
// standard error; options after the first argument are arguments; a seeded pick of every line
// of a claimed 2^31 - 1 still ends at the end of its short input.
TEST(HostileOptions, RandpickSeed) {
  const Case cases[] = {
      {"randpick", {"--seed=99999999999999999999", "3", "3"}, "one\n", 255, false},
      {"randpick", {"--seed=-1", "3", "3"}, "one\n", 255, false},
      {"randpick", {"--seed=1", "--seed=", "3", "3"}, "one\n", 255, false},
      {"randpick", {"--seed=1", "--count", "3", "3"}, "one\n", 255, false},
      {"randpick", {"2147483647", "2147483647", "--seed=-1"}, "one\ntwo\n", 0, false},
      {"randpick",
       {"--seed=18446744073709551615", "2147483647", "2147483647"},
       "one\ntwo\n",
       0,
       false},
      {"randpick", {"--seed=3", "2147483647", "1"}, "one\ntwo\n", 0, false},
  };
  for (const Case& c : cases) ExpectBounded(c);
  RunOptions options;
  options.input = "one\ntwo\n";
  EXPECT_EQ(RunBounded("randpick", {"2147483647", "2147483647", "--seed=-1"}, options).out,
            "one\ntwo\n");
}

TEST(HostileSizes, RingseqUnderTheLimitPrintsItsMillionSymbols) {
  RunResult result = RunBounded("ringseq", {"2", "20", "0"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out.size(), (size_t{1} << 20) + 1);
}

TEST(HostileSizes, FiftyMebibyteLineStreamsThrough) {
  TempDir dir;
  std::string line(50u << 20, '0');
  std::string tune_input = dir.Write("long.str", "t\nc\nz\n1 C\n" + line + "\n");
  std::string grid_input = dir.Write("long.lat", "1 1 C\n" + line + "\n");
  std::string plain = dir.Write("long.txt", line + "\n");

  RunResult result = RunBounded("symtune", {tune_input, "1", "G", "120", "1/8"});
  EXPECT_EQ(result.status, 0);
  EXPECT_FALSE(result.timed_out);

  result = RunBounded("gridtune", {"0", "D", "160", grid_input});
  // The line holds no six fields: read in pieces, said once, and skipped, said once.
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 2);

  RunOptions options;
  options.input_file = plain;
  result = RunBounded("randpick", {"1", "1"}, options);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out.size(), line.size() + 1);
}

// Each program's worked example, with the arguments and the input file it reads; voicetune's
// two tunes are written in dir.
std::vector<std::vector<std::string>> WorkedExamples(const TempDir& dir) {
  const std::string tune =
      "X: 1\nT: A\nM: 4/4\nK: C\nQ: 1/4=120\nL: 1/8\n%%MIDI program 0\nC8|D8|]\n";
  return {
      {"voicetune", "--loop", dir.Write("a.abc", tune), dir.Write("b.abc", tune)},
      {"quadpath", "2", "2", "0", "0", "1", "1", "2"},
      {"hexpath", "2", "2", "0", "0", "0", "0", "2"},
      {"quadpath2", "2", "2", "0", "0", "0", "0", "4"},
      {"fsmwords", Example("example.aut2"), "3", "0", "0", "2"},
      {"ringseq", "2", "3", "0"},
      {"randpick", "3", "3"},
      {"randpick", "--seed=7", "3", "2"},
      {"symtune", Example("study.str"), "1", "G", "120", "1/8"},
      {"gridtune", "0", "D", "160", Example("tune.lat")},
  };
}

// Near the address space that loading the program itself needs, every program either runs or
// says it ran out of memory; none is killed by a signal. Below that, the system's loader refuses
// to start it, with a line of its own.
TEST(ScarceResources, TinyAddressSpaceGivesSuccessOrOneLine) {
  if (testing_support::UnderSanitizer()) GTEST_SKIP() << "the sanitizers need more address space";
  TempDir dir;
  std::string lines = dir.Write("lines.txt", "one\ntwo\nthree\n");
  for (size_t kib = 5600; kib <= 6000; kib += 50) {
    for (const auto& run : WorkedExamples(dir)) {
      RunOptions options;
      options.input_file = lines;
      options.argv0 = run[0];
      options.memory_limit = kib << 10;
      options.timeout_seconds = 20;
      RunResult result = testing_support::Run(
          Bin(run[0]), std::vector<std::string>(run.begin() + 1, run.end()), options);
      std::string what = run[0] + " under " + std::to_string(kib) + " KiB";
      if (result.status == 127) {  // the loader's own refusal, one line
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << what;
        EXPECT_TRUE(result.out.empty()) << what;
        continue;
      }
      if (result.status == 0) continue;
      EXPECT_EQ(result.status, 1) << what << ": " << result.err;
      EXPECT_EQ(result.err, run[0] + ": out of memory\n") << what;
    }
  }
}

// No frame holds more than a few KiB, so a small stack does for every program.
TEST(ScarceResources, SmallStackRunsEveryProgram) {
  TempDir dir;
  std::string lines = dir.Write("lines.txt", "one\ntwo\nthree\n");
  for (const auto& run : WorkedExamples(dir)) {
    RunOptions options;
    options.input_file = lines;
    options.argv0 = run[0];
    options.stack_limit = size_t{64} << 10;
    RunResult result = testing_support::Run(
        Bin(run[0]), std::vector<std::string>(run.begin() + 1, run.end()), options);
    EXPECT_EQ(result.status, 0) << run[0] << ": " << result.err;
    EXPECT_FALSE(result.out.empty()) << run[0];
  }
}

// ringseq's longer lines leave the stack alone too: every kind of counts, and a line far longer
// than the output's buffer.
TEST(ScarceResources, SmallStackRunsRingseqsLongLines) {
  struct Long {
    std::vector<std::string> args;
    size_t symbols;
  };
  const Long runs[] = {
      {{"2", "20", "0"}, size_t{1} << 20},
      {{"3", "11", "7"}, 177147},
      {{"10", "5", "3"}, 100000},
      {{"300", "2", "299"}, 90000},
  };
  for (const Long& run : runs) {
    RunOptions options;
    options.argv0 = "ringseq";
    options.stack_limit = size_t{64} << 10;
    RunResult result = testing_support::Run(Bin("ringseq"), run.args, options);
    EXPECT_EQ(result.status, 0) << run.args[0] << ": " << result.err;
    EXPECT_EQ(result.out.size(), run.symbols + 1) << run.args[0];
  }
}

// What each program prints for its worked example, written to a full disk.
TEST(FailingSinks, FullDiskIsReportedByEveryProgram) {
  TempDir dir;
  std::string lines = dir.Write("lines.txt", "one\ntwo\nthree\n");
  for (const auto& run : WorkedExamples(dir)) {
    RunOptions options;
    options.output_file = "/dev/full";
    options.input_file = lines;
    RunResult result =
        RunBounded(run[0], std::vector<std::string>(run.begin() + 1, run.end()), options);
    EXPECT_EQ(result.err, run[0] + ": write error: No space left on device\n") << run[0];
    EXPECT_NE(result.status, 0) << run[0];
  }
}

// fsmwords' report of a file it cannot open goes to standard error, after its line on standard
// output; when that line cannot be written, the report must still come, then the write error.
TEST(FailingSinks, FsmwordsReportsTheUnopenableFileBeforeTheWriteError) {
  const std::string report = "Error reading automaton file.\n: No such file or directory\n";
  const struct {
    std::string redirection;
    std::string reason;
  } sinks[] = {
      {">&-", "Bad file descriptor"},
      {">/dev/full", "No space left on device"},
  };
  for (const auto& sink : sinks) {
    const std::string program = Bin("fsmwords");
    RunResult result = testing_support::Shell(program + " /nonexistent 1 0 0 " + sink.redirection);
    EXPECT_EQ(result.err, report + program + ": write error: " + sink.reason + "\n")
        << sink.redirection;
    EXPECT_EQ(result.status, 1) << sink.redirection;
  }
}

// A reader that stops after one byte ends each enumerator at once and without a word.
TEST(FailingSinks, ClosedPipeEndsEnumeratorsQuietly) {
  TempDir dir;
  std::string big = dir.Write("big.txt", std::string(8u << 20, '\n'));
  const std::vector<std::string> commands = {
      "quadpath 4 4 0 0 3 3 16",  "hexpath 6 6 0 0 5 5 12",
      "quadpath2 6 6 0 0 5 5 20", "fsmwords " + Example("example.aut2") + " 40 0 0 2",
      "ringseq 2 26 0",           "randpick 8388608 8388608 < " + big,
  };
  for (const std::string& command : commands) {
    RunOptions options;
    options.timeout_seconds = 20;
    std::string errors = dir.path() + "/errors";
    RunResult result = testing_support::Shell(
        "cd " + std::string(TOOLKIT_BIN_DIR) + " && { { ./" + command + " 2>" + errors +
            "; echo \"status $?\" >&3; } | head -c 1 >/dev/null; } 3>&1; cat " + errors,
        options);
    EXPECT_FALSE(result.timed_out) << command;
    EXPECT_EQ(result.out, "status 141\n") << command;
  }
}

}  // namespace
