// The table of walk counts and the samples drawn from it, against the plain search: every count,
// every rank, and how the samples are spread.
#include "paths/counts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "common/big.h"
#include "common/draws.h"
#include "common/output.h"
#include "paths/paths.h"
#include "paths/rules.h"
#include "tests/paths/reference_walks.h"
#include "tests/paths/walk_lines.h"
#include "tests/support/chi_square.h"

namespace {

using paths::StepRule;
using paths_testing::InStepOrder;
using paths_testing::ProgramOf;
using paths_testing::SetRun;
using paths_testing::SplitLines;
using testing_support::ChiSquareAgainst;
using testing_support::ChiSquareBound;
using testing_support::UniformChiSquare;

constexpr StepRule kRules[] = {StepRule::kSquare, StepRule::kTriangular, StepRule::kNonRetracing};

size_t LineCount(const std::string& text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

std::string Command(StepRule rule, const std::vector<int64_t>& numbers) {
  std::string command = ProgramOf(rule);
  for (int64_t number : numbers) command.append(" ").append(std::to_string(number));
  return command;
}

// What a call prints into an Output, as text.
template <class Print>
std::string Printed(Print print) {
  static std::string text;
  static common::Output out(&text);
  text.clear();
  print(out);
  out.Flush();
  return text;
}

// The walks printed from the ranks of a sample of m (all when m is at least their number), and
// the lines of want with those ranks.
struct Ranked {
  std::string printed;
  std::string expected;
};

Ranked PrintedFromRanks(const paths::WalkCounts& counts, uint64_t m, const std::string& want) {
  const mpz_class total = counts.Total();
  common::Draws draws(m);
  common::RankSample ranks(total, m, draws);
  Ranked ranked;
  ranked.printed = Printed([&](common::Output& out) { counts.PrintRanked(ranks, out); });
  common::Draws again(m);
  common::RankSample same(total, m, again);
  mpz_class rank;
  // Lines are found by counting line ends from the last one found: the ranks come in order.
  uint64_t line = 0;
  size_t begin = 0;
  while (same.Next(rank)) {
    for (const uint64_t wanted = common::ToUnsigned(rank); line < wanted; ++line) {
      begin = want.find('\n', begin) + 1;
    }
    ranked.expected.append(want, begin, want.find('\n', begin) + 1 - begin);
  }
  return ranked;
}

struct Lattice {
  int32_t columns;
  int32_t rows;
};

// Every start, every target and every length up to 10 (and -1): the count is the number of
// lines the plain search prints, and the walk printed from a rank is the line of that rank:
// every rank where the lines are few, a sample of them where they are many.
TEST(WalkCounts, CountAndRankEveryWalkOfThePlainSearchOnSmallLattices) {
  const Lattice lattices[] = {{1, 1}, {1, 2}, {2, 1}, {1, 5}, {5, 1}, {2, 2}, {2, 3},
                              {3, 2}, {3, 3}, {2, 5}, {5, 2}, {3, 4}, {4, 3}, {4, 4}};
  for (StepRule rule : kRules) {
    for (const Lattice& lattice : lattices) {
      for (int32_t x = 0; x < lattice.columns; ++x) {
        for (int32_t y = 0; y < lattice.rows; ++y) {
          for (int32_t n = -1; n <= 10; ++n) {
            const auto expected =
                paths_testing::ReferenceWalksByEnd(rule, lattice.columns, lattice.rows, x, y, n);
            for (int32_t a = 0; a < lattice.columns; ++a) {
              for (int32_t b = 0; b < lattice.rows; ++b) {
                const std::vector<int64_t> numbers = {lattice.columns, lattice.rows, x, y, a, b, n};
                const auto found = expected.find({a, b});
                const std::string want = found == expected.end() ? "" : found->second;
                paths::WalkCounts counts;
                ASSERT_FALSE(counts.Build(rule, SetRun(numbers)));
                ASSERT_EQ(counts.Total(), LineCount(want)) << Command(rule, numbers);
                ASSERT_TRUE(counts.OK()) << Command(rule, numbers);
                const Ranked ranked = PrintedFromRanks(counts, 500, want);
                ASSERT_EQ(ranked.printed, ranked.expected) << Command(rule, numbers);
              }
            }
          }
        }
      }
    }
  }
}

struct Counted {
  StepRule rule;
  std::vector<int64_t> numbers;  // nc nr x y a b n, on a lattice that a forward count can cover
};

// Counts of many limbs, where edges and corners shape the walks, against a count forwards from
// the start over the whole lattice.
TEST(WalkCounts, CountBeyondEnumerationAsTheForwardCount) {
  const Counted cases[] = {
      {StepRule::kTriangular, {64, 64, 32, 32, 32, 32, 127}},
      {StepRule::kTriangular, {5, 70, 0, 0, 4, 60, 128}},
      {StepRule::kTriangular, {1, 40, 0, 0, 0, 39, 127}},
      {StepRule::kSquare, {50, 7, 0, 0, 49, 6, 100}},
      {StepRule::kSquare, {3, 3, 1, 1, 1, 1, 128}},
      {StepRule::kSquare, {40, 40, 39, 0, 0, 39, 127}},
      {StepRule::kNonRetracing, {40, 30, 3, 4, 35, 20, 100}},
      {StepRule::kNonRetracing, {2, 2, 0, 0, 0, 0, 128}},
      {StepRule::kNonRetracing, {3, 3, 0, 0, 2, 2, 128}},
      {StepRule::kNonRetracing, {20, 20, 10, 10, 10, 10, 128}},
  };
  for (const Counted& c : cases) {
    const std::vector<int32_t> v(c.numbers.begin(), c.numbers.end());
    paths::WalkCounts counts;
    ASSERT_FALSE(counts.Build(c.rule, SetRun(c.numbers)));
    EXPECT_EQ(counts.Total(),
              paths_testing::ReferenceCount(c.rule, v[0], v[1], v[2], v[3], v[4], v[5], v[6]))
        << Command(c.rule, c.numbers);
    EXPECT_TRUE(counts.OK()) << Command(c.rule, c.numbers);
  }
}

std::string Sample(StepRule rule, const std::vector<int64_t>& numbers, uint64_t m, uint64_t seed) {
  const paths::Setting setting = SetRun(numbers);
  return Printed(
      [&](common::Output& out) { EXPECT_FALSE(paths::PrintSample(rule, setting, m, seed, out)); });
}

struct Spread {
  StepRule rule;
  std::vector<int64_t> numbers;
  uint64_t m;
  size_t subsets;  // of m of the walks
};

// Over fixed seeds, every walk (m = 1) and every subset of two walks is drawn about equally
// often: with the ranks held (m below half the walks) and decided one after another (2 of 4, 3 of
// 6). Every sample is a subsequence of the plain run's lines.
TEST(Sampling, EveryWalkAndEverySubsetEquallyLikely) {
  const Spread cases[] = {
      {StepRule::kSquare, {3, 3, 0, 0, 2, 2, 6}, 1, 60},
      {StepRule::kTriangular, {3, 3, 0, 0, 2, 2, 4}, 1, 20},
      {StepRule::kNonRetracing, {4, 4, 0, 0, 3, 3, 8}, 1, 36},
      {StepRule::kTriangular, {3, 3, 0, 0, 2, 2, 4}, 2, 190},
      {StepRule::kNonRetracing, {3, 3, 0, 0, 2, 2, 6}, 2, 6},
      {StepRule::kSquare, {3, 3, 0, 0, 2, 2, 4}, 3, 20},
  };
  for (const Spread& c : cases) {
    const std::vector<std::string> plain = SplitLines(
        Printed([&](common::Output& out) { paths::Enumerate(c.rule, SetRun(c.numbers), out); }));
    std::map<std::string, int> seen;
    const int runs = static_cast<int>(c.subsets) * 100;
    for (int seed = 0; seed < runs; ++seed) {
      const std::string sample = Sample(c.rule, c.numbers, c.m, static_cast<uint64_t>(seed));
      const std::vector<std::string> lines = SplitLines(sample);
      ASSERT_EQ(lines.size(), c.m) << Command(c.rule, c.numbers);
      // In the plain run's order, each line once.
      ASSERT_TRUE(paths_testing::IsSubsequence(lines, plain)) << Command(c.rule, c.numbers);
      ++seen[sample];
    }
    EXPECT_EQ(seen.size(), c.subsets) << Command(c.rule, c.numbers);
    EXPECT_LT(UniformChiSquare(seen, c.subsets, runs),
              ChiSquareBound(static_cast<double>(c.subsets - 1)))
        << Command(c.rule, c.numbers) << " m = " << c.m;
  }
}

// Where the count has many limbs, the first steps of the sampled walks are spread as the
// walks that begin with each: the ranks are uniform up to their highest limb.
TEST(Sampling, FirstStepsOfAHugeCountFollowTheCounts) {
  const std::vector<int64_t> numbers = {65, 65, 32, 32, 32, 32, 127};
  paths::WalkCounts counts;
  ASSERT_FALSE(counts.Build(StepRule::kTriangular, SetRun(numbers)));
  const mpz_class total = counts.Total();
  ASSERT_GT(mpz_sizeinbase(total.get_mpz_t(), 10), 90u);
  std::map<char, double> share;
  for (size_t i = 0; i < paths::kTriangularSteps.size(); ++i) {
    const paths::Step& step = paths::kTriangularSteps[i];
    const mp_limb_t* walks = counts.Count(32 + step.dx, 32 + step.dy, 126, i);
    mpz_class begun;
    mpz_import(begun.get_mpz_t(), counts.Width(126), -1, sizeof(mp_limb_t), 0, 0, walks);
    share[step.letter] = begun.get_d() / total.get_d();
  }
  std::map<char, int> seen;
  int drawn = 0;
  for (uint64_t seed = 0; seed < 10; ++seed) {
    std::string previous;
    for (const std::string& line : SplitLines(Sample(StepRule::kTriangular, numbers, 500, seed))) {
      ASSERT_EQ(line.size(), 127u);
      ASSERT_LT(InStepOrder(previous), InStepOrder(line));  // the plain run's order, each once
      ++seen[line[0]];
      ++drawn;
      previous = line;
    }
  }
  ASSERT_EQ(drawn, 5000);
  EXPECT_LT(ChiSquareAgainst(seen, share, drawn), ChiSquareBound(5));
}

}  // namespace

namespace {

// The descent reads each cell's steps from a record or looks them up in the table: the same
// walks either way, with ranks of one limb and of several.
TEST(Sampling, TheSameWalksWithAndWithoutTransitionRecords) {
  const std::vector<std::pair<StepRule, std::vector<int64_t>>> cases = {
      {StepRule::kSquare, {10, 10, 0, 0, 9, 9, 40}},
      {StepRule::kTriangular, {1000, 1000, 500, 500, 500, 500, 127}},
      {StepRule::kNonRetracing, {6, 6, 0, 0, 5, 5, 20}},
  };
  for (const auto& [rule, numbers] : cases) {
    const paths::Setting setting = SetRun(numbers);
    paths::Tuning looked_up;
    looked_up.transitions = false;
    const std::string recorded = Printed([&](common::Output& out) {
      EXPECT_FALSE(paths::PrintSample(rule, setting, 2000, 11, out));
    });
    const std::string plain = Printed([&](common::Output& out) {
      EXPECT_FALSE(paths::PrintSample(rule, setting, 2000, 11, out, looked_up));
    });
    EXPECT_EQ(SplitLines(recorded).size(), 2000u) << Command(rule, numbers);
    EXPECT_EQ(recorded, plain) << Command(rule, numbers);
  }
}

}  // namespace
