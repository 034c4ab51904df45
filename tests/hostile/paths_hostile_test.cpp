// The path programs' options under hostile values and scarce resources: every case ends with
// its status within a bound of time and of address space, or with the out-of-memory line, and
// never by a signal.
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

using hostile_testing::RunBounded;
const std::string kMax = "2147483647";

const std::vector<std::string> kPrograms = {"quadpath", "hexpath", "quadpath2"};

using hostile_testing::Described;
using hostile_testing::Lines;

// Walks among dead ends where the plain search would make up to 10^74 calls: the programs print
// their walks at once, never entering a step from which the target is out of reach.
TEST(HostileWalks, EndAtOnceAmongDeadEnds) {
  struct Case {
    std::string program;
    std::vector<std::string> args;
    size_t walks;
  };
  const Case cases[] = {
      {"quadpath", {"8", "8", "0", "0", "7", "7", "17"}, 0},
      {"quadpath", {"100", "100", "0", "0", "99", "99", "127"}, 0},
      {"quadpath", {kMax, kMax, "0", "0", "5", "5", "12"}, 9504},
      {"quadpath", {"1", "1", "0", "0", "0", "0", "128"}, 0},
      {"quadpath", {"2", "1", "0", "0", "0", "0", "128"}, 1},
      {"hexpath", {"10", "10", "0", "0", "9", "9", "12"}, 29350},
      {"hexpath", {kMax, "1", "0", "0", "100", "0", "127"}, 0},
      {"hexpath", {kMax, kMax, "0", "0", "120", "120", "121"}, 121 * 120},
      {"quadpath2", {kMax, kMax, "0", "0", "5", "5", "12"}, 1860},
      {"quadpath2", {"2", "2", "0", "0", "0", "0", "128"}, 2},
      {"quadpath2", {kMax, "1", "0", "0", "127", "0", "127"}, 1},
      {"quadpath2", {kMax, kMax, "5", "5", "5", "5", "2"}, 0},
  };
  for (const Case& c : cases) {
    const RunResult result = RunBounded(c.program, c.args);
    EXPECT_FALSE(result.timed_out) << Described(c.program, c.args);
    EXPECT_EQ(result.status, 0) << Described(c.program, c.args);
    EXPECT_EQ(Lines(result.out), c.walks) << Described(c.program, c.args);
  }
}

// A refused option: one line on standard error, the usage text, and the usage status, whatever
// follows it.
TEST(HostileOptions, RefusedWithOneLineAndTheUsageText) {
  for (const std::string& program : kPrograms) {
    hostile_testing::ExpectOptionsRefused(program, {kMax, kMax, "0", "0", "5", "5", "128"});
  }
}

// Slices asked for wrongly: one line that names the option, the usage text and the usage
// status.
TEST(HostileOptions, MalformedSlicesRefused) {
  struct Refused {
    std::vector<std::string> options;
    std::string named;
  };
  const Refused cases[] = {
      {{"--part=0/3"}, "--part"},
      {{"--part=4/3"}, "--part"},
      {{"--part=1/0"}, "--part"},
      {{"--part=a/b"}, "--part"},
      {{"--part=1"}, "--part"},
      {{"--part=1/2/3"}, "--part"},
      {{"--part="}, "--part"},
      {{"--from=-1"}, "--from"},
      {{"--from="}, "--from"},
      {{"--from=1e9"}, "--from"},
      {{"--part=1/2", "--sample=3"}, "--part"},
      {{"--sample=3", "--from=2"}, "--from"},
      {{"--part=1/2", "--from=1"}, "--part"},
  };
  for (const std::string& program : kPrograms) {
    const std::string usage = RunBounded(program, {}).out;
    for (const Refused& c : cases) {
      std::vector<std::string> args = c.options;
      args.insert(args.end(), {"4", "4", "0", "0", "3", "3", "8"});
      const RunResult result = RunBounded(program, args);
      EXPECT_EQ(result.status, 255) << Described(program, args);
      EXPECT_EQ(result.out, usage) << Described(program, args);
      EXPECT_EQ(Lines(result.err), 1u) << Described(program, args);
      EXPECT_EQ(result.err.rfind(program + ": " + c.named, 0), 0u)
          << Described(program, args) << ": " << result.err;
    }
  }
}

// Repeated options count once; options after the first argument are arguments.
TEST(HostileOptions, RepeatedOrLateOptions) {
  RunResult twice =
      RunBounded("quadpath", {"--count", "--count", "4", "4", "0", "0", "3", "3", "8"});
  EXPECT_EQ(twice.out, "336\n");
  RunResult seeds = RunBounded(
      "hexpath", {"--seed=1", "--sample=3", "--seed=2", "6", "6", "0", "0", "5", "5", "12"});
  RunResult last =
      RunBounded("hexpath", {"--sample=3", "--seed=2", "6", "6", "0", "0", "5", "5", "12"});
  EXPECT_EQ(seeds.out, last.out);  // the last value wins
  EXPECT_EQ(Lines(seeds.out), 3u);
  RunResult late =
      RunBounded("quadpath2", {"4", "4", "0", "0", "3", "3", "8", "--sample=99999999999999999999"});
  EXPECT_EQ(late.status, 0);
  EXPECT_EQ(Lines(late.out), 36u);  // the ignored eighth argument
  RunResult as_length = RunBounded("quadpath", {"4", "4", "0", "0", "0", "0", "--seed=-1"});
  EXPECT_EQ(as_length.status, 0);
  EXPECT_EQ(as_length.out, "\n");  // the length, converted leniently to 0
  // Read as arguments as before, each with a warning.
  const std::string after =
      " comes after the arguments, where it is read as an argument: options go before the "
      "arguments\n";
  EXPECT_EQ(late.err, "quadpath2: --sample=99999999999999999999" + after);
  EXPECT_EQ(as_length.err, "quadpath: --seed=-1" + after);
}

// The largest tables: 128 steps that may go anywhere within reach, on the largest lattice and
// a small one, from its middle and from a corner; counts and samples end within the limit.
TEST(HostileSizes, CountsAndSamplesOfTheLongestWalksFitTheLimit) {
  const std::vector<std::vector<std::string>> lattices = {
      {kMax, kMax, "1073741823", "1073741823", "1073741823", "1073741823", "128"},
      {kMax, kMax, "0", "0", "0", "0", "128"},
      {kMax, kMax, "1000", "1000", "1064", "936", "128"},
      {"3", "3", "1", "1", "1", "1", "128"},
  };
  for (const std::string& program : kPrograms) {
    for (const std::vector<std::string>& lattice : lattices) {
      std::vector<std::string> count = {"--count"};
      count.insert(count.end(), lattice.begin(), lattice.end());
      RunResult counted = RunBounded(program, count);
      EXPECT_EQ(counted.status, 0) << Described(program, count) << "\n" << counted.err;
      EXPECT_GT(counted.out.size(), 20u) << Described(program, count);
      EXPECT_EQ(Lines(counted.out), 1u) << Described(program, count);

      std::vector<std::string> sample = {"--sample=100", "--seed=1"};
      sample.insert(sample.end(), lattice.begin(), lattice.end());
      RunResult sampled = RunBounded(program, sample);
      EXPECT_EQ(sampled.status, 0) << Described(program, sample) << "\n" << sampled.err;
      EXPECT_EQ(sampled.out.size(), 100u * 129) << Described(program, sample);
      EXPECT_TRUE(sampled.err.empty()) << Described(program, sample);
    }
  }
}

// A sample too large to hold its ranks, of walks too many to print: the out-of-memory line.
TEST(HostileSizes, SampleTooLargeToHoldEndsOutOfMemory) {
  std::vector<std::string> sizes = {"18446744073709551615"};
  // Held ranks of many limbs, beyond the limit; the sanitizers run without one.
  if (!testing_support::UnderSanitizer()) sizes.push_back("10000000");
  for (const std::string& program : kPrograms) {
    for (const std::string& m : sizes) {
      const std::vector<std::string> args = {"--sample=" + m, kMax,   kMax,   "5000",
                                             "5000",          "5000", "5000", "128"};
      RunResult result = RunBounded(program, args);
      EXPECT_FALSE(result.timed_out) << Described(program, args);
      EXPECT_EQ(result.status, 1) << Described(program, args);
      EXPECT_EQ(result.err, program + ": out of memory\n") << Described(program, args);
      EXPECT_TRUE(result.out.empty()) << Described(program, args);
    }
  }
}

// Near the address space that loading a program needs, a count or a sample either runs or says
// it ran out of memory; below it, the system's loader refuses to start it with a line of its own.
TEST(ScarceResources, CountsAndSamplesInATinyAddressSpace) {
  if (testing_support::UnderSanitizer()) GTEST_SKIP() << "the sanitizers need more address space";
  const std::vector<std::vector<std::string>> runs = {
      {"--count", "4", "4", "0", "0", "3", "3", "8"},
      {"--sample=2", "--seed=1", "4", "4", "0", "0", "3", "3", "8"},
      {"--count", kMax, kMax, "500", "500", "500", "500", "128"},
  };
  for (size_t kib = 5600; kib <= 8000; kib += 100) {
    for (const std::string& program : kPrograms) {
      for (const std::vector<std::string>& args : runs) {
        RunOptions options;
        options.argv0 = program;
        options.memory_limit = kib << 10;
        options.timeout_seconds = 20;
        RunResult result = testing_support::Run(Bin(program), args, options);
        const std::string what =
            Described(program, args) + " under " + std::to_string(kib) + " KiB";
        if (result.status == 127) {
          EXPECT_EQ(Lines(result.err), 1u) << what;
          continue;
        }
        if (result.status == 0) {
          EXPECT_TRUE(result.err.empty()) << what;
          continue;
        }
        EXPECT_EQ(result.status, 1) << what << ": " << result.err;
        EXPECT_EQ(result.err, program + ": out of memory\n") << what;
      }
    }
  }
}

// The descent to a sampled walk goes one frame per step, as the enumeration does. The
// sanitizers' frames are several times larger.
TEST(ScarceResources, SamplesOfTheLongestWalksInASmallStack) {
  for (const std::string& program : kPrograms) {
    RunOptions options;
    options.argv0 = program;
    options.stack_limit = (testing_support::UnderSanitizer() ? size_t{1024} : size_t{64}) << 10;
    const std::vector<std::string> args = {"--sample=3", "--seed=9", kMax,   kMax, "1000",
                                           "1000",       "1050",     "1040", "128"};
    RunResult result = testing_support::Run(Bin(program), args, options);
    EXPECT_EQ(result.status, 0) << program << ": " << result.err;
    EXPECT_EQ(result.out.size(), 3u * 129) << program;
  }
}

// A reader that stops after one byte ends a sample at once and without a word.
TEST(FailingSinks, ClosedPipeEndsASampleQuietly) {
  for (const std::string& program : kPrograms) {
    RunOptions options;
    options.timeout_seconds = 20;
    RunResult result =
        testing_support::Shell("{ " + Bin(program) +
                                   " --sample=100000 --seed=1 10 10 0 0 9 9 40; echo \"status $?\" "
                                   ">&2; } | head -c 1 >/dev/null",
                               options);
    EXPECT_FALSE(result.timed_out) << program;
    EXPECT_EQ(result.err, "status 141\n") << program;
  }
}

}  // namespace
