// The walk's mechanisms one at a time, each checked by its own OK(): the dead ends it keeps, the
// rows of finishing states, and the suffix blocks.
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
#include "fsmwords/finish.h"
#include "fsmwords/suffix_blocks.h"
#include "tests/fsmwords/automata.h"

namespace {

using fsmwords_testing::LoadAutomaton;

TEST(DeadEnds, HoldsEveryPairAddedAndNoOther) {
  LoadAutomaton("1\n0\n");
  fsmwords::DeadEnds dead(true);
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
  LoadAutomaton("4\n0 (1,a) (3,b)\n1 (2,c)\n2 (3,d)\n3\n");
  fsmwords::DeadEnds dead(false);
  // Before the walk has looked at as many transitions as the automaton holds, every pair is kept.
  dead.CatchUp(3);
  EXPECT_FALSE(dead.merges_known());
  EXPECT_TRUE(dead.MayHold(1, 2));
  dead.CatchUp(4);
  ASSERT_TRUE(dead.merges_known());
  EXPECT_TRUE(dead.MayHold(0, 1));
  EXPECT_FALSE(dead.MayHold(1, 2));
  EXPECT_TRUE(dead.MayHold(2, 3));
  fsmwords::DeadEnds everywhere(true);
  EXPECT_TRUE(everywhere.MayHold(1, 2));
}

TEST(FinishRows, FindTheirPeriodAndAnswerForEveryLength) {
  // Every cycle through 1 has an even length.
  LoadAutomaton("3\n0 (1,a) (2,b)\n1 (0,c)\n2 (0,d)\n");
  const std::vector<int32_t> ends = {1};
  fsmwords::EndStates end_states(ends);
  fsmwords::FinishRows rows(1, 2000000000, end_states);
  EXPECT_TRUE(rows.OK());
  EXPECT_FALSE(rows.Knows(5));
  rows.CatchUp(1000);
  ASSERT_TRUE(rows.complete());
  EXPECT_TRUE(rows.OK());
  EXPECT_LT(rows.spent(), 100);
  for (int64_t left :
       {int64_t{1}, int64_t{2}, int64_t{3}, int64_t{1999999998}, int64_t{1999999999}}) {
    ASSERT_TRUE(rows.Knows(left));
    EXPECT_EQ(rows.CanFinish(1, left), left % 2 == 0) << left;
    EXPECT_EQ(rows.CanFinish(0, left), left % 2 == 1) << left;
  }
}

TEST(FinishRows, CostNoMoreThanTheyArePaid) {
  std::string chain = "1000\n";
  for (int i = 0; i < 1000; ++i)
    chain += std::to_string(i) + " (" + std::to_string(i + 1) + ",a)\n";
  LoadAutomaton(chain);
  const std::vector<int32_t> ends = {999};
  fsmwords::EndStates end_states(ends);
  fsmwords::FinishRows rows(0, 100000, end_states);
  rows.CatchUp(50);
  EXPECT_FALSE(rows.complete());
  EXPECT_LE(rows.spent(), 50 + 2);  // one state's transitions beyond what was paid
  EXPECT_TRUE(rows.OK());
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
  LoadAutomaton("3\n0 (1,a) (2,bc)\n1 (2,d) (0,a)\n2 (0,bc) (1,d)\n");
  const std::vector<int32_t> ends = {0, 2};
  fsmwords::EndStates end_states(ends);
  fsmwords::SuffixBlocks blocks(6, uint64_t{1} << 20, end_states, nullptr);
  EXPECT_EQ(blocks.levels(), 3);  // half of the transitions
  const int32_t block = blocks.Get(0, 3);
  ASSERT_GE(block, 0);
  EXPECT_EQ(Printed(blocks, "", block, 3), "adbc\naabc\nbcbcbc\nbcdd\nbcda\n");
  EXPECT_EQ(Printed(blocks, "xy", block, 3), "xyadbc\nxyaabc\nxybcbcbc\nxybcdd\nxybcda\n");
  EXPECT_EQ(blocks.Lines(3, block), 5u);
  EXPECT_EQ(blocks.Get(0, 3), block);  // built once
  EXPECT_TRUE(blocks.OK());
}

TEST(SuffixBlocks, DropTheirHighestLevelsWhenTheBudgetIsSpent) {
  LoadAutomaton("2\n0 (0,a) (1,b) (0,c)\n1 (0,d) (1,e)\n");
  const std::vector<int32_t> ends = {0};
  fsmwords::EndStates end_states(ends);
  fsmwords::SuffixBlocks blocks(32, 2000, end_states, nullptr);
  EXPECT_EQ(blocks.levels(), 16);
  for (int32_t r = 16; r >= 1; --r) blocks.Get(0, r);
  EXPECT_LT(blocks.levels(), 16);
  EXPECT_GT(blocks.levels(), 0);
  EXPECT_LE(blocks.bytes(), 2000u);
  EXPECT_TRUE(blocks.OK());
  EXPECT_EQ(blocks.Get(0, 16), fsmwords::SuffixBlocks::kNotHeld);
  const int32_t low = blocks.Get(1, 1);
  ASSERT_GE(low, 0);
  EXPECT_EQ(Printed(blocks, "w", low, 1), "wd\n");
}

TEST(SuffixBlocks, KnowPairsThatPrintNothing) {
  LoadAutomaton("2\n0 (0,a)\n1 (1,b)\n");
  const std::vector<int32_t> ends = {1};
  fsmwords::EndStates end_states(ends);
  fsmwords::SuffixBlocks blocks(8, uint64_t{1} << 20, end_states, nullptr);
  EXPECT_EQ(blocks.Get(0, 4), fsmwords::SuffixBlocks::kDead);
  EXPECT_GE(blocks.Get(1, 4), 0);
  EXPECT_TRUE(blocks.OK());
}

}  // namespace
