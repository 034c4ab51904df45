// Counts past the plain run's longest walk, and the count of every length (--series), against
// the layered counts (the table without the formula, and the plain count) and against formulas
// of the tests' own: the method of images on the square lattice, the returns of the triangular
// lattice and of walks that never step back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "paths/counts.h"
#include "paths/images.h"
#include "paths/paths.h"
#include "paths/plain.h"
#include "tests/paths/reference_walks.h"
#include "tests/paths/walk_formulas.h"
#include "tests/support/run.h"

namespace {

using paths::StepRule;
using paths_testing::Command;
using paths_testing::ProgramOf;
using paths_testing::SetRun;
using paths_testing::Words;

// What a run prints in memory, which must succeed.
std::string Printed(StepRule rule, const std::vector<std::string>& words,
                    const paths::Tuning& tuning = {}) {
  const paths_testing::RunInMemory run = paths_testing::RunProgram(rule, words, tuning);
  EXPECT_EQ(run.status, 0) << Command(rule, words);
  return run.out;
}

paths::Tuning WithoutFormula() {
  paths::Tuning tuning;
  tuning.formula = false;
  return tuning;
}

// What --series prints for counts of the lengths 0, 1, ...
std::string SeriesOf(const std::vector<mpz_class>& counts) {
  std::string lines;
  for (size_t length = 0; length < counts.size(); ++length) {
    lines += std::to_string(length) + " " + counts[length].get_str() + "\n";
  }
  return lines;
}

// The counts of every length up to n by the tests' own formula, where one covers the run: the
// images on the square lattice; the returns of the other two where the start is the target and
// the lattice's edges lie beyond reach.
struct Case {
  StepRule rule;
  std::vector<int64_t> numbers;  // nc nr x y a b n
  bool plain;                    // the plain count is quick enough to check too
};

std::vector<mpz_class> ByFormula(const Case& c) {
  const std::vector<int64_t>& v = c.numbers;
  const int64_t n = v[6];
  std::vector<mpz_class> counts;
  if (c.rule == StepRule::kSquare) {
    const auto along_row = paths_testing::ImagesOnAnAxis(v[0], v[2], v[4], n);
    const auto along_column = paths_testing::ImagesOnAnAxis(v[1], v[3], v[5], n);
    for (int64_t length = 0; length <= n; ++length) {
      counts.push_back(paths_testing::SquareByImages(along_row, along_column, length));
    }
    return counts;
  }
  const bool beyond_reach = v[2] == v[4] && v[3] == v[5] && v[2] > n / 2 && v[3] > n / 2 &&
                            v[0] - v[2] > n / 2 && v[1] - v[3] > n / 2;
  if (!beyond_reach) return counts;
  for (int64_t length = 0; length <= n; ++length) {
    counts.push_back(c.rule == StepRule::kTriangular
                         ? paths_testing::TriangularReturns(length)
                         : paths_testing::NonBacktrackingReturns(length));
  }
  return counts;
}

const Case kCases[] = {
    // The middle of a large lattice, and small boxes where the images within reach are many.
    {StepRule::kSquare, {1000, 1000, 500, 500, 500, 500, 300}, false},
    {StepRule::kSquare, {1000, 1000, 500, 500, 503, 470, 257}, false},
    {StepRule::kSquare, {12, 12, 3, 4, 8, 9, 400}, true},
    {StepRule::kSquare, {2, 1000, 0, 10, 1, 500, 701}, false},
    {StepRule::kSquare, {40, 9, 5, 1, 30, 8, 129}, true},
    {StepRule::kSquare, {1, 2000000000, 0, 5, 0, 5, 260}, false},
    {StepRule::kSquare, {3, 7, 0, 0, 2, 6, 251}, true},  // parity: none
    {StepRule::kSquare, {1, 1, 0, 0, 0, 0, 200}, true},  // a single point: none
    {StepRule::kTriangular, {200, 200, 100, 100, 100, 100, 150}, false},
    {StepRule::kTriangular, {30, 20, 3, 4, 25, 15, 140}, true},
    {StepRule::kTriangular, {2, 1, 0, 0, 1, 0, 300}, true},
    {StepRule::kNonRetracing, {200, 200, 100, 100, 100, 100, 160}, false},
    {StepRule::kNonRetracing, {10, 10, 0, 0, 9, 9, 200}, true},
    {StepRule::kNonRetracing, {2, 2, 0, 0, 0, 0, 400}, true},
};

// --count of a length past 128: the same with the formula and without, and as the tests'
// formula and the plain count give it.
TEST(LongCounts, AgreeWithTheLayersAndTheFormulas) {
  for (const Case& c : kCases) {
    const std::vector<std::string> words = Words({"--count"}, c.numbers);
    const std::string printed = Printed(c.rule, words);
    EXPECT_EQ(Printed(c.rule, words, WithoutFormula()), printed) << Command(c.rule, words);
    const std::vector<mpz_class> formula = ByFormula(c);
    if (!formula.empty()) {
      EXPECT_EQ(printed, formula.back().get_str() + "\n") << Command(c.rule, words);
    }
    if (c.plain) {
      EXPECT_EQ(printed, paths::PlainCount(c.rule, SetRun(c.numbers)).get_str() + "\n")
          << Command(c.rule, words);
    }
    if (c.rule == StepRule::kSquare) {
      const paths::Setting setting = SetRun(c.numbers);
      EXPECT_EQ(paths::ImageCount(setting).Count(setting.length).get_str() + "\n", printed)
          << Command(c.rule, words);
    }
  }
}

// --series: a line for every length, each the count of that length as the formula gives it, the
// same with the formula and without, the last as --count prints it.
TEST(Series, EveryLineIsTheCountOfItsLength) {
  for (const Case& c : kCases) {
    const std::vector<std::string> words = Words({"--series"}, c.numbers);
    const std::string printed = Printed(c.rule, words);
    EXPECT_EQ(Printed(c.rule, words, WithoutFormula()), printed) << Command(c.rule, words);
    const std::vector<mpz_class> formula = ByFormula(c);
    if (!formula.empty()) {
      EXPECT_EQ(printed, SeriesOf(formula)) << Command(c.rule, words);
    }
    const std::string last =
        std::to_string(c.numbers[6]) + " " + Printed(c.rule, Words({"--count"}, c.numbers));
    EXPECT_TRUE(printed.ends_with("\n" + last)) << Command(c.rule, words);
  }
}

// Short lengths against the plain count of each, and the lengths that give no line.
TEST(Series, ShortLengthsAsThePlainCountOfEach) {
  for (StepRule rule : {StepRule::kSquare, StepRule::kTriangular, StepRule::kNonRetracing}) {
    for (const std::vector<int64_t>& numbers : {std::vector<int64_t>{4, 4, 0, 0, 3, 3, 12},
                                                {3, 2, 1, 0, 2, 1, 9},
                                                {5, 5, 2, 2, 2, 2, 10},
                                                {1, 3, 0, 0, 0, 2, 7}}) {
      std::vector<mpz_class> counts;
      for (int64_t length = 0; length <= numbers[6]; ++length) {
        std::vector<int64_t> shorter = numbers;
        shorter[6] = length;
        counts.push_back(paths::PlainCount(rule, SetRun(shorter)));
      }
      const std::vector<std::string> words = Words({"--series"}, numbers);
      EXPECT_EQ(Printed(rule, words), SeriesOf(counts)) << Command(rule, words);
    }
    EXPECT_EQ(Printed(rule, {"--series", "3", "3", "1", "1", "1", "1", "0"}), "0 1\n");
    EXPECT_EQ(Printed(rule, {"--series", "3", "3", "1", "1", "1", "2", "0"}), "0 0\n");
    EXPECT_EQ(Printed(rule, {"--series", "3", "3", "1", "1", "1", "1", "-1"}), "");
    // With --count, the same.
    EXPECT_EQ(Printed(rule, {"--count", "--series", "3", "3", "0", "0", "2", "2", "6"}),
              Printed(rule, {"--series", "3", "3", "0", "0", "2", "2", "6"}));
  }
}

// The images against the layers in every box of up to 6 x 6 points, from every start to every
// target, for every length up to 40: where the layers are the faster, the images are still
// right.
TEST(ImageCount, AgreesWithTheLayersInSmallBoxes) {
  for (int64_t columns = 1; columns <= 6; ++columns) {
    for (int64_t rows = 1; rows <= 6; ++rows) {
      for (int64_t x = 0; x < columns; ++x) {
        for (int64_t y = 0; y < rows; ++y) {
          for (int64_t a = 0; a < columns; ++a) {
            for (int64_t b = 0; b < rows; ++b) {
              const std::vector<int64_t> numbers = {columns, rows, x, y, a, b, 40};
              const paths::Setting setting = SetRun(numbers);
              const paths::ImageCount images(setting);
              paths::WalkCounts counts;
              ASSERT_FALSE(counts.BuildSeries(
                  StepRule::kSquare, setting, [&](int32_t length, const mpz_class& count) {
                    ASSERT_EQ(images.Count(length), count)
                        << Command(StepRule::kSquare, Words({}, numbers)) << " at " << length;
                  }));
            }
          }
        }
      }
    }
  }
}

// The programs as a user runs them, past 128 steps: the count of 2000 steps, which the
// plain run refuses.
TEST(LongCounts, ThroughTheBuiltPrograms) {
  const std::vector<std::string> args = {"1000", "1000", "500", "500", "500", "500", "2000"};
  const testing_support::RunResult plain =
      testing_support::Run(testing_support::Bin("quadpath"), args);
  EXPECT_EQ(plain.out, "Invalid value: pl = 2000\n");
  EXPECT_EQ(plain.status, 255);
  std::vector<std::string> count = {"--count"};
  count.insert(count.end(), args.begin(), args.end());
  const testing_support::RunResult counted =
      testing_support::Run(testing_support::Bin("quadpath"), count);
  const auto along = paths_testing::ImagesOnAnAxis(1000, 500, 500, 2000);
  EXPECT_EQ(counted.out, paths_testing::SquareByImages(along, along, 2000).get_str() + "\n");
  EXPECT_EQ(counted.status, 0);
  const testing_support::RunResult series = testing_support::Run(
      testing_support::Bin("hexpath"), {"--series", "3", "3", "1", "1", "1", "1", "4"});
  // 90 returns of 4 steps without edges; the edges of a 3 x 3 lattice take 22 of them.
  EXPECT_EQ(series.out, "0 1\n1 0\n2 6\n3 12\n4 68\n");
  EXPECT_EQ(series.status, 0);
}

}  // namespace
