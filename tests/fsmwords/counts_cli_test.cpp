// fsmwords --count, --sample and --seed as a user runs them: against the plain run of the same
// arguments, its messages and exit statuses included.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/lines.h"
#include "tests/support/run.h"

namespace {

using testing_support::Bin;
using testing_support::Run;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::TempDir;

const std::string kExample = std::string(TOOLKIT_SOURCE_DIR) + "/examples/example.aut2";

RunResult Fsmwords(const std::vector<std::string>& args) {
  RunOptions options;
  options.argv0 = "fsmwords";
  return Run(Bin("fsmwords"), args, options);
}

std::vector<std::string> With(std::vector<std::string> first,
                              const std::vector<std::string>& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

using testing_support::IsSubsequence;
using testing_support::SplitLines;

// What the plain run prints before its first word (the reader's warnings), with the lines it
// prints after them counted.
struct Plain {
  std::string before;  // the out-of-order warnings
  std::vector<std::string> words;
};

Plain PlainRun(const std::vector<std::string>& args) {
  const RunResult run = Fsmwords(args);
  EXPECT_EQ(run.status, 0);
  Plain plain;
  for (const std::string& line : SplitLines(run.out)) {
    if (line.rfind("Warning: out of order state ", 0) == 0 && plain.words.empty()) {
      plain.before += line + "\n";
    } else {
      plain.words.push_back(line);
    }
  }
  return plain;
}

// A file with an out-of-order state line, a state without transitions, targets outside the
// table, equal labels, and an end state given twice: the count is the plain run's number of
// lines, and a sample holds some of those lines; the warnings that the plain run prints before
// its words go to standard error, so that what a count prints is the number alone.
TEST(FsmwordsCount, CountsThePlainRunsLinesAfterItsWarnings) {
  TempDir dir;
  const std::string file = dir.Write("odd.aut2",
                                     "5\n"
                                     "0 (1,a) (1,a) (2,b) (7,c)\n"
                                     "2 (0,d) (3,e) (-1,f)\n"
                                     "2 (2,g) (4,h) (0,a)\n"
                                     "3\n"
                                     "4 (0,) (4,i)\n");
  const std::vector<std::vector<std::string>> ends = {
      {"0"}, {"2", "2"}, {"7", "0"}, {"-1", "3", "4"}, {"5"}};
  for (const std::string start : {"0", "1", "3", "5", "-2", "x"}) {
    for (const std::vector<std::string>& end : ends) {
      for (const std::string n : {"-3", "0", "1", "2", "5", "9", "q"}) {
        const std::vector<std::string> args = With({file, n, start}, end);
        const Plain plain = PlainRun(args);
        const RunResult count = Fsmwords(With({"--count"}, args));
        EXPECT_EQ(count.out, std::to_string(plain.words.size()) + "\n") << n << " " << start;
        EXPECT_EQ(count.err, plain.before);
        EXPECT_EQ(count.status, 0);
        const RunResult sample = Fsmwords(With({"--sample=3", "--seed=9"}, args));
        EXPECT_EQ(sample.err, plain.before);
        const std::vector<std::string> drawn = SplitLines(sample.out);
        EXPECT_EQ(drawn.size(), std::min<size_t>(3, plain.words.size()));
        EXPECT_TRUE(IsSubsequence(drawn, plain.words)) << sample.out;
        EXPECT_EQ(sample.status, 0);
      }
    }
  }
}

// Usage, unreadable and malformed files: what the plain run shows, with --count or --sample.
TEST(FsmwordsCount, FailsAsThePlainRun) {
  TempDir dir;
  const std::string malformed = dir.Write("bad.aut2", "1\n0 (0,a) x (0,b)\n");
  const std::vector<std::vector<std::string>> cases = {
      {kExample, "3", "0"},
      {},
      {dir.path() + "/missing.aut2", "2", "0", "0"},
      {malformed, "2", "0", "0"},
  };
  for (const std::vector<std::string>& args : cases) {
    const RunResult plain = Fsmwords(args);
    for (const std::string option : {"--count", "--sample=4", "--seed=3"}) {
      const RunResult run = Fsmwords(With({option}, args));
      EXPECT_EQ(run.out, plain.out) << option;
      EXPECT_EQ(run.err, plain.err) << option;
      EXPECT_EQ(run.status, plain.status) << option;
    }
  }
}

struct Case {
  std::vector<std::string> args;
  std::string out;
  std::string err = "";  // standard error
};

const std::string kLate =
    "fsmwords: --count comes after the arguments, where it is read as an argument: options go "
    "before the arguments\n";

TEST(FsmwordsCount, TakesOptionsOnlyBeforeTheArguments) {
  const std::string words = "adbc\naabc\nbcbcbc\nbcdd\nbcda\n";
  const std::vector<std::string> args = {kExample, "3", "0", "0", "2"};
  const Case cases[] = {
      {With({"--count"}, args), "5\n"},
      {With({"--count", "--count"}, args), "5\n"},
      {With({"--"}, args), words},
      {With({"--count", "--"}, args), "5\n"},
      // After the file, "--count" is an argument: a length of 0, or an end state 0.
      {{kExample, "--count", "0", "0"}, "\n", kLate},
      {With(args, {"--count"}), words, kLate},
      {With({"--seed=5"}, args), words},
      {With({"--sample=0", "--seed=1"}, args), ""},
      {With({"--sample=5"}, args), words},
      {With({"--sample=18446744073709551615"}, args), words},
      {{"--count", kExample, "300", "0", "0", "2"},
       "135802398422299072417896379227291877403431226244395750042409363290292086650889113745559"
       "8251\n"},
  };
  for (const Case& c : cases) {
    const RunResult run = Fsmwords(c.args);
    EXPECT_EQ(run.out, c.out) << c.args[0] << " " << c.args[1];
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.status, 0);
  }
}

// Seeded samples, pinned: a change in how samples are drawn or ranks are walked shows here.
TEST(FsmwordsCount, SamplesTheSameLinesForTheSameSeed) {
  const Case cases[] = {
      {{"--sample=3", "--seed=7", kExample, "6", "0", "0", "2"}, "aaadda\nbcbcbcddbc\nbcddbcaa\n"},
      {{"--seed=2026", "--sample=4", kExample, "40", "1", "2"},
       "dbcbcdabcbcbcddbcbcdddabcdddddabcbcbcdabcddbcaaadbcaabc\n"
       "ddaaaadbcbcbcbcbcadbcbcdaaabcbcaabcddbcbcdaaaaabcddbcbc\n"
       "aadddbcbcbcaaadbcbcbcaaaaaaaaaabcbcadbcbcdaaaaaaabc\n"
       "abcdaaaadbcbcddbcbcdddabcbcaaaaaaaabcbcadbcbcdabcbcad\n"},
      {{"--sample=2", "--seed=18446744073709551615", kExample, "9", "0", "0", "1", "2"},
       "adbcbcbcaabcd\nbcbcadbcbcdaa\n"},
  };
  for (const Case& c : cases) {
    const RunResult run = Fsmwords(c.args);
    EXPECT_EQ(run.out, c.out) << c.args[0] << " " << c.args[1];
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(Fsmwords(c.args).out, run.out);
  }
}

// Without a seed, each run draws its own.
TEST(FsmwordsCount, SamplesAfreshWithoutASeed) {
  const std::vector<std::string> args = {"--sample=3", kExample, "60", "0", "0", "2"};
  const RunResult first = Fsmwords(args);
  const RunResult second = Fsmwords(args);
  EXPECT_EQ(SplitLines(first.out).size(), 3u);
  EXPECT_NE(first.out, second.out);
}

// A long count says how far it has come on a terminal: a line on standard error, rewritten in
// place, then cleared; what it prints on standard output is the number alone.
TEST(FsmwordsCount, SaysHowFarALongCountHasComeOnATerminal) {
  if (testing_support::Shell("command -v script").status != 0) {
    GTEST_SKIP() << "script (util-linux) is not installed, to give the run a terminal";
  }
  TempDir dir;
  const std::string two = dir.Write("two.aut2", "1\n0 (0,a) (0,b)\n");
  const std::string counted = dir.path() + "/counted.txt";
  const std::string command = Bin("fsmwords") + " --count " + two + " 1000000 0 0 > " + counted;
  RunOptions options;
  options.timeout_seconds = 120;
  const auto started = std::chrono::steady_clock::now();
  const RunResult terminal =
      testing_support::Shell("script -qfec '" + command + "' /dev/null", options);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  ASSERT_EQ(terminal.status, 0) << terminal.err;
  std::ifstream file(counted);
  std::string number;
  std::getline(file, number);
  EXPECT_EQ(number.size(), 301030u);
  if (seconds < 1.5) GTEST_SKIP() << "the count ended before its progress line was due";
  EXPECT_NE(terminal.out.find("\rfsmwords: counting: level "), std::string::npos);
  EXPECT_NE(terminal.out.find(" so far, about "), std::string::npos);
  EXPECT_EQ(terminal.out.substr(terminal.out.size() - 4), "\r\x1b[K");
  // Without a terminal, nothing.
  const RunResult piped = testing_support::Shell(command + " 2>&1 | cat", options);
  EXPECT_EQ(piped.out, "");
}

}  // namespace
