#include "randpick/sampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

std::vector<int64_t> Selection(uint64_t seed, int32_t n, int32_t m) {
  randpick::Sampler sampler(seed, n, m);
  std::vector<int64_t> indexes;
  for (int64_t i = sampler.Next(); i != randpick::Sampler::kNone; i = sampler.Next()) {
    indexes.push_back(i);
  }
  return indexes;
}

// Seeds as the clock gives them: consecutive seconds.
constexpr uint64_t kFirstSeed = 1700000000;

TEST(Sampler, SelectsExactlyMinOfMAndNIncreasingIndexes) {
  struct Case {
    int32_t n, m;
  };
  // clang-format off
  const Case cases[] = {
      {0, 3}, {3, 0}, {-2, 3}, {3, -2}, {INT32_MIN, INT32_MIN},  // nothing
      {1, 1}, {5, 3}, {5, 5}, {5, 9}, {40, INT32_MAX},           // m of n, or all n
      {100, 1}, {100, 99}, {1000, 37},
  };
  // clang-format on
  for (const Case& c : cases) {
    for (uint64_t seed = kFirstSeed; seed < kFirstSeed + 20; ++seed) {
      std::vector<int64_t> got = Selection(seed, c.n, c.m);
      size_t expected = c.n <= 0 || c.m <= 0 ? 0 : static_cast<size_t>(std::min(c.n, c.m));
      ASSERT_EQ(got.size(), expected) << "n=" << c.n << " m=" << c.m << " seed=" << seed;
      for (size_t i = 0; i < got.size(); ++i) {
        ASSERT_GE(got[i], i == 0 ? 0 : got[i - 1] + 1) << "n=" << c.n << " m=" << c.m;
        ASSERT_LT(got[i], c.n);
      }
    }
  }
}

TEST(Sampler, OneSeedAlwaysGivesTheSameSelection) {
  // Pins the generator, its seeding and the bounded draw: a change here changes which lines
  // every past second stands for.
  EXPECT_EQ(Selection(12345, 20, 5), Selection(12345, 20, 5));
  EXPECT_EQ(Selection(12345, 20, 5), (std::vector<int64_t>{5, 14, 15, 16, 19}));
}

// Pearson's statistic of observed counts against equal expected counts.
double ChiSquare(const std::map<std::vector<int64_t>, int>& counts, int cells, int trials) {
  double expected = static_cast<double>(trials) / cells;
  double sum = 0;
  for (const auto& [subset, count] : counts) sum += (count - expected) * (count - expected);
  sum += (cells - static_cast<int>(counts.size())) * expected * expected;  // cells never seen
  return sum / expected;
}

TEST(Sampler, EverySubsetIsEquallyLikely) {
  struct Case {
    int32_t n, m;
    int subsets;  // n choose m
  };
  const Case cases[] = {{2, 1, 2}, {3, 1, 3}, {5, 2, 10}, {6, 3, 20}, {7, 4, 35}};
  const int trials = 20000;
  // Seeds as the clock gives them, and as --seed gives them from 0.
  for (uint64_t first : {kFirstSeed, uint64_t{0}}) {
    for (const Case& c : cases) {
      std::map<std::vector<int64_t>, int> counts;
      for (int t = 0; t < trials; ++t) ++counts[Selection(first + t, c.n, c.m)];
      EXPECT_EQ(static_cast<int>(counts.size()), c.subsets) << "n=" << c.n << " m=" << c.m;
      // Fixed seeds make this deterministic; the bound lies about six standard deviations above
      // the statistic's mean (its degrees of freedom), far beyond chance yet well below what a
      // bias of a few per cent on one subset gives.
      double freedom = c.subsets - 1;
      EXPECT_LT(ChiSquare(counts, c.subsets, trials), freedom + 6 * std::sqrt(2 * freedom))
          << "n=" << c.n << " m=" << c.m << " from seed " << first;
    }
  }
}

TEST(Sampler, EarlyLinesOfALongInputAreSelectedAsOftenAsLateOnes) {
  // With draws of 15 bits the first n - 32767 lines could never be picked.
  const int trials = 1000;
  int early = 0;
  for (int t = 0; t < trials; ++t) {
    std::vector<int64_t> got = Selection(kFirstSeed + t, 100000, 1);
    ASSERT_EQ(got.size(), 1u);
    if (got[0] < 67233) ++early;
  }
  // Expected 672 of 1000, standard deviation about 15.
  EXPECT_NEAR(early / static_cast<double>(trials), 0.67233, 0.06);
}

TEST(Sampler, ConsecutiveSeedsGiveUnrelatedSelections) {
  // A generator whose first draw follows its seed picks the same or neighbouring lines second
  // after second.
  const int pairs = 4000;
  const int32_t n = 1000;
  std::vector<double> first;
  for (int t = 0; t <= pairs; ++t) first.push_back(Selection(kFirstSeed + t, n, 1)[0]);
  int near = 0;
  double mean = 0;
  for (double x : first) mean += x / first.size();
  double sxy = 0, sxx = 0;
  for (int t = 0; t < pairs; ++t) {
    if (std::abs(first[t + 1] - first[t]) < 10) ++near;
    sxy += (first[t] - mean) * (first[t + 1] - mean);
    sxx += (first[t] - mean) * (first[t] - mean);
  }
  // Independent picks land within 9 lines of each other about 19 times in 1000.
  EXPECT_LT(near, pairs * 19 / 1000 * 2);
  EXPECT_LT(std::abs(sxy / sxx), 0.06);

  int same = 0;
  for (int t = 0; t < pairs; ++t) {
    if (Selection(kFirstSeed + t, 10, 3) == Selection(kFirstSeed + t + 1, 10, 3)) ++same;
  }
  EXPECT_LT(same, pairs * 3 / 120);  // 1 in 120 by chance
}

// The sampler's bounded draw, which n up to 2^31 - 1 needs unbiased.
TEST(Sampler, BoundedDrawIsUniformEvenForHugeBounds) {
  // Reducing a 64-bit draw modulo 3 * 2^62 would land below 2^62 half the time, not a third.
  common::Draws sampler(kFirstSeed);
  const uint64_t bound = uint64_t{3} << 62;
  const int draws = 30000;
  int low = 0;
  for (int i = 0; i < draws; ++i) {
    uint64_t x = sampler.Below(bound);
    ASSERT_LT(x, bound);
    if (x < bound / 3) ++low;
  }
  EXPECT_NEAR(low / static_cast<double>(draws), 1.0 / 3, 0.02);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(sampler.Below(1), 0u);
}

// An empty range gives 0, like a range of one, and takes one draw as any bound does.
TEST(Sampler, BoundedDrawOfAnEmptyRangeIsZero) {
  common::Draws empty(kFirstSeed);
  common::Draws one(kFirstSeed);
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(empty.Below(0), 0u);
    ASSERT_EQ(one.Below(1), 0u);
  }
  EXPECT_EQ(empty.Next(), one.Next());
}

}  // namespace
