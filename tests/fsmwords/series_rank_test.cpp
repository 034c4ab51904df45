// fsmwords --series against the counting formulas of automata written for them (Fibonacci,
// Catalan, Motzkin, 4^n, Kreweras' and Gessel's walks in the quarter plane), and --rank as a user
// runs it: the inverse of --from, the first line of a word that several paths spell, and the
// lines that are not words of the arguments.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "common/output.h"
#include "fsmwords/run.h"
#include "fsmwords/words.h"
#include "tests/fsmwords/automata.h"
#include "tests/fsmwords/printed.h"
#include "tests/support/lines.h"
#include "tests/support/run.h"

namespace {

using fsmwords_testing::LoadAutomaton;
using fsmwords_testing::Printed;
using testing_support::Bin;

mpz_class Binomial(unsigned long n, unsigned long k) {
  mpz_class choose;
  mpz_bin_uiui(choose.get_mpz_t(), n, k);
  return choose;
}

mpz_class Catalan(unsigned long m) {
  return Binomial(2 * m, m) / (m + 1);
}

// An automaton whose states are the points (i, j) of 0 to bound in each coordinate, numbered
// i (bound + 1) + j, with a transition for every step that stays within them, labelled with the
// step's letter; a height alone (one coordinate) when the steps move no j.
struct Step {
  int dx;
  int dy;
  const char* label;
};
std::string PointsAutomaton(int bound, int rows, const std::vector<Step>& steps) {
  const int columns = bound + 1;
  std::string text = std::to_string(columns * rows) + "\n";
  for (int i = 0; i < columns; ++i) {
    for (int j = 0; j < rows; ++j) {
      text += std::to_string(i * rows + j);
      for (const Step& step : steps) {
        const int x = i + step.dx;
        const int y = j + step.dy;
        if (x < 0 || x >= columns || y < 0 || y >= rows) continue;
        text += " (" + std::to_string(x * rows + y) + "," + step.label + ")";
      }
      text += "\n";
    }
  }
  return text;
}

struct Formula {
  std::string name;
  std::string automaton;
  int32_t n;
  std::vector<int32_t> ends;
  std::function<mpz_class(unsigned long length)> lines;
};

std::vector<Formula> Formulas() {
  return {
      {"words without bb: Fibonacci",
       "2\n0 (0,a) (1,b)\n1 (0,a)\n",
       200,
       {0, 1},
       [](unsigned long d) {
         mpz_class f;
         mpz_fib_ui(f.get_mpz_t(), d + 2);
         return f;
       }},
      {"four letters: 4^n",
       "1\n0 (0,a) (0,b) (0,c) (0,d)\n",
       100,
       {0},
       [](unsigned long d) {
         mpz_class power;
         mpz_ui_pow_ui(power.get_mpz_t(), 4, d);
         return power;
       }},
      {"Dyck paths up to height 60: Catalan",
       PointsAutomaton(60, 1, {{1, 0, "u"}, {-1, 0, "d"}}),
       120,
       {0},
       [](unsigned long d) { return d % 2 == 0 ? Catalan(d / 2) : mpz_class(0); }},
      {"Motzkin paths up to height 50",
       PointsAutomaton(50, 1, {{1, 0, "u"}, {0, 0, "f"}, {-1, 0, "d"}}),
       100,
       {0},
       [](unsigned long d) {
         mpz_class motzkin = 0;
         for (unsigned long k = 0; 2 * k <= d; ++k) motzkin += Binomial(d, 2 * k) * Catalan(k);
         return motzkin;
       }},
      {"Kreweras' excursions in the quarter plane",
       PointsAutomaton(20, 21, {{-1, 0, "w"}, {0, -1, "s"}, {1, 1, "n"}}),
       60,
       {0},
       [](unsigned long d) {
         if (d % 3 != 0) return mpz_class(0);
         const unsigned long m = d / 3;
         mpz_class power;
         mpz_ui_pow_ui(power.get_mpz_t(), 4, m);
         return mpz_class(power * Binomial(3 * m, m) / ((m + 1) * (2 * m + 1)));
       }},
      {"Gessel's excursions in the quarter plane",
       PointsAutomaton(20, 21, {{1, 0, "e"}, {-1, 0, "w"}, {1, 1, "n"}, {-1, -1, "s"}}),
       40,
       {0},
       [](unsigned long d) {
         if (d % 2 != 0) return mpz_class(0);
         // 16^m (5/6)_m (1/2)_m / ((5/3)_m (2)_m), with rising factorials.
         mpq_class g = 1;
         for (unsigned long i = 0; i < d / 2; ++i) {
           g *= 16 * mpq_class(5 + 6 * i, 6) * mpq_class(1 + 2 * i, 2) /
                (mpq_class(5 + 3 * i, 3) * (2 + i));
         }
         return mpz_class(g);
       }},
  };
}

// Every line of --series is the formula's count of its length, with every mechanism of the
// count on and with threads and the same sources off.
TEST(FsmwordsSeries, AsTheFormulasOfTheirAutomata) {
  for (const Formula& formula : Formulas()) {
    const fsmwords::Automaton aut = LoadAutomaton(formula.automaton);
    std::string expected;
    for (int32_t length = 0; length <= formula.n; ++length) {
      expected += std::to_string(length) + " " +
                  formula.lines(static_cast<unsigned long>(length)).get_str() + "\n";
    }
    fsmwords::Tuning plain;
    plain.threads = false;
    plain.same_sources = false;
    for (const fsmwords::Tuning& tuning : {fsmwords::Tuning(), plain}) {
      EXPECT_EQ(Printed([&](common::Output& out) {
                  fsmwords::PrintSeries(fsmwords::Words(aut, formula.n, formula.ends), 0, out,
                                        tuning);
                }),
                expected)
          << formula.name;
    }
  }
}

testing_support::RunResult RunFsmwords(const std::vector<std::string>& args,
                                       const std::string& input = "") {
  testing_support::RunOptions options;
  options.argv0 = "fsmwords";
  options.input = input;
  return testing_support::Run(Bin("fsmwords"), args, options);
}

// As a user runs it: the file's warnings on standard error, lengths that give no line, and
// --count beside it changes nothing.
TEST(FsmwordsSeries, ThroughTheBuiltProgram) {
  testing_support::TempDir dir;
  const std::string example = dir.Write("example.aut2", fsmwords_testing::kExample);
  const std::string shuffled = dir.Write("shuffled.aut2", "2\n1 (0,a)\n0 (1,b)\n");
  const testing_support::RunResult series = RunFsmwords({"--series", example, "5", "0", "0", "2"});
  EXPECT_EQ(series.out, "0 1\n1 1\n2 3\n3 5\n4 11\n5 21\n");
  EXPECT_EQ(series.status, 0);
  EXPECT_EQ(RunFsmwords({"--count", "--series", example, "5", "0", "0", "2"}).out, series.out);
  EXPECT_EQ(RunFsmwords({"--series", example, "-1", "0", "0"}).out, "");
  const testing_support::RunResult warned = RunFsmwords({"--series", shuffled, "2", "0", "0"});
  // The first state line is state 0, whatever number it bears: 0 (0,a).
  EXPECT_EQ(warned.out, "0 1\n1 1\n2 1\n");
  EXPECT_NE(warned.err.find("out of order"), std::string::npos) << warned.err;
}

// The first line of --from=R has rank R where each word has one path; where several paths spell
// a word, its rank is that of its first line.
TEST(FsmwordsRank, InvertsFromAndRanksAWordByItsFirstLine) {
  testing_support::TempDir dir;
  const std::string dyck =
      dir.Write("dyck.aut2", PointsAutomaton(60, 1, {{1, 0, "u"}, {-1, 0, "d"}}));
  std::mt19937_64 random(5);
  gmp_randclass draws(gmp_randinit_default);
  draws.seed(static_cast<unsigned long>(random()));
  const mpz_class total = Catalan(50);
  std::string firsts = "{ ";
  std::string ranks;
  for (int i = 0; i < 5; ++i) {
    const mpz_class rank = i == 0 ? mpz_class(total - 1) : draws.get_z_range(total);
    firsts += Bin("fsmwords") + " --from=" + rank.get_str() + " " + dyck + " 100 0 0 | head -n 1; ";
    ranks += rank.get_str() + "\n";
  }
  const testing_support::RunResult inverted =
      testing_support::Shell(firsts + "} | " + Bin("fsmwords") + " --rank " + dyck + " 100 0 0");
  EXPECT_EQ(inverted.out, ranks);
  EXPECT_EQ(inverted.err, "");

  // Labels that spell one word by several paths, and words by paths of different labels.
  const std::string spelt =
      dir.Write("spelt.aut2", "2\n0 (1,a) (0,ab) (1,b)\n1 (0,b) (1,a) (0,)\n");
  const testing_support::RunResult plain = RunFsmwords({spelt, "3", "0", "0", "1"});
  const std::vector<std::string> lines = testing_support::SplitLines(plain.out);
  std::string expected;
  for (const std::string& line : lines) {
    expected += std::to_string(std::find(lines.begin(), lines.end(), line) - lines.begin()) + "\n";
  }
  const testing_support::RunResult ranked =
      RunFsmwords({"--rank", spelt, "3", "0", "0", "1"}, plain.out);
  EXPECT_EQ(ranked.out, expected);
  EXPECT_EQ(ranked.status, 0);
  // Some words are lines more than once.
  std::vector<std::string> words = lines;
  std::sort(words.begin(), words.end());
  EXPECT_LT(std::unique(words.begin(), words.end()) - words.begin(),
            static_cast<std::ptrdiff_t>(lines.size()));
}

// Lines that are not words of the arguments: named on standard error with their number and
// text, the others still ranked, status 1.
TEST(FsmwordsRank, LinesThatAreNotWordsAreNamedAndTheOthersRanked) {
  testing_support::TempDir dir;
  const std::string example = dir.Write("example.aut2", fsmwords_testing::kExample);
  auto named = [](int line, const std::string& text) {
    return "fsmwords: line " + std::to_string(line) + " is not one of the words: " + text + "\n";
  };
  // The words of length 3 from 0 to 0 or 2: adbc aabc bcbcbc bcdd bcda, ranks 0 to 4.
  const testing_support::RunResult result =
      RunFsmwords({"--rank", example, "3", "0", "0", "2"},
                  "bcda\nadb\n\nadbcx\nbcbcbc\nBCDD\n" + std::string(1000, 'a') + "\naabc");
  EXPECT_EQ(result.out, "4\n2\n1\n");
  EXPECT_EQ(result.err, named(2, "adb") + named(3, "") + named(4, "adbcx") + named(6, "BCDD") +
                            named(7, std::string(80, 'a') + "... (1000 characters)"));
  EXPECT_EQ(result.status, 1);
  // Length 0: the empty word, when the start is an end state; a negative length has none.
  EXPECT_EQ(RunFsmwords({"--rank", example, "0", "2", "0", "2"}, "\n").out, "0\n");
  EXPECT_EQ(RunFsmwords({"--rank", example, "-1", "0", "0"}, "\n").status, 1);
  // The file's warnings go to standard error, before the ranks are read.
  const std::string shuffled = dir.Write("shuffled.aut2", "2\n1 (0,a)\n0 (1,b)\n");
  const testing_support::RunResult warned =
      RunFsmwords({"--rank", shuffled, "2", "0", "0"}, "aa\n");
  EXPECT_EQ(warned.out, "0\n");
  EXPECT_NE(warned.err.find("out of order"), std::string::npos);
  EXPECT_EQ(warned.status, 0);
}

}  // namespace
