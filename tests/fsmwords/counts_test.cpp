// The counts of paths and the samples drawn from them, against the plain walk: every count,
// every rank, and how the samples are spread.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "common/big.h"
#include "common/draws.h"
#include "common/input.h"
#include "common/output.h"
#include "fsmwords/automaton.h"
#include "fsmwords/count.h"
#include "fsmwords/levels/count_row.h"
#include "fsmwords/levels/crew.h"
#include "fsmwords/plain.h"
#include "fsmwords/ranks.h"
#include "fsmwords/run.h"
#include "fsmwords/words.h"
#include "tests/fsmwords/automata.h"
#include "tests/fsmwords/printed.h"
#include "tests/support/chi_square.h"
#include "tests/support/lines.h"

namespace {

using fsmwords::Automaton;
using fsmwords::Words;
using fsmwords_testing::kExample;
using fsmwords_testing::LoadAutomaton;
using fsmwords_testing::Printed;
using fsmwords_testing::WordsOfPaths;
using testing_support::ChiSquareAgainst;
using testing_support::ChiSquareBound;
using testing_support::IsSubsequence;
using testing_support::SplitLines;
using testing_support::UniformChiSquare;

std::string PlainWords(const Automaton& aut, int32_t n, int32_t start,
                       const std::vector<int32_t>& ends) {
  return Printed(
      [&](common::Output& out) { fsmwords::PlainWalk(Words(aut, n, ends), start, out); });
}

mpz_class PlainCount(const Automaton& aut, int32_t n, int32_t start,
                     const std::vector<int32_t>& ends) {
  return fsmwords::PlainCount(Words(aut, n, ends), start);
}

std::string Command(int32_t n, int32_t start, const std::vector<int32_t>& ends) {
  std::string command = "fsmwords FILE";
  command += ' ' + std::to_string(n);
  command += ' ' + std::to_string(start);
  for (int32_t end : ends) command += ' ' + std::to_string(end);
  return command;
}

struct CountVariant {
  std::string name;
  fsmwords::Tuning tuning;
};

// The count with every mechanism on, and with each that changes how it is reckoned off.
std::vector<CountVariant> CountVariants() {
  std::vector<CountVariant> variants(4);
  variants[0].name = "all mechanisms";
  variants[1].name = "without meeting in the middle";
  variants[1].tuning.meet_in_middle = false;
  variants[2].name = "without threads";
  variants[2].tuning.threads = false;
  variants[3].name = "without the same sources";
  variants[3].tuning.same_sources = false;
  return variants;
}

mpz_class Count(const Automaton& aut, int32_t n, int32_t start, const std::vector<int32_t>& ends,
                const fsmwords::Tuning& tuning = fsmwords::Tuning()) {
  fsmwords::Progress silent;
  return fsmwords::CountWords(Words(aut, n, ends), start, tuning, silent);
}

// The lines of the plain walk's output with the ranks that a sample of m hands out for a seed.
std::string LinesOfRanks(const std::vector<std::string>& plain, uint64_t m, uint64_t seed) {
  common::Draws draws(seed);
  common::RankSample ranks(plain.size(), m, draws);
  std::string lines;
  mpz_class rank;
  while (ranks.Next(rank)) lines += plain[common::ToUnsigned(rank)] + "\n";
  return lines;
}

// The words of a sample's ranks, found from a table held whole or, with a budget of nothing,
// from every K-th of its levels; the table's levels must hold their invariant.
std::string WordsOfRanks(const Automaton& aut, int32_t n, int32_t start,
                         const std::vector<int32_t>& ends, uint64_t m, uint64_t seed,
                         uint64_t budget) {
  const Words words(aut, n, ends);
  fsmwords::Progress silent;
  fsmwords::RankTable table(words, start, fsmwords::Tuning(), silent, budget);
  EXPECT_TRUE(table.OK());
  common::Draws draws(seed);
  common::RankSample sample(Count(aut, n, start, ends), m, draws);
  std::vector<mpz_class> ranks;
  mpz_class rank;
  while (sample.Next(rank)) ranks.push_back(rank);
  std::vector<uint32_t> paths;
  table.Unrank(ranks, paths);
  EXPECT_TRUE(table.OK());
  return WordsOfPaths(aut, paths, static_cast<size_t>(n));
}

// A random automaton as a file's text: some states without transitions, targets also outside
// the table, labels that repeat.
std::string RandomAutomaton(std::mt19937& random, int32_t states, int32_t most_transitions) {
  const char* labels[] = {"a", "b", "", "ab", "a"};
  auto below = [&random](uint32_t bound) { return static_cast<int32_t>(random() % bound); };
  std::string text = std::to_string(states) + "\n";
  for (int32_t s = 0; s < states; ++s) {
    text += std::to_string(s);
    for (int32_t t = below(static_cast<uint32_t>(most_transitions) + 1); t > 0; --t) {
      text += " (" + std::to_string(below(static_cast<uint32_t>(states) + 2) - 1) + "," +
              labels[below(5)] + ")";
    }
    text += "\n";
  }
  return text;
}

// The rank of each line (each of the first 60) is that of the first line with the same word; a
// word of no line has none: with the table held whole, and from every K-th of its levels.
void ExpectRanksOfTheLines(const Automaton& aut, int32_t n, int32_t start,
                           const std::vector<int32_t>& ends, const std::vector<std::string>& lines,
                           uint64_t budget) {
  const Words words(aut, n, ends);
  fsmwords::Progress silent;
  fsmwords::RankTable table(words, start, fsmwords::Tuning(), silent, budget);
  for (size_t i = 0; i < lines.size() && i < 60; ++i) {
    const size_t first =
        static_cast<size_t>(std::find(lines.begin(), lines.end(), lines[i]) - lines.begin());
    ASSERT_EQ(table.RankOfWord(lines[i]), mpz_class(common::FromUnsigned(first)))
        << Command(n, start, ends) << " " << lines[i];
    const std::string longer = lines[i] + "a";
    if (std::find(lines.begin(), lines.end(), longer) == lines.end()) {
      ASSERT_FALSE(table.RankOfWord(longer)) << Command(n, start, ends) << " " << longer;
    }
  }
}

// The series of every length up to n, as the plain count of each.
void ExpectSeries(const Automaton& aut, int32_t n, int32_t start,
                  const std::vector<int32_t>& ends) {
  std::string expected;
  for (int32_t length = 0; length <= n; ++length) {
    expected +=
        std::to_string(length) + " " + PlainCount(aut, length, start, ends).get_str() + "\n";
  }
  for (const CountVariant& variant : CountVariants()) {
    EXPECT_EQ(Printed([&](common::Output& out) {
                fsmwords::PrintSeries(Words(aut, n, ends), start, out, variant.tuning);
              }),
              expected)
        << Command(n, start, ends) << " " << variant.name;
  }
}

struct AutomatonText {
  std::string name;
  std::string text;
};

std::vector<AutomatonText> SmallAutomata() {
  std::vector<AutomatonText> automata = {
      {"worked example", kExample},
      {"equal labels to one state and to two", "2\n0 (1,x) (1,x) (0,x) (1,y)\n1 (0,x)\n"},
      {"states without transitions", "4\n0 (1,a) (2,b) (3,c)\n1\n2 (2,c) (0,d)\n3\n"},
      {"targets outside the table", "2\n0 (0,a) (9,b) (-4,c) (1,d)\n1 (5,e) (0,)\n"},
      {"a state line out of order", "3\n2 (1,p) (0,q)\n0 (2,r)\n1 (1,s) (1,t)\n"},
      {"no state table at all", "0\n"},
  };
  std::mt19937 random(14);
  for (int i = 0; i < 6; ++i) {
    automata.push_back(
        {"random automaton " + std::to_string(i), RandomAutomaton(random, 2 + i % 3, 2 + i % 2)});
  }
  return automata;
}

// Every start and every set of one or two end states (doubled ones too, and states outside the
// table), every length from -1 to 10: the count (with each variant of its mechanisms) is the
// number of lines that the plain walk prints, and the words of every rank (or 40 of them) are
// the lines of those ranks, with the table held whole and with only every K-th of its levels;
// each line's rank is its word's first line's; the series to 10 is the count of each length.
TEST(CountWords, CountAndRankEveryLineOfThePlainWalk) {
  for (const AutomatonText& automaton : SmallAutomata()) {
    SCOPED_TRACE(automaton.name);
    const Automaton aut = LoadAutomaton(automaton.text);
    const int32_t states = static_cast<int32_t>(aut.states());
    std::vector<std::vector<int32_t>> end_sets;
    for (int32_t e = -1; e <= states + 9; e += (e == states ? 9 : 1)) {
      end_sets.push_back({e});
      end_sets.push_back({e, e});
      if (e + 1 < states) end_sets.push_back({e + 1, e});
    }
    for (int32_t start = -1; start <= states; ++start) {
      for (const std::vector<int32_t>& ends : end_sets) {
        for (int32_t n = -1; n <= 10; ++n) {
          const std::vector<std::string> lines = SplitLines(PlainWords(aut, n, start, ends));
          ASSERT_EQ(PlainCount(aut, n, start, ends), lines.size()) << Command(n, start, ends);
          for (const CountVariant& variant : CountVariants()) {
            ASSERT_EQ(Count(aut, n, start, ends, variant.tuning), lines.size())
                << Command(n, start, ends) << " " << variant.name;
          }
          if (n == 10) ExpectSeries(aut, n, start, ends);
          if (n <= 0 || lines.empty()) continue;
          for (uint64_t budget : {fsmwords::RankTable::kBudget, uint64_t{0}}) {
            ExpectRanksOfTheLines(aut, n, start, ends, lines, budget);
            const uint64_t m = std::min<uint64_t>(lines.size(), 40);
            ASSERT_EQ(WordsOfRanks(aut, n, start, ends, m, 3, budget), LinesOfRanks(lines, m, 3))
                << Command(n, start, ends) << " budget " << budget;
          }
        }
      }
    }
  }
}

std::string Loops(int loops) {
  std::string text = "1\n0";
  for (int i = 0; i < loops; ++i) text += " (0,x)";
  return text + "\n";
}

struct Counted {
  std::string name;
  std::string text;
  int32_t n;
  int32_t start;
  std::vector<int32_t> ends;
};

// Counts of many limbs, with levels that widen and levels that stay narrow, levels that repeat
// and levels that die out, against the plain count, with each variant of the mechanisms; odd and
// even lengths; and the table of ranks, whole and from checkpoints, holds.
TEST(CountWords, CountBeyondEnumerationAsThePlainCount) {
  std::mt19937 random(7);
  const std::string random_text = RandomAutomaton(random, 40, 6);
  const std::string large_text = RandomAutomaton(random, 4000, 12);
  const Counted cases[] = {
      {"worked example", kExample, 300, 0, {0, 2}},
      {"one state, 64 loops", Loops(64), 100, 0, {0}},
      {"random automaton of 40 states", random_text, 200, 0, {1, 5, 5, 41, -1}},
      {"random automaton of 40 states, from another start", random_text, 57, 3, {0}},
      {"random automaton of 4000 states", large_text, 61, 0, {0, 7, 4001}},
      {"a cycle: levels that repeat", "3\n0 (1,a)\n1 (2,b)\n2 (0,c)\n", 301, 0, {1}},
      {"a cycle with a tail", "4\n0 (1,a)\n1 (2,b)\n2 (3,c)\n3 (1,d)\n", 100, 0, {1, 3}},
      {"one loop", "1\n0 (0,a)\n", 90, 0, {0}},
      {"a chain that dies out", "3\n0 (1,a) (1,b)\n1 (2,c)\n2\n", 150, 0, {2}},
      {"a sink beside a loop", "2\n0 (0,a) (1,b)\n1 (1,c)\n", 120, 0, {0}},
  };
  for (const Counted& c : cases) {
    SCOPED_TRACE(c.name);
    const Automaton aut = LoadAutomaton(c.text);
    const mpz_class total = PlainCount(aut, c.n, c.start, c.ends);
    for (const CountVariant& variant : CountVariants()) {
      EXPECT_EQ(Count(aut, c.n, c.start, c.ends, variant.tuning), total) << variant.name;
    }
    const Words words(aut, c.n, c.ends);
    fsmwords::Progress silent;
    for (uint64_t budget : {fsmwords::RankTable::kBudget, uint64_t{0}}) {
      fsmwords::RankTable table(words, c.start, fsmwords::Tuning(), silent, budget);
      EXPECT_TRUE(table.OK());
    }
  }
}

// The longest lengths: levels that repeat end a count at once, whether it is 0, 1 or grows no
// more, and where paths also wander off for ever into states that never finish.
TEST(CountWords, CountsTheLongestLengthsWhereLevelsRepeat) {
  struct Case {
    std::string text;
    std::vector<int32_t> ends;
    int64_t lines;
  };
  const Case cases[] = {
      {"3\n0 (1,a)\n1 (2,b)\n2 (0,c)\n", {1}, 1},  // 2^31 - 1 = 1 modulo 3
      {"3\n0 (1,a)\n1 (2,b)\n2 (0,c)\n", {2}, 0}, {"2\n0 (1,a)\n1 (0,b)\n", {0}, 0},
      {"2\n0 (0,a) (1,b)\n1 (1,c)\n", {0}, 1},    {"3\n0 (1,a) (1,b)\n1 (2,c)\n2\n", {2}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Automaton aut = LoadAutomaton(c.text);
    EXPECT_EQ(Count(aut, INT32_MAX, 0, c.ends), c.lines);
  }
}

// The sums of a large row shared out among threads are the sums made on one: rows of one limb
// and of many, in huge pages and not, the counts read ahead and not. Under ThreadSanitizer, the
// threads are seen to share nothing but what they are given.
TEST(CountRow, SumsSharedOutAmongThreadsAreTheSumsOfOne) {
  fsmwords::Crew crew(4);
  ASSERT_GT(crew.parts(), 1u);
  std::mt19937 random(11);
  for (size_t width : {size_t{1}, size_t{3}}) {
    const size_t counts = 100000;  // with about two sources each: a row to share out
    fsmwords::CountRow from;
    from.Reset(counts, width);
    for (size_t i = 0; i < counts; ++i) {
      for (size_t limb = 0; limb < width; ++limb) from.Count(i)[limb] = random() | random() << 32;
    }
    // Each sum adds a few counts picked at random: the shape of a level's transitions.
    std::vector<uint32_t> first = {0};
    std::vector<uint32_t> sources;
    for (size_t i = 0; i < counts; ++i) {
      for (int k = static_cast<int>(random() % 5); k > 0; --k) sources.push_back(random() % counts);
      first.push_back(static_cast<uint32_t>(sources.size()));
    }
    for (bool prefetch : {true, false}) {
      for (bool huge_pages : {true, false}) {
        SCOPED_TRACE(std::to_string(width) + " limbs" + (prefetch ? ", read ahead" : "") +
                     (huge_pages ? ", huge pages" : ""));
        fsmwords::SumSettings alone;
        alone.prefetch = prefetch;
        alone.huge_pages = huge_pages;
        fsmwords::SumSettings shared = alone;
        shared.crew = &crew;
        fsmwords::CountRow one;
        fsmwords::CountRow many;
        one.SumOf(from, first, sources, alone);
        many.SumOf(from, first, sources, shared);
        EXPECT_TRUE(many.OK());
        EXPECT_TRUE(many == one);
        EXPECT_GT(many.width(), width);  // five counts of full limbs carry
      }
    }
  }
}

// A count with the threads is the count without them, on a level large enough to share out.
TEST(CountWords, CountsTheSameWithThreadsAsWithout) {
  std::mt19937 random(11);
  const Automaton aut = LoadAutomaton(RandomAutomaton(random, 20000, 12));
  const std::vector<int32_t> ends = {0, 1, 2};
  fsmwords::Tuning alone;
  alone.threads = false;
  const mpz_class threaded = Count(aut, 80, 0, ends);
  EXPECT_EQ(threaded, Count(aut, 80, 0, ends, alone));
  EXPECT_EQ(threaded, PlainCount(aut, 80, 0, ends));
}

// Long paths from a table of every K-th level, found again for each descent.
TEST(RankTable, UnranksLongPathsFromCheckpoints) {
  const Automaton aut = LoadAutomaton("3\n0 (1,a) (2,b)\n1 (1,c)\n2 (2,d)\n");
  const int32_t n = 1000;
  const std::vector<int32_t> ends = {1, 2};
  EXPECT_EQ(Count(aut, n, 0, ends), 2);
  std::string first(n, 'c');
  first.front() = 'a';
  first += '\n';
  std::string second(n, 'd');
  second.front() = 'b';
  second += '\n';
  std::map<std::string, int> seen;
  for (uint64_t seed = 0; seed < 40; ++seed) {
    const std::string words = WordsOfRanks(aut, n, 0, ends, 1, seed, 0);
    ASSERT_TRUE(words == first || words == second) << words.substr(0, 20);
    ++seen[words];
  }
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(WordsOfRanks(aut, n, 0, ends, 2, 0, 0), first + second);
}

struct Spread {
  std::string name;
  std::string text;
  int32_t n;
  std::vector<int32_t> ends;
  uint64_t m;
};

// Over fixed seeds, every line (m = 1) and every subset of two lines is drawn about equally
// often, equal words on different paths apart: with the ranks held (m below half the lines) and
// decided one after another (2 of 3). Every sample is a subsequence of the plain walk's lines.
TEST(Sampling, EveryLineAndEverySubsetEquallyLikely) {
  const std::string twins = "2\n0 (1,x) (1,x) (0,y) (1,z)\n1 (0,x) (1,x)\n";
  const Spread cases[] = {
      {"worked example, n = 6", kExample, 6, {0, 2}, 1},
      {"equal words, n = 3", twins, 3, {1}, 1},
      {"worked example, n = 4, pairs", kExample, 4, {0, 2}, 2},
      {"equal words, n = 3, pairs", twins, 3, {1}, 2},
      {"worked example, n = 2, two of three", kExample, 2, {0, 1}, 2},
  };
  for (const Spread& c : cases) {
    SCOPED_TRACE(c.name);
    const Automaton aut = LoadAutomaton(c.text);
    const std::vector<std::string> plain = SplitLines(PlainWords(aut, c.n, 0, c.ends));
    // Lines told apart by their rank, since equal words stand for different paths.
    const size_t subsets = c.m == 1 ? plain.size() : plain.size() * (plain.size() - 1) / 2;
    std::map<std::string, int> seen;
    const int runs = static_cast<int>(subsets) * 100;
    for (int seed = 0; seed < runs; ++seed) {
      const std::string sample = Printed([&](common::Output& out) {
        fsmwords::PrintSample(Words(aut, c.n, c.ends), 0, c.m, static_cast<uint64_t>(seed), out);
      });
      const std::vector<std::string> lines = SplitLines(sample);
      ASSERT_EQ(lines.size(), c.m);
      ASSERT_TRUE(IsSubsequence(lines, plain)) << sample;
      // The ranks of the lines drawn, found again from the same seed.
      common::Draws draws(static_cast<uint64_t>(seed));
      common::RankSample ranks(plain.size(), c.m, draws);
      std::string key;
      mpz_class rank;
      while (ranks.Next(rank)) key += rank.get_str() + " ";
      ++seen[key];
    }
    EXPECT_EQ(seen.size(), subsets);
    EXPECT_LT(UniformChiSquare(seen, subsets, runs),
              ChiSquareBound(static_cast<double>(subsets - 1)))
        << " m = " << c.m;
  }
}

// Where the count has many limbs, the first transitions of the sampled paths are spread as the
// paths that begin with each.
TEST(Sampling, FirstTransitionsOfAHugeCountFollowTheCounts) {
  const Automaton aut =
      LoadAutomaton("3\n0 (0,a) (1,b) (2,c)\n1 (0,d) (1,e)\n2 (1,f) (2,g) (2,h) (0,i)\n");
  const int32_t n = 400;
  const std::vector<int32_t> ends = {0, 1, 2};
  const mpz_class total = Count(aut, n, 0, ends);
  ASSERT_GT(mpz_sizeinbase(total.get_mpz_t(), 10), 150u);
  const std::map<char, double> share = {
      {'a', PlainCount(aut, n - 1, 0, ends).get_d() / total.get_d()},
      {'b', PlainCount(aut, n - 1, 1, ends).get_d() / total.get_d()},
      {'c', PlainCount(aut, n - 1, 2, ends).get_d() / total.get_d()},
  };
  std::map<char, int> seen;
  int drawn = 0;
  for (uint64_t seed = 0; seed < 10; ++seed) {
    const std::string sample = Printed([&](common::Output& out) {
      fsmwords::PrintSample(Words(aut, n, ends), 0, 300, seed, out);
    });
    std::string previous;
    for (const std::string& line : SplitLines(sample)) {
      ASSERT_EQ(line.size(), static_cast<size_t>(n));
      ASSERT_LT(previous, line);  // the labels spell the transitions: the plain order, each once
      ++seen[line[0]];
      ++drawn;
      previous = line;
    }
  }
  ASSERT_EQ(drawn, 3000);
  EXPECT_LT(ChiSquareAgainst(seen, share, drawn), ChiSquareBound(2));
}

}  // namespace

namespace {

// What a part throws on another thread comes back to the caller once every part has ended, and
// the crew takes the next job as before.
TEST(Crew, HandsWhatAPartThrowsBackToTheCaller) {
  fsmwords::Crew crew(3);
  std::atomic<unsigned> ran{0};
  auto job = [&](unsigned part) {
    ++ran;
    if (part == 0) throw std::bad_alloc();
  };
  ASSERT_GT(crew.parts(), 1u);
  EXPECT_THROW(crew.Run(job), std::bad_alloc);
  ran = 0;
  crew.Run([&](unsigned) { ++ran; });
  EXPECT_EQ(ran, crew.parts());
}

}  // namespace
