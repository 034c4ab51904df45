// The word walk on automata read from text in memory, against the plain walk: the words and their
// order, with every choice of its mechanisms.
#include "fsmwords/walk.h"

#include <gtest/gtest.h>

#include <algorithm>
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
#include "fsmwords/plain.h"
#include "fsmwords/words.h"
#include "tests/fsmwords/automata.h"
#include "tests/support/lines.h"

namespace {

using fsmwords_testing::kExample;
using fsmwords_testing::LoadAutomaton;
using fsmwords_testing::RandomAutomaton;

// What the walk prints, with the given mechanisms, stopping after most_lines.
std::string Words(const fsmwords::Automaton& aut, int32_t n, int32_t start,
                  const std::vector<int32_t>& ends, const fsmwords::Tuning& tuning = {},
                  uint64_t most_lines = UINT64_MAX) {
  std::string text;
  common::Output out(&text);
  fsmwords::Walk(fsmwords::Words(aut, n, ends), start, out, tuning, most_lines);
  out.Flush();
  return text;
}

// What the plain walk prints.
std::string PlainWords(const fsmwords::Automaton& aut, int32_t n, int32_t start,
                       const std::vector<int32_t>& ends) {
  std::string text;
  common::Output out(&text);
  fsmwords::PlainWalk(fsmwords::Words(aut, n, ends), start, out);
  out.Flush();
  return text;
}

// Each way to run the walk: all its mechanisms, each one turned off, and all of them off, when
// the walk is the plain walk.
std::vector<std::pair<std::string, fsmwords::Tuning>> MechanismChoices() {
  fsmwords::Tuning all;
  fsmwords::Tuning no_dead_ends;
  no_dead_ends.dead_ends = false;
  fsmwords::Tuning dead_ends_everywhere;
  dead_ends_everywhere.dead_ends_where_met_twice = false;
  fsmwords::Tuning no_blocks;
  no_blocks.suffix_blocks = false;
  fsmwords::Tuning no_reach;
  no_reach.forward_reach = false;
  fsmwords::Tuning exact_copies;
  exact_copies.piece_copies = false;
  fsmwords::Tuning none;
  none.dead_ends = none.suffix_blocks = none.forward_reach = none.piece_copies = false;
  return {{"all mechanisms", all},
          {"no dead ends", no_dead_ends},
          {"dead ends kept everywhere", dead_ends_everywhere},
          {"no suffix blocks", no_blocks},
          {"no forward reach", no_reach},
          {"exact copies", exact_copies},
          {"no mechanism", none}};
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
    const fsmwords::Automaton aut = LoadAutomaton(c.automaton);
    EXPECT_EQ(Words(aut, c.n, c.start, c.ends), c.words);
    EXPECT_EQ(PlainWords(aut, c.n, c.start, c.ends), c.words);
  }
}

TEST(Step, PrintsWhatThePlainWalkPrintsPastTransitionsThatCannotFinish) {
  // State 1 loops for ever without reaching the end state 3, state 2 reaches it only in even
  // numbers of transitions: the plain walk wanders through both, the pruned one need not.
  const fsmwords::Automaton aut = LoadAutomaton(
      "4\n"
      "0 (1,a) (2,b) (1,c) (3,d)\n"
      "1 (1,x) (1,y)\n"
      "2 (2,p) (3,q) (0,r)\n"
      "3\n");
  for (int32_t n = 1; n <= 12; ++n) {
    SCOPED_TRACE("n = " + std::to_string(n));
    const std::string plain = PlainWords(aut, n, 0, {3});
    for (const auto& [name, choice] : MechanismChoices()) {
      SCOPED_TRACE(name);
      EXPECT_EQ(Words(aut, n, 0, {3}, choice), plain);
    }
  }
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
    const fsmwords::Automaton aut = LoadAutomaton(text);
    const std::string plain = PlainWords(aut, n, start, ends);
    for (const auto& [name, choice] : MechanismChoices()) {
      SCOPED_TRACE(name);
      ASSERT_EQ(Words(aut, n, start, ends, choice), plain);
      printed += static_cast<int64_t>(std::count(plain.begin(), plain.end(), '\n'));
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
    const fsmwords::Automaton aut = LoadAutomaton(text);
    const std::string plain = PlainWords(aut, n, 0, {0, 2, 4, 6, 9});
    for (const auto& [name, choice] : MechanismChoices()) {
      SCOPED_TRACE(name);
      ASSERT_EQ(Words(aut, n, 0, {0, 2, 4, 6, 9}, choice), plain) << text;
      printed += static_cast<int64_t>(std::count(plain.begin(), plain.end(), '\n'));
    }
  }
  EXPECT_GT(printed, 100000);  // many lines per block, not a table of near-empty walks
}

TEST(Step, WalksPathsDeeperThanTheCallStack) {
  const fsmwords::Automaton aut = LoadAutomaton("2\n0 (1,a)\n1 (0,)\n");
  EXPECT_EQ(Words(aut, 1000000, 0, {0}), std::string(500000, 'a') + "\n");
}

// Lines are gathered in blocks and written in pieces of fixed size: words around the longest
// that is gathered, and one state with more last transitions than a block holds lines.
TEST(Step, PrintsLongWordsAndManyLinesWhole) {
  const fsmwords::Automaton loops = LoadAutomaton("1\n0 (0,a) (0,bc)\n");
  for (int32_t n : {1, 31, 32, 33, 4095, 4096, 4097, 5000}) {
    SCOPED_TRACE("n = " + std::to_string(n));
    // The first two of the 2^n lines.
    std::string a(static_cast<size_t>(n - 1), 'a');
    EXPECT_EQ(Words(loops, n, 0, {0}, {}, 2), a + "a\n" + a + "bc\n");
  }
  std::string many = "2\n0";
  for (int t = 0; t < 40000; ++t) many += t % 3 == 0 ? " (1,a)" : " (0,bc)";
  const fsmwords::Automaton wide = LoadAutomaton(many + "\n1\n");
  const std::string words = Words(wide, 1, 0, {0});
  EXPECT_EQ(words, PlainWords(wide, 1, 0, {0}));
  EXPECT_EQ(std::count(words.begin(), words.end(), '\n'), 26666);
}

// A slice of the walk's lines: the first of them, as many as asked for, whether they come from
// the walk itself or from the blocks of lines below a transition, which are cut where the slice
// ends.
TEST(Step, StopsAfterTheLinesAskedFor) {
  std::mt19937 random(20240613);
  const fsmwords::Automaton aut = LoadAutomaton(RandomAutomaton(random, 6, 2, 3, {"a", "b", "cc"}));
  const std::string plain = PlainWords(aut, 9, 0, {0, 1, 2});
  const std::vector<std::string> lines = testing_support::SplitLines(plain);
  ASSERT_GT(lines.size(), 100u);
  for (const auto& [name, choice] : MechanismChoices()) {
    SCOPED_TRACE(name);
    std::string first;
    for (size_t most = 0; most <= lines.size() + 1; ++most) {
      if (most < 40 || most % 23 == 0 || most + 2 >= lines.size()) {
        ASSERT_EQ(Words(aut, 9, 0, {0, 1, 2}, choice, most), first) << most << " lines";
      }
      if (most < lines.size()) first += lines[most] + "\n";
    }
  }
}

}  // namespace
