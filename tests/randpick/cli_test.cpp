#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "randpick/sampler.h"
#include "tests/support/run.h"

namespace {

using testing_support::Bin;

using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::Shell;
using testing_support::TempDir;

const std::string kFour = "one\ntwo\nthree\nfour\n";

std::string Usage(const std::string& name) {
  return "Usage: " + name +
         " n m\n"
         "  Prints a random subset of the first n lines read from stdin.\n"
         "  The size of the subset is m. All subsets of size m have the\n"
         "  same probability. Result is printed to stdout.\n"
         "  n = number of lines to read from stdin\n"
         "  m = subset size to sample\n"
         "  Option, before the arguments:\n"
         "  --seed=S  choose repeatably: the same S gives the same lines\n";
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t feed = text.find('\n', start);
    size_t stop = feed == std::string::npos ? text.size() : feed + 1;
    lines.push_back(text.substr(start, stop - start));
    start = stop;
  }
  return lines;
}

// Numbered lines of varied length, so that each is unique and they straddle block ends.
std::string NumberedLines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += "line " + std::to_string(i) + " " + std::string(static_cast<size_t>(i * 37 % 200), '.');
    text += '\n';
  }
  return text;
}

// True when every line of out is a line of in, each at most once, in input order.
bool IsOrderedSubset(const std::string& out, const std::string& in) {
  std::vector<std::string> all = Lines(in);
  size_t next = 0;
  for (const std::string& line : Lines(out)) {
    while (next < all.size() && all[next] != line) ++next;
    if (next == all.size()) return false;
    ++next;
  }
  return true;
}

TEST(RandpickCli, FixedOutcomes) {
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string out;
  };
  const Case cases[] = {
      {{"3", "3"}, kFour, "one\ntwo\nthree\n"},
      {{"3", "5"}, kFour, "one\ntwo\nthree\n"},
      {{"4", "4", "junk", "more"}, kFour, kFour},  // arguments after the second are ignored
      {{"4", "9"}, "one\ntwo\nthree\nfour", "one\ntwo\nthree\nfour"},
      {{" +2lines", "2x"}, kFour, "one\ntwo\n"},  // lenient conversion
      {{"4", "0"}, kFour, ""},
      {{"0", "2"}, kFour, ""},
      {{"-4", "2"}, kFour, ""},
      {{"4", "-1"}, kFour, ""},
      {{"many", "2"}, kFour, ""},  // no digits: n is 0
  };
  for (const Case& c : cases) {
    RunOptions options;
    options.input = c.input;
    RunResult r = testing_support::Run(Bin("randpick"), c.args, options);
    std::string label = testing::PrintToString(c.args);
    EXPECT_EQ(r.out, c.out) << label;
    EXPECT_EQ(r.err, "") << label;
    EXPECT_EQ(r.status, 0) << label;
  }
}

// The lines stay as they are; what came and what was taken is said, and the status stays 0.
TEST(RandpickCli, SaysWhenTheInputEndsBeforeTheLinesAskedFor) {
  std::string words;
  for (int i = 0; i < 43; ++i) words += "word" + std::to_string(i) + "\n";
  struct Case {
    std::vector<std::string> args;
    std::string input;
    size_t lines_out;
    std::string err;  // after "randpick: "; empty for none
  };
  const Case cases[] = {
      {{"5", "5"}, "", 0, "the input ended after 0 of the 5 lines given; 0 were taken"},
      {{"10", "10"}, "a\nb\nc", 3, "the input ended after 3 of the 10 lines given; 3 were taken"},
      {{"--seed=1", "1000", "6"},
       words,
       0,
       "the input ended after 43 of the 1000 lines given; 0 were taken"},
      {{"--seed=3", "50", "40"},
       words,
       35,
       "the input ended after 43 of the 50 lines given; 35 were taken"},
      {{"4", "9"}, kFour, 4, ""},                        // n lines came: nothing to say
      {{"--seed=2", "43", "3", "extra"}, words, 3, ""},  // the sample ends within the input
  };
  for (const Case& c : cases) {
    RunOptions options;
    options.input = c.input;
    options.argv0 = "randpick";
    RunResult r = testing_support::Run(Bin("randpick"), c.args, options);
    const std::string label = testing::PrintToString(c.args);
    EXPECT_EQ(r.status, 0) << label;
    EXPECT_TRUE(IsOrderedSubset(r.out, c.input)) << label;
    EXPECT_EQ(Lines(r.out).size(), c.lines_out) << label;
    EXPECT_EQ(r.err, c.err.empty() ? "" : "randpick: " + c.err + "\n") << label;
  }
}

TEST(RandpickCli, RandomOutcomesStayWithinTheirBounds) {
  RunOptions four;
  four.input = kFour;
  RunResult r = testing_support::Run(Bin("randpick"), {"2", "1"}, four);
  EXPECT_TRUE(r.out == "one\n" || r.out == "two\n") << r.out;
  EXPECT_EQ(r.status, 0);

  RunOptions two;
  two.input = "alpha\nbeta\n";
  r = testing_support::Run(Bin("randpick"), {"10", "3"}, two);
  EXPECT_LE(Lines(r.out).size(), 2u);
  EXPECT_TRUE(IsOrderedSubset(r.out, two.input));

  RunOptions many;
  many.input = NumberedLines(5000);
  r = testing_support::Run(Bin("randpick"), {"5000", "700"}, many);
  EXPECT_EQ(Lines(r.out).size(), 700u);
  EXPECT_TRUE(IsOrderedSubset(r.out, many.input));
}

TEST(RandpickCli, FewerThanTwoArgumentsPrintTheUsageUnderTheInvokedName) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, std::vector<std::string>{"5"}}) {
    RunOptions options;
    options.argv0 = "./pick";
    RunResult r = testing_support::Run(Bin("randpick"), args, options);
    EXPECT_EQ(r.out, Usage("./pick"));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 255);
  }
}

TEST(RandpickCli, CopiesLongLinesAndEveryByteFromAPipe) {
  // Lines far longer than any block, NUL and CR bytes, no final newline.
  std::string input = std::string(300000, 'a') + "\n\r\n" + std::string(1, '\0') + "z\n" +
                      std::string(2000000, 'b') + "\n" + NumberedLines(3000) + "tail";
  RunOptions options;
  options.input = input;
  RunResult r = testing_support::Run(Bin("randpick"), {"100000", "100000"}, options);
  EXPECT_TRUE(r.out == input) << "sizes " << r.out.size() << " vs " << input.size();
  EXPECT_EQ(r.status, 0);
}

TEST(RandpickCli, LeavesAFileOffsetRightAfterTheLastSelectedLine) {
  TempDir dir;
  std::string text = NumberedLines(4000);  // several blocks
  std::string path = dir.Write("lines", text);
  std::string program = Bin("randpick");
  for (const char* m : {"1", "3", "40"}) {
    RunResult r = Shell("{ '" + program + "' 4000 " + m + "; echo ---; cat; } < '" + path + "'");
    size_t mark = r.out.find("---\n");
    ASSERT_NE(mark, std::string::npos);
    std::string picked = r.out.substr(0, mark);
    std::string rest = r.out.substr(mark + 4);
    std::vector<std::string> lines = Lines(picked);
    ASSERT_EQ(lines.size(), static_cast<size_t>(std::stoi(m)));
    EXPECT_TRUE(IsOrderedSubset(picked, text));
    size_t after_last = text.find("\n" + lines.back()) + 1 + lines.back().size();
    EXPECT_TRUE(rest == text.substr(after_last)) << "m=" << m;
  }
  // Nothing wanted: nothing read.
  RunResult r = Shell("{ '" + program + "' 4000 0; cat; } < '" + path + "'");
  EXPECT_TRUE(r.out == text);
  // Runs one after another each start where the one before stopped.
  r = Shell("{ '" + program + "' 2 2; '" + program + "' 1 1; cat; } < '" + path + "'");
  EXPECT_TRUE(r.out == text);
  // Everything taken: the file is used up, an unterminated last line included.
  std::string short_path = dir.Write("short", "a\nb\nc");
  r = Shell("{ '" + program + "' 3 3; echo; echo ---; cat; } < '" + short_path + "'");
  EXPECT_EQ(r.out, "a\nb\nc\n---\n");
}

TEST(RandpickCli, TwoRunsInTheSameSecondPickTheSameLines) {
  RunOptions options;
  options.input = NumberedLines(100000);
  for (int attempt = 0; attempt < 5; ++attempt) {
    std::time_t before = std::time(nullptr);
    RunResult first = testing_support::Run(Bin("randpick"), {"100000", "5"}, options);
    RunResult second = testing_support::Run(Bin("randpick"), {"100000", "5"}, options);
    if (std::time(nullptr) != before) continue;  // the second changed between the runs
    EXPECT_EQ(Lines(first.out).size(), 5u);
    EXPECT_EQ(first.out, second.out);
    return;
  }
  GTEST_SKIP() << "no two runs fell within one second";
}

RunResult Seeded(const std::vector<std::string>& args, const std::string& input) {
  RunOptions options;
  options.input = input;
  options.argv0 = "randpick";
  return testing_support::Run(Bin("randpick"), args, options);
}

// A seed fixes the pick: the same seed, n, m and input give the same lines, on any machine, so
// these are pinned; another seed gives other lines.
TEST(RandpickSeed, TheSameSeedPicksTheSameLinesEverywhere) {
  const std::string input = NumberedLines(1000);
  struct Case {
    std::vector<std::string> args;
    std::vector<int> picked;  // the numbers of the lines picked
  };
  // clang-format off
  const Case cases[] = {
      {{"--seed=7", "1000", "5"}, {264, 334, 443, 600, 644}},
      {{"--seed=0", "20", "3"}, {11, 13, 19}},
      {{"--seed=18446744073709551615", "1000", "4"}, {30, 293, 573, 646}},
      {{"--seed=7", "1000", "5", "--seed=8"}, {264, 334, 443, 600, 644}},  // a late option: said
      {{"--", "4", "4"}, {0, 1, 2, 3}},  // a bare -- ends the options
  };
  // clang-format on
  for (const Case& c : cases) {
    RunResult r = Seeded(c.args, input);
    std::string expected;
    for (int line : c.picked) expected += Lines(input)[static_cast<size_t>(line)];
    EXPECT_EQ(r.out, expected) << testing::PrintToString(c.args);
    EXPECT_EQ(r.err, c.args.back() != "--seed=8"
                         ? ""
                         : "randpick: --seed=8 comes after the arguments, where it is read as an "
                           "argument: options go before the arguments\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(Seeded(c.args, input).out, r.out) << testing::PrintToString(c.args);
  }
}

TEST(RandpickSeed, DifferentSeedsPickDifferentLines) {
  const std::string input = NumberedLines(1000);
  std::set<std::string> picks;
  for (int seed = 0; seed < 20; ++seed) {
    RunResult r = Seeded({"--seed=" + std::to_string(seed), "1000", "5"}, input);
    EXPECT_EQ(Lines(r.out).size(), 5u);
    EXPECT_TRUE(IsOrderedSubset(r.out, input));
    picks.insert(r.out);
  }
  // Two of 20 seeds picking the same 5 of 1000 lines would happen about once in 10^10 runs.
  EXPECT_EQ(picks.size(), 20u);
  // The last of repeated options wins.
  EXPECT_EQ(Seeded({"--seed=1", "--seed=2", "1000", "5"}, input).out,
            Seeded({"--seed=2", "1000", "5"}, input).out);
}

// --seed=S picks the lines of the sampler started from S, whose every subset is equally likely
// over seeds in a row (Sampler.EverySubsetIsEquallyLikely).
TEST(RandpickSeed, PicksTheSamplersSelectionForTheSeed) {
  const std::string input = NumberedLines(300);
  const std::vector<std::string> lines = Lines(input);
  for (uint64_t seed = 0; seed < 40; ++seed) {
    randpick::Sampler sampler(seed, 300, 7);
    std::string expected;
    for (int64_t i = sampler.Next(); i != randpick::Sampler::kNone; i = sampler.Next()) {
      expected += lines[static_cast<size_t>(i)];
    }
    EXPECT_EQ(Seeded({"--seed=" + std::to_string(seed), "300", "7"}, input).out, expected) << seed;
  }
}

// A refused option prints the usage text with the usage status and says why on standard error;
// after the first argument, an option is an argument like any other.
TEST(RandpickSeed, RefusedOptionsPrintTheUsage) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--seed=-1", "4", "2"},
           {"--seed=", "4", "2"},
           {"--seed=18446744073709551616", "4", "2"},
           {"--seed=12abc", "4", "2"},
           {"--seed", "4", "2"},
           {"--sample=2", "4", "2"},
           {"--count", "4", "2"},
           {"--4", "2"},
       }) {
    RunOptions options;
    options.input = kFour;
    options.argv0 = "randpick";
    RunResult r = testing_support::Run(Bin("randpick"), args, options);
    EXPECT_EQ(r.out, Usage("randpick")) << testing::PrintToString(args);
    EXPECT_EQ(r.status, 255) << testing::PrintToString(args);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << testing::PrintToString(args);
    EXPECT_EQ(r.err.rfind("randpick: ", 0), 0u) << r.err;
  }
  // Options and nothing else: too few arguments.
  RunOptions options;
  options.argv0 = "randpick";
  RunResult r = testing_support::Run(Bin("randpick"), {"--seed=3", "4"}, options);
  EXPECT_EQ(r.out, Usage("randpick"));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 255);
  // Late options are arguments: the third is ignored, and m = "--seed=3" reads as 0.
  EXPECT_EQ(Seeded({"4", "4", "--seed=3"}, kFour).out, kFour);
  r = Seeded({"4", "--seed=3"}, kFour);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.status, 0);
}

TEST(RandpickCli, ReportsReadAndWriteErrors) {
  TempDir dir;
  RunOptions unreadable;
  unreadable.input_file = dir.path();  // a directory opens, but reading it fails
  unreadable.argv0 = "randpick";
  RunResult r = testing_support::Run(Bin("randpick"), {"3", "1"}, unreadable);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, std::string("randpick: read error: ") + std::strerror(EISDIR) + "\n");
  EXPECT_EQ(r.status, 1);

  RunOptions full;
  full.input = kFour;
  full.output_file = "/dev/full";
  full.argv0 = "randpick";
  r = testing_support::Run(Bin("randpick"), {"4", "4"}, full);
  EXPECT_EQ(r.err, std::string("randpick: write error: ") + std::strerror(ENOSPC) + "\n");
  EXPECT_EQ(r.status, 1);
}

}  // namespace
