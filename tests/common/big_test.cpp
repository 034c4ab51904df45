/*
 * Checks the arithmetic on counts that may exceed 64 bits: seeded draws, sampled ranks, uniform
 * numbers below a bound, decimal output and slices of a run. The sampling tests drain a sampler
 * into decimal strings through one helper, then check size, order and evenness. Seeds are fixed,
 * so the statistical bounds give the same verdict on each run.
 */
#include "common/big.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/chi_square.h"

namespace {

// The draws are fixed by the seed alone: these values hold on every machine.
TEST(Draws, SameSeedSameDrawsEverywhere) {
  common::Draws draws(7);
  common::Draws again(7);
  common::Draws other(8);
  const uint64_t first = draws.Next();
  EXPECT_EQ(first, again.Next());
  EXPECT_NE(first, other.Next());
  EXPECT_EQ(common::MixSeed(0), 0xe220a8397b1dcdafu);
}

// Draws the whole sample for one seed and returns its ranks as decimal text, in the order they
// came. OK is checked after each rank taken, not after the end.
std::vector<std::string> Subset(const mpz_class& count, uint64_t m, uint64_t seed) {
  common::Draws draws(seed);
  common::RankSample sample(count, m, draws);
  std::vector<std::string> ranks;
  mpz_class rank;
  while (sample.Next(rank)) {
    EXPECT_TRUE(sample.OK());
    ranks.push_back(rank.get_str());
  }
  return ranks;
}

// Chi-square over every subset of two of n ranks, for a held sample (n = 9: m below half) and a
// streamed one (n = 4).
TEST(RankSample, EverySubsetOfTwoEquallyLikely) {
  // With n = 9 there are 36 subsets, about 1000 runs for each; with n = 4 there are 6, about 6000
  // each.
  for (int n : {9, 4}) {
    std::map<std::vector<std::string>, int> seen;
    const int runs = 36000;
    for (int seed = 0; seed < runs; ++seed) {
      std::vector<std::string> ranks = Subset(n, 2, static_cast<uint64_t>(seed));
      ASSERT_EQ(ranks.size(), 2u);
      ASSERT_LT(mpz_class(ranks[0]), mpz_class(ranks[1]));
      ++seen[ranks];
    }
    const int subsets = n * (n - 1) / 2;
    ASSERT_EQ(static_cast<int>(seen.size()), subsets);
    const double chi_square = testing_support::UniformChiSquare(seen, subsets, runs);
    // The 0.999 quantile of chi-square with 35 degrees of freedom is 66.6 (with 5: 20.5).
    EXPECT_LT(chi_square, subsets == 36 ? 66.6 : 20.5) << "n = " << n;
  }
}

// Asking for more ranks than exist gives each rank once: 100 out of 3 is 0, 1, 2.
TEST(RankSample, AllRanksWhenAtLeastCountAndNoneForZero) {
  EXPECT_EQ(Subset(3, 3, 1), (std::vector<std::string>{"0", "1", "2"}));
  EXPECT_EQ(Subset(3, 100, 1), (std::vector<std::string>{"0", "1", "2"}));
  EXPECT_TRUE(Subset(3, 0, 1).empty());
  EXPECT_TRUE(Subset(0, 5, 1).empty());
}

TEST(RankSample, HugeCountsGiveDistinctIncreasingRanksBelowThem) {
  mpz_class count;
  mpz_ui_pow_ui(count.get_mpz_t(), 10, 90);
  std::vector<std::string> ranks = Subset(count, 100, 42);
  ASSERT_EQ(ranks.size(), 100u);
  for (size_t i = 0; i < ranks.size(); ++i) {
    EXPECT_LT(mpz_class(ranks[i]), count);
    if (i > 0) {
      // Compared as numbers, since as text "10" would come before "9".
      EXPECT_LT(mpz_class(ranks[i - 1]), mpz_class(ranks[i]));
    }
  }
  EXPECT_EQ(ranks, Subset(count, 100, 42));
}

TEST(BigBelow, CoversTheRangeEvenly) {
  common::Draws draws(3);
  std::vector<int> times(5);
  for (int i = 0; i < 50000; ++i) ++times[mpz_class(common::BigBelow(draws, 5)).get_ui()];
  // The expected count is 50000 / 5 = 10000 with a standard deviation near 89, so 500 is more than
  // five deviations.
  for (int value = 0; value < 5; ++value) EXPECT_NEAR(times[value], 10000, 500) << value;
}

TEST(WriteBig, DecimalOfAnySize) {
  std::string text;
  {
    common::Output out(&text);
    mpz_class big;
    // 2^20000 has 6021 decimal digits.
    mpz_ui_pow_ui(big.get_mpz_t(), 2, 20000);  // more digits than one reservation
    common::WriteBig(out, 0);
    out.Put(' ');
    common::WriteBig(out, -12345);
    out.Put(' ');
    common::WriteBig(out, big);
    // The text is complete only after the flush, because the writer buffers.
    out.Flush();
    EXPECT_EQ(text, "0 -12345 " + big.get_str());
  }
  EXPECT_EQ(common::ToUnsigned(common::FromUnsigned(UINT64_MAX)), UINT64_MAX);
  // One past the largest 64-bit value is the first that does not fit.
  EXPECT_FALSE(common::FitsUnsigned(common::FromUnsigned(UINT64_MAX) + 1));
  EXPECT_FALSE(common::FitsUnsigned(-1));
}

}  // namespace

// Slices: K parts cover the whole run in order, sizes differing by one at most, the larger first.
TEST(SliceOf, PartsCoverTheRunInOrderAndFromClampsToTheEnd) {
  for (const mpz_class& total : {mpz_class(0), mpz_class(1), mpz_class(7), mpz_class(100),
                                 mpz_class("123456789012345678901234567890123", 10)}) {
    for (uint64_t k : {uint64_t{1}, uint64_t{2}, uint64_t{3}, uint64_t{7}, uint64_t{1000}}) {
      mpz_class next = 0;
      // Starts above any possible size so that the first part passes the comparison below.
      mpz_class previous_lines = total + 1;
      for (uint64_t i = 1; i <= k; ++i) {
        common::Options options;
        options.part = common::Part{i, k};
        const common::Slice slice = common::SliceOf(total, options);
        EXPECT_EQ(slice.first, next);
        EXPECT_LE(slice.lines, previous_lines);
        // For a total of 7 in 3 parts the quotient is 2, so sizes lie between 2 and 3: 3, 2, 2,
        // starting at 0, 3 and 5. With 1000 parts, seven hold one line and the rest none.
        EXPECT_LE(slice.lines, total / k + 1);
        EXPECT_GE(slice.lines, total / k);
        next += slice.lines;
        previous_lines = slice.lines;
      }
      EXPECT_EQ(next, total);
    }
    for (const std::string from : {"0", "1", "5", "99999999999999999999999999999999999999"}) {
      common::Options options;
      options.from = from;
      const common::Slice slice = common::SliceOf(total, options);
      const mpz_class rank(from, 10);
      // A start at or past the total gives an empty slice placed at the total, so first plus lines
      // still equals the total.
      EXPECT_EQ(slice.first, rank < total ? rank : total);
      EXPECT_EQ(slice.first + slice.lines, total);
    }
  }
  // A line count beyond 64 bits becomes the largest 64-bit value instead of wrapping.
  EXPECT_EQ(common::LinesToPrint({0, mpz_class("99999999999999999999999", 10)}), UINT64_MAX);
  EXPECT_EQ(common::LinesToPrint({0, 12}), 12u);
}
