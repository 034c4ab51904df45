// The walk's mechanisms one at a time, each checked by its own OK() where it has one: the dead
// ends it keeps, the search forward for any word, and the suffix blocks.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/input.h"
#include "common/output.h"
#include "fsmwords/automaton.h"
#include "fsmwords/end_states.h"
#include "fsmwords/outlook/dead_ends.h"
#include "fsmwords/outlook/forward_reach.h"
#include "fsmwords/outlook/suffix_blocks.h"
#include "fsmwords/plain.h"
#include "fsmwords/words.h"
#include "tests/fsmwords/automata.h"
#include "tests/support/lines.h"

namespace {

using fsmwords_testing::LoadAutomaton;
using fsmwords_testing::RandomAutomaton;

TEST(DeadEnds, HoldsEveryPairAddedAndNoOther) {
  const fsmwords::Automaton aut = LoadAutomaton("1\n0\n");
  fsmwords::DeadEnds dead(aut, true);
  std::mt19937 random(7);
  std::set<std::pair<int32_t, int64_t>> added;
  for (int i = 0; i < 20000; ++i) {
    const int32_t state = static_cast<int32_t>(random() % 300);
    const int64_t left = static_cast<int64_t>(random() % 5000);
    dead.Add(state, left);
    added.emplace(state, left);
  }
  EXPECT_TRUE(dead.OK());
  EXPECT_EQ(dead.pairs(), added.size());
  for (int32_t state = 0; state < 300; state += 7) {
    for (int64_t left = 0; left < 5000; left += 3) {
      EXPECT_EQ(dead.Contains(state, left), added.count({state, left}) == 1);
    }
  }
}

TEST(DeadEnds, KeepsOnlyPairsThatCanBeMetAgain) {
  // 0 has two ways on, 3 is led to twice; 1 and 2 only once, each from a state with one way on.
  const fsmwords::Automaton aut = LoadAutomaton("4\n0 (1,a) (3,b)\n1 (2,c)\n2 (3,d)\n3\n");
  fsmwords::DeadEnds dead(aut, false);
  // Before the walk has done any work, every pair is kept; once it has done as much as the
  // automaton's size, only those it can meet again.
  dead.CatchUp(0);
  EXPECT_TRUE(dead.MayHold(1, 2));
  dead.CatchUp(int64_t{1} << 40);
  EXPECT_TRUE(dead.MayHold(0, 1));
  EXPECT_FALSE(dead.MayHold(1, 2));
  EXPECT_TRUE(dead.MayHold(2, 3));
  fsmwords::DeadEnds everywhere(aut, true);
  EXPECT_TRUE(everywhere.MayHold(1, 2));
}

// Whether a word of the length exists, as the plain count over the levels says; the levels of
// a cycle repeat, so a length near the limit costs no more than a short one.
TEST(ForwardReach, KnowsWhetherAnyWordExists) {
  // Every cycle through 1 has an even length.
  const fsmwords::Automaton aut = LoadAutomaton("3\n0 (1,a) (2,b)\n1 (0,c)\n2 (0,d)\n");
  for (int32_t length : {1, 2, 3, 1999999998, 1999999999}) {
    const fsmwords::Words words(aut, length, {1});
    fsmwords::ForwardReach reach(words, 1);
    reach.CatchUp(1000);
    ASSERT_TRUE(reach.known()) << length;
    EXPECT_EQ(reach.no_word(), length % 2 == 1) << length;
    fsmwords::ForwardReach from_zero(words, 0);
    from_zero.CatchUp(1000);
    ASSERT_TRUE(from_zero.known()) << length;
    EXPECT_EQ(from_zero.no_word(), length % 2 == 0) << length;
  }
}

// It takes a level at a time, and no more than it is paid: a chain of a thousand states takes a
// thousand levels to cross.
TEST(ForwardReach, CostsNoMoreThanItIsPaid) {
  std::string chain = "1000\n";
  for (int i = 0; i < 1000; ++i)
    chain += std::to_string(i) + " (" + std::to_string(i + 1) + ",a)\n";
  const fsmwords::Automaton aut = LoadAutomaton(chain);
  const fsmwords::Words words(aut, 999, {999});
  fsmwords::ForwardReach reach(words, 0);
  reach.CatchUp(500);
  EXPECT_FALSE(reach.known());
  reach.CatchUp(5000);
  ASSERT_TRUE(reach.known());
  EXPECT_FALSE(reach.no_word());
  const fsmwords::Words longer_words(aut, 1001, {999});
  fsmwords::ForwardReach longer(longer_words, 0);
  longer.CatchUp(5000);
  ASSERT_TRUE(longer.known());
  EXPECT_TRUE(longer.no_word());  // the chain ends at 1000, outside the table
}

// The block of a pair as it is printed behind a word.
std::string Printed(fsmwords::SuffixBlocks& blocks, const std::string& word, int32_t block,
                    int32_t r) {
  std::string padded = word + std::string(64, '\0');
  std::string sink;
  {
    common::Output out(&sink);
    blocks.Print(out, std::string_view(padded.data(), word.size()), r, block);
    out.Flush();
  }
  return sink;
}

TEST(SuffixBlocks, HoldTheLinesOfTheLastTransitions) {
  const fsmwords::Automaton aut =
      LoadAutomaton("3\n0 (1,a) (2,bc)\n1 (2,d) (0,a)\n2 (0,bc) (1,d)\n");
  const std::vector<int32_t> ends = {0, 2};
  const fsmwords::EndStates end_states(aut, ends);
  fsmwords::SuffixBlocks blocks(aut, end_states, 6, uint64_t{1} << 20);
  const int32_t block = blocks.Get(0, 3);
  ASSERT_GE(block, 0);
  EXPECT_EQ(Printed(blocks, "", block, 3), "adbc\naabc\nbcbcbc\nbcdd\nbcda\n");
  EXPECT_EQ(Printed(blocks, "xy", block, 3), "xyadbc\nxyaabc\nxybcbcbc\nxybcdd\nxybcda\n");
  EXPECT_EQ(blocks.Lines(3, block), 5u);
  EXPECT_EQ(blocks.Get(0, 3), block);  // built once
  EXPECT_TRUE(blocks.OK());
}

TEST(SuffixBlocks, DropTheirHighestLevelsWhenTheBudgetIsSpent) {
  const fsmwords::Automaton aut = LoadAutomaton("2\n0 (0,a) (1,b) (0,c)\n1 (0,d) (1,e)\n");
  const std::vector<int32_t> ends = {0};
  const fsmwords::EndStates end_states(aut, ends);
  fsmwords::SuffixBlocks blocks(aut, end_states, 32, 2000);
  for (int32_t r = 16; r >= 1; --r) blocks.Get(0, r);
  EXPECT_LE(blocks.bytes(), 2000u);
  EXPECT_TRUE(blocks.OK());
  EXPECT_EQ(blocks.Get(0, 16), fsmwords::SuffixBlocks::kNotHeld);
  const int32_t low = blocks.Get(1, 1);
  ASSERT_GE(low, 0);
  EXPECT_EQ(Printed(blocks, "w", low, 1), "wd\n");
}

// Blocks asked for in a random order, in budgets from a few blocks to many: each block held prints
// the lines that the plain walk prints for its pair behind the word, each pair said to print
// nothing prints nothing, and the blocks stay within their budget however many levels go.
TEST(SuffixBlocks, HoldThePlainWalksLinesInAnyBudget) {
  std::mt19937 random(20240614);
  for (int round = 0; round < 40; ++round) {
    const fsmwords::Automaton aut =
        LoadAutomaton(RandomAutomaton(random, 6, 1, 3, {"", "a", "bc", "seventeen letters"}));
    const std::vector<int32_t> ends = {0, 3, 7};
    const fsmwords::EndStates end_states(aut, ends);
    for (uint64_t budget : {uint64_t{300}, uint64_t{2000}, uint64_t{20000}, uint64_t{1} << 24}) {
      SCOPED_TRACE("round " + std::to_string(round) + ", budget " + std::to_string(budget));
      fsmwords::SuffixBlocks blocks(aut, end_states, 24, budget);
      for (int ask = 0; ask < 60; ++ask) {
        const int32_t state = static_cast<int32_t>(random() % aut.states());
        const int32_t r = 1 + static_cast<int32_t>(random() % 12);
        const int32_t block = blocks.Get(state, r);
        ASSERT_TRUE(blocks.OK());
        ASSERT_LE(blocks.bytes(), budget);
        if (block == fsmwords::SuffixBlocks::kNotHeld) continue;
        std::string plain;
        {
          common::Output out(&plain);
          fsmwords::PlainWalk(fsmwords::Words(aut, r, ends), state, out);
          out.Flush();
        }
        if (block == fsmwords::SuffixBlocks::kDead) {
          ASSERT_EQ(plain, "") << state << " " << r;
          continue;
        }
        std::string behind;
        for (const std::string& line : testing_support::SplitLines(plain)) {
          behind += "word " + line + "\n";
        }
        ASSERT_EQ(Printed(blocks, "word ", block, r), behind) << state << " " << r;
      }
    }
  }
}

TEST(SuffixBlocks, KnowPairsThatPrintNothing) {
  const fsmwords::Automaton aut = LoadAutomaton("2\n0 (0,a)\n1 (1,b)\n");
  const std::vector<int32_t> ends = {1};
  const fsmwords::EndStates end_states(aut, ends);
  fsmwords::SuffixBlocks blocks(aut, end_states, 8, uint64_t{1} << 20);
  EXPECT_EQ(blocks.Get(0, 4), fsmwords::SuffixBlocks::kDead);
  EXPECT_GE(blocks.Get(1, 4), 0);
  EXPECT_TRUE(blocks.OK());
}

}  // namespace
