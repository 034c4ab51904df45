// The parts of the walk on their own: the digits' arithmetic, the counts against a plain count per
// vertex, the look-ahead against the vertices a walk can reach, and the tables' alignment; each
// part's OK() on what it should and should not accept.
#include "ringseq/graph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "ringseq/table.h"

namespace {

using ringseq::Digits;
using ringseq::Lookahead;
using ringseq::SlotCounts;
using ringseq::Table;
using ringseq::Vertex;
using ringseq::WideCounts;

// The vertex after x along the edge with symbol e, the plain way.
uint32_t Next(uint32_t x, uint32_t e, uint32_t k, uint32_t vertices) {
  return static_cast<uint32_t>(uint64_t{x} * k % vertices) + e;
}

template <typename D>
void ExpectDigitsFollowEdges(uint32_t k, int32_t n) {
  const D digits(k, n);
  SCOPED_TRACE("k = " + std::to_string(k) + ", n = " + std::to_string(n));
  ASSERT_TRUE(digits.OK());
  ASSERT_EQ(digits.order(), n);
  ASSERT_EQ(digits.edges(), int64_t{digits.vertices()} * k);
  std::mt19937 random(k * 100 + n);
  for (int i = 0; i < 1000; ++i) {
    const uint32_t x = random() % digits.vertices();
    const uint32_t e = random() % k;
    const Vertex from = digits.Of(x);
    const uint32_t lead = x / (digits.vertices() / k);
    const Vertex to = digits.Follow(from, lead, e);
    ASSERT_EQ(to.at, Next(x, e, k, digits.vertices()));
    ASSERT_EQ(to.group, to.at / k);
    ASSERT_EQ(to.last, e);
    ASSERT_EQ(digits.Remainder(x, k), x % k);
  }
}

TEST(RingseqParts, DigitsFollowTheEdgesOfTheGraph) {
  ExpectDigitsFollowEdges<Digits<2>>(2, 2);
  ExpectDigitsFollowEdges<Digits<2>>(2, 17);
  ExpectDigitsFollowEdges<Digits<4>>(4, 9);
  for (uint32_t k : {2u, 3u, 5u, 16u, 200u, 1000u}) ExpectDigitsFollowEdges<Digits<0>>(k, 3);
  EXPECT_FALSE((Digits<2>(3, 4).OK()));  // a fixed k that is not the one given
}

// Takes edges from random vertices that have one left, and checks each count and each answer to
// Left against a plain count per vertex, and OK() along the way.
template <typename Counts>
void ExpectCountsLikeAPlainCount(uint32_t k, int32_t n) {
  using D = std::decay_t<decltype(std::declval<Counts>().digits())>;
  const D digits(k, n);
  const Table table = Counts::Allocate(digits, false);
  Counts counts(digits, table);
  SCOPED_TRACE("k = " + std::to_string(k) + ", n = " + std::to_string(n));
  ASSERT_TRUE(counts.OK());
  std::vector<uint32_t> plain(digits.vertices(), 0);
  std::mt19937 random(k * 31 + n);
  for (uint32_t step = 0; step < 3 * digits.vertices() * k; ++step) {
    const uint32_t x = random() % digits.vertices();
    if (plain[x] < k) {
      ASSERT_EQ(counts.Take(digits.Of(x)), plain[x]++);
    }
    const uint32_t y = random() % digits.vertices();
    if (plain[y] > 0) {
      ASSERT_EQ(counts.Left(digits.Of(y)), plain[y] < k) << y;
    }
  }
  EXPECT_TRUE(counts.OK());
  for (uint32_t x = 0; x < digits.vertices(); ++x) {
    while (plain[x] < k) ASSERT_EQ(counts.Take(digits.Of(x)), plain[x]++);
    EXPECT_FALSE(counts.Left(digits.Of(x)));
  }
  EXPECT_TRUE(counts.OK());
}

TEST(RingseqParts, CountsTellWhatAPlainCountTells) {
  ExpectCountsLikeAPlainCount<SlotCounts<Digits<2>, 1>>(2, 9);
  ExpectCountsLikeAPlainCount<SlotCounts<Digits<4>, 2>>(4, 5);
  ExpectCountsLikeAPlainCount<SlotCounts<Digits<0>, 1>>(2, 6);
  for (uint32_t k : {3u, 4u}) ExpectCountsLikeAPlainCount<SlotCounts<Digits<0>, 2>>(k, 4);
  for (uint32_t k : {5u, 7u, 8u, 9u, 15u, 16u}) {
    ExpectCountsLikeAPlainCount<SlotCounts<Digits<0>, 4>>(k, 4);
  }
  ExpectCountsLikeAPlainCount<WideCounts<Digits<2>, uint8_t>>(2, 7);
  ExpectCountsLikeAPlainCount<WideCounts<Digits<0>, uint8_t>>(3, 5);
  ExpectCountsLikeAPlainCount<WideCounts<Digits<0>, uint8_t>>(255, 2);
  ExpectCountsLikeAPlainCount<WideCounts<Digits<0>, uint16_t>>(300, 2);
}

TEST(RingseqParts, CountsOkRefusesAFieldOfKOrASetBitOutsideTheFields) {
  EXPECT_FALSE((SlotCounts<Digits<0>, 4>(Digits<0>(3, 3), Table::Zeroed(64, false)).OK()));

  const Digits<0> three(3, 5);  // three 2-bit fields in each 8-bit slot
  const Table table = SlotCounts<Digits<0>, 2>::Allocate(three, false);
  const SlotCounts<Digits<0>, 2> counts(three, table);
  uint64_t* words = table.As<uint64_t>();
  EXPECT_TRUE(counts.OK());
  words[1] = uint64_t{3} << 10;  // group 9's second field holds 3, which is k
  EXPECT_FALSE(counts.OK());
  words[1] = uint64_t{1} << 14;  // group 9's slot beyond its three fields
  EXPECT_FALSE(counts.OK());
  words[1] = uint64_t{2} << 10;
  EXPECT_TRUE(counts.OK());

  const Digits<0> many(200, 2);
  const Table bytes = WideCounts<Digits<0>, uint8_t>::Allocate(many, false);
  const WideCounts<Digits<0>, uint8_t> wide(many, bytes);
  bytes.As<uint8_t>()[7] = 200;
  EXPECT_FALSE(wide.OK());
}

// Every vertex that `ahead` edges can reach from x lies among the groups fetched from x, and the
// walk looks no further ahead than n - 2 edges.
template <typename Counts>
void ExpectLookaheadCoversTheReach(uint32_t k, int32_t n) {
  using D = std::decay_t<decltype(std::declval<Counts>().digits())>;
  const D digits(k, n);
  const Table table = Counts::Allocate(digits, false);
  const Counts counts(digits, table);
  const Lookahead ahead(counts, n);
  SCOPED_TRACE("k = " + std::to_string(k) + ", n = " + std::to_string(n));
  ASSERT_TRUE(ahead.OK(counts, n));
  ASSERT_LE(ahead.ahead(), std::max(0, n - 2));
  std::mt19937 random(k + n);
  for (int i = 0; i < 2000 && ahead.on(); ++i) {
    uint32_t x = random() % digits.vertices();
    const uint32_t first = ahead.FirstGroup(counts, x);
    for (int step = 0; step < ahead.ahead(); ++step)
      x = Next(x, random() % k, k, digits.vertices());
    ASSERT_GE(x / k, first);
    ASSERT_LT(x / k, first + ahead.groups());
  }
}

TEST(RingseqParts, LookaheadFetchesEveryVertexTheWalkCanReach) {
  // Slots of two bits for k = 2, many groups to a line; slots of 64 bits for k = 10, one group a
  // line; n = 2, where there is nothing to fetch; groups of 800 bits.
  ExpectLookaheadCoversTheReach<SlotCounts<Digits<2>, 1>>(2, 20);
  ExpectLookaheadCoversTheReach<SlotCounts<Digits<2>, 1>>(2, 6);
  ExpectLookaheadCoversTheReach<SlotCounts<Digits<4>, 2>>(4, 10);
  ExpectLookaheadCoversTheReach<SlotCounts<Digits<0>, 2>>(3, 12);
  ExpectLookaheadCoversTheReach<SlotCounts<Digits<0>, 4>>(5, 8);
  ExpectLookaheadCoversTheReach<SlotCounts<Digits<0>, 4>>(10, 6);
  ExpectLookaheadCoversTheReach<SlotCounts<Digits<0>, 1>>(2, 2);
  ExpectLookaheadCoversTheReach<WideCounts<Digits<0>, uint8_t>>(20, 4);
  ExpectLookaheadCoversTheReach<WideCounts<Digits<2>, uint8_t>>(2, 12);
  ExpectLookaheadCoversTheReach<WideCounts<Digits<0>, uint8_t>>(100, 3);
}

TEST(RingseqParts, TablesAreAlignedAndZeroedAsAsked) {
  for (size_t bytes : {size_t{0}, size_t{1}, size_t{100}, Table::kHugePage - 1, Table::kHugePage,
                       3 * Table::kHugePage + 5}) {
    for (bool huge : {false, true}) {
      const Table table = Table::Zeroed(bytes, huge);
      SCOPED_TRACE(std::to_string(bytes) + (huge ? " huge" : ""));
      EXPECT_TRUE(table.OK());
      EXPECT_GE(table.bytes(), bytes);
      const size_t alignment = huge && bytes >= Table::kHugePage ? Table::kHugePage : Table::kLine;
      EXPECT_EQ(reinterpret_cast<uintptr_t>(table.As<char>()) % alignment, 0u);
      EXPECT_EQ(table.bytes() % Table::kLine, 0u);
      for (size_t i = 0; i < table.bytes(); i += 4093) EXPECT_EQ(table.As<char>()[i], 0);
    }
  }
  EXPECT_TRUE(Table().OK());
}

}  // namespace
