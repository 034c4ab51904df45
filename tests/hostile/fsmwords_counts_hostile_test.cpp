// fsmwords' options under hostile values and scarce resources: every case ends with its status
// within 256 MiB of address space and 20 s, or with the out-of-memory line, never by a signal.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/hostile/bounded.h"
#include "tests/support/run.h"

namespace {

using hostile_testing::RunBounded;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::TempDir;

const std::string kMax = "2147483647";

std::string Described(const std::vector<std::string>& args) {
  return hostile_testing::Described("fsmwords", args);
}

using hostile_testing::Lines;

// A refused option: one line on standard error, the usage text, and the usage status, whatever
// follows it, the file not even opened.
TEST(FsmwordsHostileOptions, RefusedWithOneLineAndTheUsageText) {
  hostile_testing::ExpectOptionsRefused("fsmwords", {"/nonexistent.aut2", kMax, "0", "0"});
}

// Repeated options count once, the last value winning; options after the first argument are
// arguments, converted leniently.
TEST(FsmwordsHostileOptions, RepeatedOrLateOptions) {
  TempDir dir;
  const std::string file =
      dir.Write("ex.aut2", "3\n0 (1,a) (2,bc)\n1 (2,d) (0,a)\n2 (0,bc) (1,d)\n");
  EXPECT_EQ(RunBounded("fsmwords", {"--count", "--count", file, "3", "0", "0", "2"}).out, "5\n");
  const RunResult seeds =
      RunBounded("fsmwords", {"--seed=1", "--sample=3", "--seed=2", file, "30", "0", "0", "2"});
  const RunResult last =
      RunBounded("fsmwords", {"--sample=3", "--seed=2", file, "30", "0", "0", "2"});
  EXPECT_EQ(seeds.out, last.out);
  EXPECT_EQ(Lines(seeds.out), 3u);
  // A length of 0 from a start among the end states: one empty line.
  const RunResult as_length =
      RunBounded("fsmwords", {file, "--sample=99999999999999999999", "0", "0"});
  EXPECT_EQ(as_length.out, "\n");
  EXPECT_EQ(as_length.status, 0);
  const RunResult as_end = RunBounded("fsmwords", {file, "2", "0", "--seed=-1", "--count"});
  EXPECT_EQ(as_end.out, "aa\nbcbc\n");  // both end states read as 0
  EXPECT_EQ(as_end.status, 0);
  // Read as arguments as before, each with a warning.
  const std::string after =
      " comes after the arguments, where it is read as an argument: options go before the "
      "arguments\n";
  EXPECT_EQ(as_length.err, "fsmwords: --sample=99999999999999999999" + after);
  EXPECT_EQ(as_end.err, "fsmwords: --seed=-1" + after + "fsmwords: --count" + after);
}

// The longest lengths: rows that repeat end a count at once, whether it is 0, 1 or grows
// no more; a count with no word at all ends as soon as the rows die out.
TEST(FsmwordsHostileSizes, CountsOfTheLongestLengths) {
  TempDir dir;
  const std::string cycle = dir.Write("cycle.aut2", "3\n0 (1,a)\n1 (2,b)\n2 (0,c)\n");
  const std::string swap = dir.Write("swap.aut2", "2\n0 (1,a)\n1 (0,b)\n");
  const std::string loops = dir.Write("loops.aut2", "2\n0 (0,a) (1,b)\n1 (1,c)\n");
  const std::string chain = dir.Write("chain.aut2", "3\n0 (1,a) (1,b)\n1 (2,c)\n2\n");
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  const Case cases[] = {
      {{"--count", cycle, kMax, "0", "1"}, "1\n"},  // 2^31 - 1 = 1 modulo 3
      {{"--count", cycle, kMax, "0", "2"}, "0\n"},
      {{"--count", swap, kMax, "0", "0"}, "0\n"},
      {{"--count", chain, kMax, "0", "2"}, "0\n"},
      {{"--count", loops, "2000000000", "0", "0"}, "1\n"},
      {{"--sample=5", swap, kMax, "0", "0"}, ""},
      {{"--sample=5", "--seed=1", chain, kMax, "0", "2"}, ""},
  };
  for (const Case& c : cases) {
    const RunResult result = RunBounded("fsmwords", c.args);
    EXPECT_FALSE(result.timed_out) << Described(c.args);
    EXPECT_EQ(result.out, c.out) << Described(c.args);
    EXPECT_EQ(result.status, 0) << Described(c.args) << "\n" << result.err;
  }
}

// A count of 30000 decimal digits, samples of words of 100000 letters from a count of 2^100000,
// whose levels no longer fit the budget; a sample of more paths than could all be held at once,
// printed as they are found; and ranks too many to hold end out of memory.
TEST(FsmwordsHostileSizes, HugeCountsAndSamplesEndWithinTheLimitOrOutOfMemory) {
  TempDir dir;
  const std::string two = dir.Write("two.aut2", "1\n0 (0,a) (0,b)\n");
  const RunResult counted = RunBounded("fsmwords", {"--count", two, "100000", "0", "0"});
  EXPECT_EQ(counted.status, 0) << counted.err;
  EXPECT_EQ(counted.out.size(), 30103u + 1);
  const RunResult sampled =
      RunBounded("fsmwords", {"--sample=3", "--seed=4", two, "100000", "0", "0"});
  EXPECT_EQ(sampled.status, 0) << sampled.err;
  EXPECT_EQ(sampled.out.size(), 3u * 100001);
  if (testing_support::UnderSanitizer()) return;  // no address-space limit there
  // 8000 paths of 10000 transitions: 320 MB, were they held together.
  RunOptions to_file;
  to_file.output_file = dir.Write("streamed.txt", "");
  const RunResult streamed =
      RunBounded("fsmwords", {"--sample=8000", "--seed=4", two, "10000", "0", "0"}, to_file);
  EXPECT_FALSE(streamed.timed_out);
  EXPECT_EQ(streamed.status, 0) << streamed.err;
  EXPECT_EQ(std::filesystem::file_size(to_file.output_file), 8000u * 10001);
  // Ranks too many to hold.
  const RunResult ranks =
      RunBounded("fsmwords", {"--sample=18446744073709551615", two, "200", "0", "0"});
  EXPECT_EQ(ranks.status, 1);
  EXPECT_EQ(ranks.err, "fsmwords: out of memory\n");
}

// A random automaton of 10^5 states and 3 * 10^5 transitions: a count and a sample within the
// limit.
TEST(FsmwordsHostileSizes, CountAndSampleALargeAutomaton) {
  TempDir dir;
  std::mt19937 random(5);
  const int states = 100000;
  std::string text = std::to_string(states) + "\n";
  for (int s = 0; s < states; ++s) {
    text += std::to_string(s);
    for (int t = 0; t < 3; ++t) {
      text += " (" + std::to_string(random() % states) + "," +
              static_cast<char>('a' + random() % 26) + ")";
    }
    text += "\n";
  }
  const std::string file = dir.Write("large.aut2", text);
  const RunResult counted = RunBounded("fsmwords", {"--count", file, "200", "0", "1", "2"});
  EXPECT_EQ(counted.status, 0) << counted.err;
  EXPECT_GT(counted.out.size(), 80u);
  const RunResult sampled =
      RunBounded("fsmwords", {"--sample=5", "--seed=3", file, "200", "0", "1", "2"});
  EXPECT_EQ(sampled.status, 0) << sampled.err;
  EXPECT_EQ(Lines(sampled.out), 5u);
  EXPECT_EQ(sampled.out.size(), 5u * 201);
}

// A reader that stops after one byte ends a sample at once.
TEST(FsmwordsFailingSinks, ClosedPipeEndsASampleQuietly) {
  TempDir dir;
  const std::string two = dir.Write("two.aut2", "1\n0 (0,a) (0,b)\n");
  RunOptions options;
  options.timeout_seconds = 20;
  const RunResult result = testing_support::Shell(
      "{ " + testing_support::Bin("fsmwords") + " --sample=100000 --seed=1 " + two +
          " 40 0 0; echo \"status $?\" >&2; } | head -c 1 >/dev/null",
      options);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.err, "status 141\n");
}

}  // namespace

namespace {

// The longest lengths for --series and --rank: a series of 2^31 lines ends at once when its
// reader stops; the table of ranks of 2^31 levels is more than memory holds, and says so in one
// line.
TEST(FsmwordsHostileSizes, SeriesAndRanksOfTheLongestLengths) {
  TempDir dir;
  const std::string loop = dir.Write("loop.aut2", "1\n0 (0,a) (0,b)\n");
  RunOptions options;
  options.timeout_seconds = 20;
  options.memory_limit = hostile_testing::kMemoryLimit;
  const RunResult series = testing_support::Shell(
      testing_support::Bin("fsmwords") + " --series " + loop + " " + kMax + " 0 0 | head -n 3",
      options);
  EXPECT_FALSE(series.timed_out);
  EXPECT_EQ(series.out, "0 1\n1 2\n2 4\n");
  if (testing_support::UnderSanitizer()) return;  // the sanitizers run without the limit
  RunOptions input;
  input.input = "ab\n";
  const std::vector<std::string> args = {"--rank", loop, kMax, "0", "0"};
  const RunResult ranks = RunBounded("fsmwords", args, input);
  EXPECT_FALSE(ranks.timed_out);
  EXPECT_EQ(ranks.status, 1) << Described(args);
  EXPECT_EQ(ranks.err, "fsmwords: out of memory\n") << Described(args);
}

// --rank on input that is not words of any kind: binary bytes, zero bytes, carriage returns and
// a line of 400 million characters, which is named without being held; the words among them
// are still ranked.
TEST(FsmwordsHostileRanks, AnyInputIsNamedLineByLineAndTheWordsRanked) {
  TempDir dir;
  const std::string file =
      dir.Write("ex.aut2", "3\n0 (1,a) (2,bc)\n1 (2,d) (0,a)\n2 (0,bc) (1,d)\n");
  RunOptions options;
  options.input = std::string("bcda\n\x01\xff\x80\n\0\0\nadbc\r\n\r\n", 20) + "adbc";
  const RunResult mixed = RunBounded("fsmwords", {"--rank", file, "3", "0", "0", "2"}, options);
  EXPECT_EQ(mixed.out, "4\n0\n");
  EXPECT_EQ(Lines(mixed.err), 4u) << mixed.err;
  EXPECT_EQ(mixed.status, 1);
  RunOptions long_line;
  long_line.timeout_seconds = 60;
  long_line.memory_limit = hostile_testing::kMemoryLimit;
  const RunResult result =
      testing_support::Shell("{ head -c 400000000 /dev/zero; printf '\\nadbc\\n'; } | " +
                                 testing_support::Bin("fsmwords") + " --rank " + file + " 3 0 0 2",
                             long_line);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.out, "0\n");
  EXPECT_EQ(result.err, testing_support::Bin("fsmwords") + ": line 1 is not one of the words: " +
                            std::string(80, '\0') + "... (400000000 characters)\n");
  EXPECT_EQ(result.status, 1);
}

}  // namespace
