// The generator called directly: the lean tables against the straightforward algorithm, with every
// speed mechanism on and off, the de Bruijn property of every line, the work done, and the values
// that are refused.
#include "ringseq/ringseq.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/output.h"
#include "tests/ringseq/debruijn_check.h"
#include "tests/ringseq/reference.h"

namespace {

struct Generated {
  std::string text;
  std::string refusal;
  ringseq::Effort effort;
};

Generated Generate(int32_t k, int32_t n, int32_t v, const ringseq::Tuning& tuning = {}) {
  Generated generated;
  common::Output out(&generated.text);
  const common::Refusal refusal = ringseq::Generate(k, n, v, out, tuning, &generated.effort);
  out.Flush();
  generated.refusal = refusal.reason();
  return generated;
}

enum class Starts {
  kAll,   // every start vertex
  kFour,  // 0, 1, one third of the way, and the last
  kTwo,   // 0 and the last
};

struct Order {
  int32_t k;
  int32_t n;
  Starts starts;
};

// Each k picks its own layout of the counts (one for k = 2, 3, 4, 5..16, 17..256, above 256);
// the orders run from the smallest graph to ones whose walks wrap the count table many times.
const Order kOrders[] = {
    {2, 2, Starts::kAll},    {2, 3, Starts::kAll},    {2, 4, Starts::kAll},
    {2, 5, Starts::kAll},    {2, 8, Starts::kAll},    {2, 11, Starts::kFour},
    {2, 16, Starts::kFour},  {2, 20, Starts::kTwo},   {3, 2, Starts::kAll},
    {3, 3, Starts::kAll},    {3, 5, Starts::kAll},    {3, 7, Starts::kFour},
    {3, 12, Starts::kTwo},   {4, 2, Starts::kAll},    {4, 4, Starts::kAll},
    {4, 9, Starts::kFour},   {5, 2, Starts::kAll},    {5, 4, Starts::kFour},
    {7, 5, Starts::kFour},   {8, 3, Starts::kAll},    {9, 3, Starts::kFour},
    {15, 3, Starts::kFour},  {16, 2, Starts::kAll},   {16, 4, Starts::kFour},
    {17, 2, Starts::kAll},   {17, 3, Starts::kFour},  {100, 2, Starts::kFour},
    {208, 2, Starts::kFour}, {255, 2, Starts::kFour}, {256, 2, Starts::kFour},
    {257, 2, Starts::kFour}, {300, 2, Starts::kFour}, {1000, 2, Starts::kTwo},
};

std::vector<int32_t> StartVertices(const Order& order) {
  const int32_t vertices = static_cast<int32_t>(ringseq::SequenceLength(order.k, order.n - 1));
  std::vector<int32_t> starts;
  if (order.starts == Starts::kAll) {
    for (int32_t v = 0; v < vertices; ++v) starts.push_back(v);
  } else if (order.starts == Starts::kFour) {
    starts = {0, 1, vertices / 3, vertices - 1};
  } else {
    starts = {0, vertices - 1};
  }
  return starts;
}

TEST(Ringseq, PrintsWhatTheStraightforwardAlgorithmPrintsInProportionalWork) {
  for (const Order& order : kOrders) {
    const int64_t length = ringseq::SequenceLength(order.k, order.n);
    for (int32_t v : StartVertices(order)) {
      SCOPED_TRACE("k = " + std::to_string(order.k) + ", n = " + std::to_string(order.n) +
                   ", v = " + std::to_string(v));
      const Generated generated = Generate(order.k, order.n, v);
      ASSERT_EQ(generated.refusal, "");
      ASSERT_EQ(generated.text, ringseq_reference::Sequence(order.k, order.n, v) + "\n");
      if (order.k <= 256) {  // above, (48 + symbol) mod 256 no longer tells the symbols apart
        const std::string line = generated.text.substr(0, generated.text.size() - 1);
        ASSERT_EQ(ringseq_testing::DeBruijnFault(line, order.k, order.n, v), "");
      }
      // Each edge is taken once; each symbol is looked at and moved at most once more.
      const ringseq::Effort& effort = generated.effort;
      EXPECT_EQ(effort.edges, length);
      EXPECT_LE(effort.looked, length);
      EXPECT_LE(effort.moved, length);
      EXPECT_LE(effort.passes, length);
    }
  }
}

// Each mechanism on or off, and every part's invariant checked after every pass: the same line.
// Orders small enough for the checks after every pass, and one whose tables span huge pages.
TEST(Ringseq, EveryTuningPrintsTheSameLineAndKeepsEveryInvariant) {
  struct Case {
    int32_t k, n, v;
    bool checked;
  };
  const Case cases[] = {
      {2, 2, 1, true},     {2, 5, 9, true},       {2, 12, 77, true}, {3, 2, 2, true},
      {3, 7, 100, true},   {4, 3, 5, true},       {4, 6, 1, true},   {5, 5, 3, true},
      {10, 3, 99, true},   {16, 3, 200, true},    {17, 2, 16, true}, {64, 2, 1, true},
      {300, 2, 299, true}, {2, 22, 12345, false},
  };
  for (const Case& c : cases) {
    const std::string line = ringseq_reference::Sequence(c.k, c.n, c.v) + "\n";
    for (int off = 0; off < 16; ++off) {
      ringseq::Tuning tuning;
      tuning.packed_counts = (off & 1) == 0;
      tuning.fixed_k = (off & 2) == 0;
      tuning.prefetch = (off & 4) == 0;
      tuning.huge_pages = (off & 8) == 0;
      tuning.checked = c.checked;
      SCOPED_TRACE("k = " + std::to_string(c.k) + ", n = " + std::to_string(c.n) +
                   ", mechanisms off: " + std::to_string(off));
      const Generated generated = Generate(c.k, c.n, c.v, tuning);
      ASSERT_EQ(generated.refusal, "");
      ASSERT_EQ(generated.text, line);
    }
  }
}

TEST(Ringseq, OrderOneAndSmallAlphabetsNeedNoGraph) {
  EXPECT_EQ(Generate(0, 5, 3).text, "\n");
  EXPECT_EQ(Generate(0, -5, -3).text, "\n");
  EXPECT_EQ(Generate(1, 1, 0).text, "0\n");
  EXPECT_EQ(Generate(1, 30, 0).text, "0\n");
  EXPECT_EQ(Generate(1, 2147483647, 0).text, "0\n");
  EXPECT_EQ(Generate(2, 1, 0).text, "01\n");
  EXPECT_EQ(Generate(12, 1, 0).text, "0123456789:;\n");
  const std::string symbols = Generate(300, 1, 0).text;
  ASSERT_EQ(symbols.size(), 301u);
  EXPECT_EQ(symbols[207], '\xff');
  EXPECT_EQ(symbols[208], '\0');
  EXPECT_EQ(symbols[299], '\x5b');  // (48 + 299) mod 256
}

TEST(Ringseq, RefusesWhatHasNoSequenceAndWritesNothing) {
  struct Refused {
    int32_t k, n, v;
    const char* why;
  };
  const Refused cases[] = {
      {-1, 2, 0, "k must not be negative: -1"},
      {-2147483647 - 1, 3, 0, "k must not be negative: -2147483648"},
      {2, 0, 0, "n must be at least 1: 0"},
      {3, -4, 0, "n must be at least 1: -4"},
      {1, 0, 0, "n must be at least 1: 0"},
      {2, 31, 0, "k^n must not exceed 2147483647: k = 2, n = 31"},
      {3, 20, 0, "k^n must not exceed 2147483647: k = 3, n = 20"},
      {46341, 2, 0, "k^n must not exceed 2147483647: k = 46341, n = 2"},
      {2147483647, 2, 0, "k^n must not exceed 2147483647: k = 2147483647, n = 2"},
      {2, 2147483647, 0, "k^n must not exceed 2147483647: k = 2, n = 2147483647"},
      {2, 3, 4, "v must be from 0 to 3: 4"},
      {2, 3, -1, "v must be from 0 to 3: -1"},
      {3, 2, 3, "v must be from 0 to 2: 3"},
      {1, 5, 1, "v must be from 0 to 0: 1"},
      {5, 1, 1, "v must be from 0 to 0: 1"},
      {2, 30, 536870912, "v must be from 0 to 536870911: 536870912"},
  };
  for (const Refused& c : cases) {
    const Generated generated = Generate(c.k, c.n, c.v);
    EXPECT_EQ(generated.refusal, c.why);
    EXPECT_EQ(generated.text, "") << c.why;
    EXPECT_EQ(ringseq::CheckArguments(c.k, c.n, c.v).reason(), c.why);
  }
}

TEST(Ringseq, SequenceLengthBoundsTheWorkBeforeItIsDone) {
  EXPECT_EQ(ringseq::SequenceLength(0, 7), 0);
  EXPECT_EQ(ringseq::SequenceLength(2, 30), 1073741824);
  EXPECT_EQ(ringseq::SequenceLength(46340, 2), 2147395600);
  EXPECT_EQ(ringseq::SequenceLength(2, 31), -1);
  EXPECT_EQ(ringseq::SequenceLength(-3, 2), -1);
  EXPECT_EQ(ringseq::SequenceLength(1, 2147483647), 1);
}

}  // namespace
