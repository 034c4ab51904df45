// Slices of the plain run (--part=I/K, --from=R): the parts in order are the plain run, and a
// slice from a rank is the plain run's lines from there, on random small lattices.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "common/big.h"
#include "common/options.h"
#include "common/output.h"
#include "paths/paths.h"
#include "tests/paths/reference_walks.h"
#include "tests/paths/walk_lines.h"
#include "tests/support/run.h"

namespace {

using paths::StepRule;

constexpr StepRule kRules[] = {StepRule::kSquare, StepRule::kTriangular, StepRule::kNonRetracing};

// What a run of the program prints, in memory, with the options given.
std::string Printed(StepRule rule, const std::vector<std::string>& numbers,
                    const common::Options& options) {
  std::vector<std::string> args;
  if (options.count) args.push_back("--count");
  if (options.part) {
    args.push_back("--part=" + std::to_string(options.part->index) + "/" +
                   std::to_string(options.part->count));
  }
  if (options.from) args.push_back("--from=" + *options.from);
  args.insert(args.end(), numbers.begin(), numbers.end());
  const paths_testing::RunInMemory run = paths_testing::RunProgram(rule, args);
  EXPECT_EQ(run.status, 0);
  return run.out;
}

std::string Joined(const std::vector<std::string>& lines, size_t from) {
  std::string text;
  for (size_t i = from; i < lines.size(); ++i) text += lines[i] + "\n";
  return text;
}

// Random small lattices, with lengths that give from no walk to a few thousand.
std::vector<std::vector<std::string>> RandomLattices() {
  std::mt19937 random(2026);
  std::vector<std::vector<std::string>> lattices;
  for (int i = 0; i < 12; ++i) {
    const int columns = 1 + static_cast<int>(random() % 5);
    const int rows = 1 + static_cast<int>(random() % 5);
    auto below = [&](int bound) { return std::to_string(random() % static_cast<unsigned>(bound)); };
    lattices.push_back({std::to_string(columns), std::to_string(rows), below(columns), below(rows),
                        below(columns), below(rows), std::to_string(random() % 9)});
  }
  lattices.push_back({"3", "3", "1", "1", "1", "1", "10"});  // 10 steps: the endings replayed
  return lattices;
}

TEST(Slices, PartsOneToKInOrderAreThePlainRun) {
  for (StepRule rule : kRules) {
    for (const std::vector<std::string>& numbers : RandomLattices()) {
      const std::string plain = Printed(rule, numbers, {});
      const size_t walks = testing_support::SplitLines(plain).size();
      for (uint64_t k = 1; k <= 7; ++k) {
        std::string parts;
        size_t previous_size = SIZE_MAX;
        for (uint64_t i = 1; i <= k; ++i) {
          common::Options options;
          options.part = common::Part{i, k};
          const std::string part = Printed(rule, numbers, options);
          const size_t size = testing_support::SplitLines(part).size();
          // Sizes differ by at most one, the larger first.
          EXPECT_TRUE(size == walks / k || size == walks / k + 1);
          EXPECT_LE(size, previous_size);
          previous_size = size;
          options.count = true;
          EXPECT_EQ(Printed(rule, numbers, options), std::to_string(size) + "\n");
          parts += part;
        }
        ASSERT_EQ(parts, plain) << paths_testing::ProgramOf(rule) << " " << numbers[0] << " "
                                << numbers[1] << " ... " << numbers[6] << " in " << k << " parts";
      }
    }
  }
}

TEST(Slices, FromARankAreThePlainRunsLinesFromThere) {
  for (StepRule rule : kRules) {
    for (const std::vector<std::string>& numbers : RandomLattices()) {
      const std::vector<std::string> lines =
          testing_support::SplitLines(Printed(rule, numbers, {}));
      const size_t count = lines.size();
      const std::vector<size_t> ranks = {0, 1, count > 0 ? count - 1 : 0, count, count + 5};
      for (size_t rank : ranks) {
        common::Options options;
        options.from = std::to_string(rank);
        EXPECT_EQ(Printed(rule, numbers, options), Joined(lines, std::min(rank, count)))
            << paths_testing::ProgramOf(rule) << " --from=" << rank;
        options.count = true;
        EXPECT_EQ(Printed(rule, numbers, options),
                  std::to_string(count - std::min(rank, count)) + "\n");
      }
      common::Options beyond;
      beyond.from = "1" + std::string(80, '0');  // far beyond 64 bits
      EXPECT_EQ(Printed(rule, numbers, beyond), "");
    }
  }
}

// The largest sets: a slice near the end of 10^70 and more walks starts at its first line.
TEST(Slices, LateSlicesOfTheLargestSets) {
  for (StepRule rule : kRules) {
    // Closed walks on the square lattice have an even length.
    const std::vector<std::string> centre = {
        "1000", "1000", "500", "500", "500", "500", rule == StepRule::kTriangular ? "127" : "126"};
    common::Options count;
    count.count = true;
    std::string digits = Printed(rule, centre, count);
    digits.pop_back();  // the line end
    const mpz_class total(digits, 10);
    common::Options options;
    options.from = mpz_class(total - 3).get_str();
    const std::vector<std::string> last =
        testing_support::SplitLines(Printed(rule, centre, options));
    EXPECT_EQ(last.size(), 3u) << paths_testing::ProgramOf(rule);
    for (size_t i = 1; i < last.size(); ++i) {
      EXPECT_LT(paths_testing::InStepOrder(last[i - 1]), paths_testing::InStepOrder(last[i]));
    }
    common::Options part;
    part.part = common::Part{1000000, 1000000};
    part.count = true;
    EXPECT_EQ(Printed(rule, centre, part), mpz_class(total / 1000000).get_str() + "\n");
  }
}

// The parts run at once through GNU parallel, in order, as the docs show.
TEST(Slices, PartsThroughGnuParallelAreThePlainRun) {
  if (testing_support::Shell("command -v parallel").status != 0) {
    GTEST_SKIP() << "GNU parallel is not installed (apt-get install parallel)";
  }
  const std::string args = " 5 5 0 0 4 4 12";
  for (const std::string program : {"quadpath", "hexpath", "quadpath2"}) {
    const std::string plain = testing_support::Shell(testing_support::Bin(program) + args).out;
    const testing_support::RunResult parts =
        testing_support::Shell("parallel --will-cite -k -j 4 " + testing_support::Bin(program) +
                               " --part={}/6" + args + " ::: 1 2 3 4 5 6");
    EXPECT_EQ(parts.status, 0) << parts.err;
    EXPECT_GT(plain.size(), 1000u);
    EXPECT_EQ(parts.out, plain) << program;
  }
}

}  // namespace
