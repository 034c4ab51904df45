// Slices of fsmwords' plain run (--part=I/K, --from=R) as a user runs them: the parts in order
// are the plain run, the file's warnings printed by the first part alone, and a slice from a rank
// is the plain run's lines from there, on random small automata.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tests/support/lines.h"
#include "tests/support/run.h"

namespace {

using testing_support::Bin;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::SplitLines;
using testing_support::TempDir;

RunResult Fsmwords(const std::vector<std::string>& args) {
  RunOptions options;
  options.argv0 = "fsmwords";
  return testing_support::Run(Bin("fsmwords"), args, options);
}

std::vector<std::string> With(std::vector<std::string> first,
                              const std::vector<std::string>& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

// A random automaton's text: a few states, some lines out of order (each a warning), targets
// also outside the table.
std::string RandomAutomaton(std::mt19937& random) {
  const int states = 2 + static_cast<int>(random() % 4);
  const char* labels[] = {"a", "b", "", "cd"};
  std::string text = std::to_string(states) + "\n";
  for (int s = 0; s < states; ++s) {
    text += std::to_string(random() % 5 == 0 ? (s + 1) % states : s);
    for (int t = static_cast<int>(random() % 4); t > 0; --t) {
      text += " (" + std::to_string(static_cast<int>(random() % (states + 1))) + "," +
              labels[random() % 4] + ")";
    }
    text += "\n";
  }
  return text;
}

struct Case {
  std::string file;
  std::vector<std::string> args;  // n s e1 ...
};

std::vector<Case> RandomCases(const TempDir& dir) {
  std::mt19937 random(2027);
  std::vector<Case> cases;
  for (int i = 0; i < 14; ++i) {
    const std::string file =
        dir.Write("random" + std::to_string(i) + ".aut2", RandomAutomaton(random));
    cases.push_back({file,
                     {std::to_string(1 + random() % 8), "0", std::to_string(random() % 3),
                      std::to_string(random() % 4)}});
  }
  return cases;
}

std::string Joined(const std::vector<std::string>& lines, size_t from) {
  std::string text;
  for (size_t i = from; i < lines.size(); ++i) text += lines[i] + "\n";
  return text;
}

TEST(FsmwordsSlices, PartsOneToKInOrderAreThePlainRun) {
  TempDir dir;
  for (const Case& c : RandomCases(dir)) {
    const std::vector<std::string> args = With({c.file}, c.args);
    const RunResult plain = Fsmwords(args);
    ASSERT_EQ(plain.status, 0);
    // The warnings stand before the words in the plain run, and only there.
    std::string warnings;
    for (const std::string& line : SplitLines(plain.out)) {
      if (line.rfind("Warning: out of order state ", 0) == 0) warnings += line + "\n";
    }
    const size_t words = SplitLines(plain.out).size() - SplitLines(warnings).size();
    for (uint64_t k = 1; k <= 7; ++k) {
      std::string parts;
      for (uint64_t i = 1; i <= k; ++i) {
        const std::string part = "--part=" + std::to_string(i) + "/" + std::to_string(k);
        const RunResult run = Fsmwords(With({part}, args));
        ASSERT_EQ(run.status, 0) << run.err;
        // The first part prints the warnings as the plain run does, the others on standard error.
        EXPECT_EQ(run.err, i == 1 ? "" : warnings) << part;
        const size_t size = SplitLines(run.out).size() - (i == 1 ? SplitLines(warnings).size() : 0);
        EXPECT_TRUE(size == words / k + (i <= words % k ? 1 : 0)) << part << " of " << words;
        EXPECT_EQ(Fsmwords(With({"--count", part}, args)).out, std::to_string(size) + "\n");
        parts += run.out;
      }
      ASSERT_EQ(parts, plain.out) << c.file << " in " << k << " parts";
    }
  }
}

TEST(FsmwordsSlices, FromARankAreThePlainRunsLinesFromThere) {
  TempDir dir;
  for (const Case& c : RandomCases(dir)) {
    const std::vector<std::string> args = With({c.file}, c.args);
    const RunResult silent = Fsmwords(With({"--count"}, args));  // no warnings on stdout
    const size_t count = std::stoul(silent.out);
    const std::vector<std::string> all = SplitLines(Fsmwords(args).out);
    const std::vector<std::string> lines(all.end() - static_cast<std::ptrdiff_t>(count), all.end());
    for (size_t rank : {size_t{0}, size_t{1}, count > 0 ? count - 1 : 0, count, count + 5}) {
      const std::string from = "--from=" + std::to_string(rank);
      const RunResult run = Fsmwords(With({from}, args));
      // From the first line on, the warnings too, as in the plain run.
      EXPECT_EQ(run.out, rank == 0 ? Joined(all, 0) : Joined(lines, std::min(rank, count))) << from;
      EXPECT_EQ(Fsmwords(With({"--count", from}, args)).out,
                std::to_string(count - std::min(rank, count)) + "\n");
    }
    EXPECT_EQ(Fsmwords(With({"--from=1" + std::string(80, '0')}, args)).out, "");
  }
}

// A slice near the end of 2^200 words starts at its first line.
TEST(FsmwordsSlices, LateSlicesOfAHugeCount) {
  TempDir dir;
  const std::string two = dir.Write("two.aut2", "1\n0 (0,a) (0,b)\n");
  const mpz_class total = mpz_class(1) << 200;
  const RunResult last =
      Fsmwords({"--from=" + mpz_class(total - 3).get_str(), two, "200", "0", "0"});
  const std::string b(199, 'b');
  EXPECT_EQ(last.out, b.substr(1) + "ab\n" + b + "a\n" + b + "b\n");
  const RunResult part = Fsmwords({"--count", "--part=1000000/1000000", two, "200", "0", "0"});
  EXPECT_EQ(part.out, mpz_class(total / 1000000).get_str() + "\n");
}

// The parts run at once through GNU parallel, in order, as the docs show.
TEST(FsmwordsSlices, PartsThroughGnuParallelAreThePlainRun) {
  if (testing_support::Shell("command -v parallel").status != 0) {
    GTEST_SKIP() << "GNU parallel is not installed (apt-get install parallel)";
  }
  const std::string args =
      " " + std::string(TOOLKIT_SOURCE_DIR) + "/examples/example.aut2 12 0 0 2";
  const std::string plain = testing_support::Shell(Bin("fsmwords") + args).out;
  const RunResult parts = testing_support::Shell("parallel --will-cite -k -j 4 " + Bin("fsmwords") +
                                                 " --part={}/6" + args + " ::: 1 2 3 4 5 6");
  EXPECT_EQ(parts.status, 0) << parts.err;
  EXPECT_GT(plain.size(), 1000u);
  EXPECT_EQ(parts.out, plain);
}

}  // namespace
