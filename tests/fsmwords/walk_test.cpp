// The word walk on automata read from text in memory: the words, their order, and the bound on
// the states it visits.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/input.h"
#include "common/output.h"
#include "fsmwords/automaton.h"
#include "fsmwords/words.h"
#include "tests/fsmwords/automata.h"
#include "tests/fsmwords/plain_walk.h"

namespace {

using fsmwords_testing::kExample;
using fsmwords_testing::LoadAutomaton;

using fsmwords_testing::PlainWalk;

struct Walk {
  std::string out;
  fsmwords::WalkStats stats;
  size_t pairs = 0;  // of the plain walk: the pairs (state, depth) it visits
};

// The walk with its mechanisms checked: each one's OK() must hold when it ends.
Walk Words(int32_t n, int32_t start, std::vector<int32_t> ends,
           fsmwords::Tuning tuning = fsmwords::Tuning(), fsmwords::WalkBounds bounds = {}) {
  fsmwords::SetWords(n, std::move(ends));
  Walk walk;
  common::Output out(&walk.out);
  tuning.checked = true;
  walk.stats = fsmwords::step(start, 0, out, tuning, bounds);
  out.Flush();
  EXPECT_TRUE(walk.stats.mechanisms_ok);
  return walk;
}

Walk VisitBounded(int32_t n, int32_t start, std::vector<int32_t> ends, int64_t visits) {
  return Words(n, start, std::move(ends), fsmwords::Tuning(), {.visits = visits});
}

// Each way to run the walk: all its mechanisms, each one turned off, and a block budget so small
// that levels of blocks are dropped.
std::vector<std::pair<std::string, fsmwords::Tuning>> MechanismChoices() {
  fsmwords::Tuning all;
  fsmwords::Tuning no_blocks;
  no_blocks.suffix_blocks = false;
  fsmwords::Tuning no_reach;
  no_reach.forward_reach = false;
  fsmwords::Tuning no_sweeps;
  no_sweeps.swept_levels = false;
  fsmwords::Tuning exact_copies;
  exact_copies.piece_copies = false;
  fsmwords::Tuning dead_ends_everywhere;
  dead_ends_everywhere.dead_ends_where_met_twice = false;
  fsmwords::Tuning small_budget;
  small_budget.block_budget = 600;
  return {{"all mechanisms", all},
          {"no suffix blocks", no_blocks},
          {"no forward reach", no_reach},
          {"no swept levels", no_sweeps},
          {"exact copies", exact_copies},
          {"dead ends kept everywhere", dead_ends_everywhere},
          {"a small block budget", small_budget}};
}

Walk PlainWords(int32_t n, int32_t start, std::vector<int32_t> ends) {
  PlainWalk plain(n, std::move(ends));
  Walk walk;
  walk.out = plain.From(start);
  walk.stats.steps = plain.visits();
  walk.pairs = plain.pairs();
  return walk;
}

int64_t StepBound(int32_t n, int64_t lines) {
  return n < 0 ? 1 : (int64_t{n} + 1) * lines + 1;
}

struct WordCase {
  std::string name;
  std::string automaton;
  int32_t n;
  int32_t start;
  std::vector<int32_t> ends;
  std::string words;
};

TEST(Step, PrintsTheAcceptedWordsInDepthFirstOrder) {
  const std::string two_ways = "2\n0 (1,x) (1,x) (1,y)\n1\n";
  const std::vector<WordCase> cases = {
      {"worked example", kExample, 3, 0, {0, 2}, "adbc\naabc\nbcbcbc\nbcdd\nbcda\n"},
      {"doubled end state prints once", kExample, 2, 0, {0, 0}, "aa\nbcbc\n"},
      {"end states in any order", kExample, 3, 0, {2, 0, 2}, "adbc\naabc\nbcbcbc\nbcdd\nbcda\n"},
      {"equal words on two paths", two_ways, 1, 0, {1}, "x\nx\ny\n"},
      {"n = 0, start among the end states", kExample, 0, 1, {2, 1}, "\n"},
      {"n = 0, start not among them", kExample, 0, 1, {0, 2}, ""},
      {"n = 0, start outside the table", kExample, 0, 7, {7}, "\n"},
      {"negative n", kExample, -1, 0, {0, 1, 2}, ""},
      {"passing an end state early prints nothing", "2\n0 (1,a)\n1 (1,b)\n", 3, 0, {1}, "abb\n"},
      {"a state without transitions ends its paths",
       "3\n0 (1,a) (2,b)\n1\n2 (2,c)\n",
       2,
       0,
       {1, 2},
       "bc\n"},
      {"a last target outside the table is only compared",
       "1\n0 (0,a) (9,b) (-4,c)\n",
       2,
       0,
       {9, -4},
       "ab\nac\n"},
      {"a target outside the table has no transitions",
       "1\n0 (5,a) (0,b)\n5\n",
       2,
       0,
       {0, 5},
       "ba\nbb\n"},
      {"a start outside the table has no transitions", kExample, 1, 3, {0, 1, 2, 3}, ""},
      {"empty and spaced labels", "2\n0 (1,) (1, ,) (0,z)\n1 (0,)\n", 2, 0, {0}, "\n ,\nzz\n"},
      {"no state table at all", "0\n", 2, 0, {0}, ""},
  };
  for (const WordCase& c : cases) {
    SCOPED_TRACE(c.name);
    LoadAutomaton(c.automaton);
    Walk walk = Words(c.n, c.start, c.ends);
    EXPECT_EQ(walk.out, c.words);
    EXPECT_FALSE(walk.stats.cut_short);
    EXPECT_LE(walk.stats.steps, StepBound(c.n, walk.stats.lines));
    EXPECT_EQ(walk.out, PlainWords(c.n, c.start, c.ends).out);
  }
}

TEST(Step, NeverEntersATransitionThatCannotFinish) {
  // State 1 loops for ever without reaching the end state 3, state 2 reaches it only in even
  // numbers of transitions: the plain walk wanders through both, the pruned one never does.
  LoadAutomaton(
      "4\n"
      "0 (1,a) (2,b) (1,c) (3,d)\n"
      "1 (1,x) (1,y)\n"
      "2 (2,p) (3,q) (0,r)\n"
      "3\n");
  for (int32_t n = 1; n <= 12; ++n) {
    SCOPED_TRACE("n = " + std::to_string(n));
    Walk walk = Words(n, 0, {3});
    Walk plain = PlainWords(n, 0, {3});
    EXPECT_EQ(walk.out, plain.out);
    EXPECT_LE(walk.stats.steps, StepBound(n, walk.stats.lines));
    if (n >= 10) {
      EXPECT_GT(plain.stats.steps, 10 * walk.stats.steps);
    }
  }
}

// A random automaton of the given size as a file's text: targets also outside the table, labels
// from the table.
std::string RandomAutomaton(std::mt19937& random, int32_t states, int32_t fewest_transitions,
                            int32_t most_transitions, const std::vector<std::string>& labels) {
  auto below = [&random](size_t bound) { return static_cast<int32_t>(random() % bound); };
  std::string text = std::to_string(states) + "\n";
  for (int32_t s = 0; s < states; ++s) {
    text += std::to_string(s);
    for (int32_t t = fewest_transitions + below(most_transitions - fewest_transitions + 1); t > 0;
         --t) {
      text +=
          " (" + std::to_string(below(states + 2) - 1) + "," + labels[below(labels.size())] + ")";
    }
    text += "\n";
  }
  return text;
}

// Small random automata with state numbers also outside the table, random labels (empty ones
// and ones as long as a field may be among them) and end states: pruned and plain walks print
// the same lines.
TEST(Step, PrintsWhatThePlainWalkPrintsOnRandomAutomata) {
  std::mt19937 random(20240611);
  const std::vector<std::string> labels = {
      "", "a", "b", "ab", " ", ",c", "seventeen letters", std::string(63, 'z')};
  auto below = [&random](int bound) { return static_cast<int32_t>(random() % bound); };
  int64_t printed = 0;
  for (int round = 0; round < 2000; ++round) {
    int32_t states = 1 + below(5);
    std::string text = RandomAutomaton(random, states, 0, 3, labels);
    int32_t n = below(9) - 1;
    int32_t start = below(states + 2) - 1;
    std::vector<int32_t> ends;
    for (int32_t e = 1 + below(3); e > 0; --e) ends.push_back(below(states + 2) - 1);
    SCOPED_TRACE(text + "n = " + std::to_string(n) + ", start = " + std::to_string(start));
    LoadAutomaton(text);
    const Walk plain = PlainWords(n, start, ends);
    for (const auto& [name, choice] : MechanismChoices()) {
      SCOPED_TRACE(name);
      Walk walk = Words(n, start, ends, choice);
      ASSERT_EQ(walk.out, plain.out);
      ASSERT_LE(walk.stats.steps, StepBound(n, walk.stats.lines));
      // Each pair that prints nothing is visited once at most.
      ASSERT_LE(static_cast<size_t>(walk.stats.probes), plain.pairs);
      printed += walk.stats.lines;
    }
  }
  EXPECT_GT(printed, 5000);  // the table must not be made of automata that print nothing
}

// Larger automata and longer words: the last levels of their paths are printed from blocks many
// lines long, behind words of many lengths, across the writer's block boundaries.
TEST(Step, PrintsWhatThePlainWalkPrintsForLongerWords) {
  std::mt19937 random(20240612);
  const std::vector<std::vector<std::string>> label_sets = {
      {"a", "b", "c"}, {"a", "bb", "", "ccc"}, {"x", "a label of twenty-one"}};
  int64_t printed = 0;
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::string text = RandomAutomaton(random, 8, 2, 3, label_sets[round % label_sets.size()]);
    int32_t n = 8 + round % 5;
    LoadAutomaton(text);
    const Walk plain = PlainWords(n, 0, {0, 2, 4, 6, 9});
    for (const auto& [name, choice] : MechanismChoices()) {
      SCOPED_TRACE(name);
      Walk walk = Words(n, 0, {0, 2, 4, 6, 9}, choice);
      ASSERT_EQ(walk.out, plain.out) << text;
      ASSERT_LE(walk.stats.steps, StepBound(n, walk.stats.lines));
      ASSERT_LE(static_cast<size_t>(walk.stats.probes), plain.pairs);
      printed += walk.stats.lines;
    }
  }
  EXPECT_GT(printed, 100000);  // many lines per block, not a table of near-empty walks
}

TEST(Step, FinishesAtOnceWhenNoWordOfAHugeLengthExists) {
  // Every cycle has an even length, so only even lengths lead from 1 back to 1; the rows of
  // states that can finish repeat with period 2, and an odd length near the limit costs no more
  // than a short one.
  LoadAutomaton("3\n0 (1,a) (2,b)\n1 (0,c)\n2 (0,d)\n");
  // A bound on the visits keeps a fault here from running for ever.
  const int64_t bound = 1000;
  Walk walk = VisitBounded(1999999999, 1, {1}, bound);
  EXPECT_EQ(walk.out, "");
  EXPECT_EQ(walk.stats.steps, 1);
  LoadAutomaton("2\n0 (1,a)\n1 (0,b)\n");
  walk = VisitBounded(1999999999, 0, {0}, bound);
  EXPECT_EQ(walk.stats.steps, 1);
  // No end state is reachable at all.
  LoadAutomaton("2\n0 (0,a) (1,b)\n1 (0,c)\n");
  walk = VisitBounded(2000000000, 0, {5}, bound);
  EXPECT_EQ(walk.stats.steps, 1);
}

TEST(Step, WalksPathsDeeperThanTheCallStack) {
  LoadAutomaton("2\n0 (1,a)\n1 (0,)\n");
  Walk walk = Words(1000000, 0, {0});
  EXPECT_EQ(walk.out, std::string(500000, 'a') + "\n");
  EXPECT_EQ(walk.stats.steps, 1000001);
}

// Lines are gathered in blocks and written in pieces of fixed size: words around the longest
// that is gathered, and one state with more last transitions than a block holds lines.
TEST(Step, PrintsLongWordsAndManyLinesWhole) {
  LoadAutomaton("1\n0 (0,a) (0,bc)\n");
  for (int32_t n : {1, 31, 32, 33, 4095, 4096, 4097, 5000}) {
    SCOPED_TRACE("n = " + std::to_string(n));
    // The root, n - 1 transitions down the first pairs, and the two last transitions there.
    Walk walk = VisitBounded(n, 0, {0}, n + 2);
    std::string a(static_cast<size_t>(n - 1), 'a');
    EXPECT_EQ(walk.out, a + "a\n" + a + "bc\n");
  }
  std::string many = "2\n0";
  for (int t = 0; t < 40000; ++t) many += t % 3 == 0 ? " (1,a)" : " (0,bc)";
  LoadAutomaton(many + "\n1\n");
  Walk walk = Words(1, 0, {0});
  EXPECT_EQ(walk.out, PlainWords(1, 0, {0}).out);
  EXPECT_EQ(walk.stats.lines, 26666);
}

TEST(Step, StopsAtTheVisitBound) {
  LoadAutomaton(kExample);
  Walk full = Words(3, 0, {0, 2});
  Walk cut = VisitBounded(3, 0, {0, 2}, 6);
  EXPECT_TRUE(cut.stats.cut_short);
  EXPECT_EQ(cut.stats.steps, 6);
  EXPECT_EQ(cut.out, "adbc\naabc\n");
  EXPECT_EQ(full.out.substr(0, cut.out.size()), cut.out);
  EXPECT_EQ(VisitBounded(3, 0, {0, 2}, 0).out, "");
}

}  // namespace
