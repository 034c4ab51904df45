// --rank: the walks on standard input answered with their ranks in the plain run's order, the
// inverse of --from, and the lines that are not walks of the arguments named on standard error.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/input.h"
#include "common/output.h"
#include "paths/paths.h"
#include "tests/paths/reference_walks.h"
#include "tests/paths/walk_lines.h"
#include "tests/support/run.h"

namespace {

using paths::StepRule;
using paths_testing::Command;
using paths_testing::ProgramOf;
using paths_testing::SetRun;
using paths_testing::Words;
using testing_support::Bin;

constexpr StepRule kRules[] = {StepRule::kSquare, StepRule::kTriangular, StepRule::kNonRetracing};

// The ranks that --rank prints for the lines of input, in memory, and its status.
struct Ranked {
  std::string out;
  int status;
};
Ranked RanksOf(StepRule rule, const std::vector<int64_t>& numbers, const std::string& input) {
  common::Input in(input, 7);  // blocks of 7 bytes, so that lines meet their ends
  Ranked ranked;
  common::Output out(&ranked.out);
  ranked.status = paths::PrintRanks(rule, SetRun(numbers), in, out);
  out.Flush();
  return ranked;
}

std::string Numbered(size_t count) {
  std::string lines;
  for (size_t i = 0; i < count; ++i) lines += std::to_string(i) + "\n";
  return lines;
}

// Every line of the plain run, from every start to every target of small lattices: the ranks
// 0, 1, ... in order.
TEST(Rank, EveryLineOfSmallSetsHasItsPlaceInThePlainRun) {
  for (StepRule rule : kRules) {
    for (const auto& [columns, rows] : {std::pair{1, 1}, {2, 2}, {3, 2}, {1, 4}, {3, 3}}) {
      for (int64_t x = 0; x < columns; ++x) {
        for (int64_t y = 0; y < rows; ++y) {
          for (int64_t n = 0; n <= 7; ++n) {
            for (int64_t a = 0; a < columns; ++a) {
              for (int64_t b = 0; b < rows; ++b) {
                const std::vector<int64_t> numbers = {columns, rows, x, y, a, b, n};
                const std::string walks = paths_testing::RunProgram(rule, Words({}, numbers)).out;
                const Ranked ranked = RanksOf(rule, numbers, walks);
                ASSERT_EQ(ranked.out, Numbered(paths_testing::SplitLines(walks).size()))
                    << Command(rule, Words({"--rank"}, numbers));
                ASSERT_EQ(ranked.status, 0);
              }
            }
          }
        }
      }
    }
  }
}

// The first line of --from=R has rank R, for ranks spread over sets of any size and lengths past
// the plain run's: the first lines of --from, one run a rank, into one run of --rank, as the
// docs show it.
TEST(Rank, InvertsFrom) {
  struct Case {
    StepRule rule;
    std::vector<int64_t> numbers;
  };
  const Case cases[] = {
      {StepRule::kTriangular, {1000, 1000, 500, 500, 500, 500, 127}},
      {StepRule::kSquare, {10, 10, 0, 0, 9, 9, 40}},
      {StepRule::kSquare, {1000, 1000, 500, 500, 510, 480, 200}},
      {StepRule::kNonRetracing, {40, 40, 3, 3, 30, 20, 200}},
      {StepRule::kNonRetracing, {2, 2, 0, 0, 0, 0, 400}},
      {StepRule::kTriangular, {5, 5, 0, 0, 4, 4, 150}},
  };
  std::mt19937_64 random(31);
  for (const Case& c : cases) {
    const std::string count = paths_testing::RunProgram(c.rule, Words({"--count"}, c.numbers)).out;
    const mpz_class total(count.substr(0, count.find('\n')));
    gmp_randclass draws(gmp_randinit_default);
    draws.seed(static_cast<unsigned long>(random()));
    std::string args;
    for (int64_t number : c.numbers) args.append(" ").append(std::to_string(number));
    const std::string program = Bin(ProgramOf(c.rule));
    // The first and the last rank, then ranks drawn below the total.
    std::string ranks = "0\n" + mpz_class(total - 1).get_str() + "\n";
    std::string firsts = "{ " + program + " --from=0" + args + " | head -n 1; " + program +
                         " --from=" + mpz_class(total - 1).get_str() + args + "; ";
    for (int i = 0; i < 4; ++i) {
      const mpz_class rank = draws.get_z_range(total);
      ranks += rank.get_str() + "\n";
      firsts += program + " --from=" + rank.get_str() + args + " | head -n 1; ";
    }
    const testing_support::RunResult result =
        testing_support::Shell(firsts + "} | " + program + " --rank" + args);
    EXPECT_EQ(result.out, ranks) << Command(c.rule, Words({}, c.numbers));
    EXPECT_EQ(result.err, "") << Command(c.rule, Words({}, c.numbers));
  }
}

// Lines that are not walks of the arguments: each named on standard error by its number and
// text, the others still ranked, and status 1 at the end.
TEST(Rank, LinesThatAreNotWalksAreNamedAndTheOthersRanked) {
  struct Case {
    std::string program;
    std::vector<std::string> args;
    std::string input;
    std::string out;
    std::string err;
  };
  auto line = [](const std::string& program, int number, const std::string& text) {
    return program + ": line " + std::to_string(number) + " is not one of the walks: " + text +
           "\n";
  };
  const std::string kLong(100000, 'r');
  const Case cases[] = {
      // The walks of quadpath 3 3 0 0 2 2 4 are rruu ruru ruur urru urur uurr, ranks 0 to 5.
      {"quadpath",
       {"3", "3", "0", "0", "2", "2", "4"},
       "uurr\nrrux\n\nruru\nrrdd\nrruu\r\nrruuu\nrru\nrruu",
       "5\n1\n0\n",
       line("quadpath", 2, "rrux") + line("quadpath", 3, "") + line("quadpath", 5, "rrdd") +
           line("quadpath", 6, "rruu\r") + line("quadpath", 7, "rruuu") +
           line("quadpath", 8, "rru")},
      // Off the lattice, or back where the rule forbids it, or ending elsewhere.
      {"quadpath",
       {"3", "3", "0", "0", "2", "2", "4"},
       "lruu\nruuu\n",
       "",
       line("quadpath", 1, "lruu") + line("quadpath", 2, "ruuu")},
      {"quadpath2",
       {"3", "3", "0", "0", "2", "2", "6"},
       "rrulur\nrlrruu\n",
       "0\n",
       line("quadpath2", 2, "rlrruu")},
      {"hexpath",
       {"3", "3", "0", "0", "2", "2", "2"},
       "vv\nvu\nVV\n",
       "0\n",
       line("hexpath", 2, "vu") + line("hexpath", 3, "VV")},
      // quadpath's letters are not hexpath's.
      {"quadpath", {"3", "3", "0", "0", "2", "2", "2"}, "vv\n", "", line("quadpath", 1, "vv")},
      // A line of any length is named with its first 80 characters and its length.
      {"quadpath",
       {"3", "3", "0", "0", "2", "2", "4"},
       kLong + "\nuurr\n",
       "5\n",
       line("quadpath", 1, std::string(80, 'r') + "... (100000 characters)")},
      // Length 0: the empty line, when the start is the target; a negative length has no walk.
      {"quadpath",
       {"3", "3", "1", "1", "1", "1", "0"},
       "\n\nr\n",
       "0\n0\n",
       line("quadpath", 3, "r")},
      {"quadpath", {"3", "3", "1", "1", "1", "1", "-1"}, "\n", "", line("quadpath", 1, "")},
      // No input, no answer.
      {"hexpath", {"3", "3", "0", "0", "2", "2", "4"}, "", "", ""},
  };
  for (const Case& c : cases) {
    testing_support::RunOptions options;
    options.input = c.input;
    options.argv0 = c.program;
    std::vector<std::string> args = {"--rank"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const testing_support::RunResult result = testing_support::Run(Bin(c.program), args, options);
    const std::string what = c.program + " --rank " + c.args[6] + " on " + c.input.substr(0, 40);
    EXPECT_EQ(result.out, c.out) << what;
    EXPECT_EQ(result.err, c.err) << what;
    EXPECT_EQ(result.status, c.err.empty() ? 0 : 1) << what;
  }
}

// Each walk is answered before the next is read: a user who types walks, or a program that
// writes one and waits for its rank, sees it at once.
TEST(Rank, AnswersEachLineBeforeWaitingForTheNext) {
  testing_support::TempDir dir;
  testing_support::RunOptions options;
  options.timeout_seconds = 20;
  const testing_support::RunResult result = testing_support::Shell(
      "cd '" + dir.path() + "' && mkfifo walks answers && { " + Bin("quadpath") +
          " --rank 3 3 0 0 2 2 4 < walks > answers & } && exec 3> walks 4< answers && "
          "echo uurr >&3 && read first <&4 && echo \"$first\" && "
          "echo ruru >&3 && exec 3>&- && read second <&4 && echo \"$second\" && wait",
      options);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.out, "5\n1\n");
  EXPECT_EQ(result.status, 0);
}

// The arguments are checked as in the plain run, and any length is taken.
TEST(Rank, ArgumentsCheckedAsInThePlainRun) {
  testing_support::RunOptions options;
  options.input = "rr\n";
  const testing_support::RunResult invalid =
      testing_support::Run(Bin("quadpath"), {"--rank", "3", "3", "3", "0", "2", "2", "2"}, options);
  EXPECT_EQ(invalid.out, "Invalid value: x = 3\n");
  EXPECT_EQ(invalid.status, 255);
  options.input = std::string(1000, 'r') + "\n";
  const testing_support::RunResult long_walk = testing_support::Run(
      Bin("quadpath"), {"--rank", "2000", "1", "0", "0", "1000", "0", "1000"}, options);
  EXPECT_EQ(long_walk.out, "0\n");
  EXPECT_EQ(long_walk.status, 0);
}

}  // namespace
