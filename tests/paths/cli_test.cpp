// The three path programs as a user runs them: arguments in, walks or a message out.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/run.h"

namespace {

using testing_support::Bin;
using testing_support::RunOptions;
using testing_support::Shell;

// Named apart from testing::Test::Run, which hides it inside a test body.
testing_support::RunResult RunProgram(const std::string& program,
                                      const std::vector<std::string>& args,
                                      const RunOptions& options = {}) {
  return testing_support::Run(program, args, options);
}

RunOptions InvokedAs(const std::string& name) {
  RunOptions options;
  options.argv0 = name;
  return options;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + '\n';
  return text;
}

std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// The lines of the options that end every usage text.
const std::string kOptionsUsage =
    "  Options, before the arguments:\n"
    "  --count     print only the number of lines that the arguments give\n"
    "  --sample=M  print M of those lines, chosen uniformly at random\n"
    "  --seed=S    choose repeatably: the same S gives the same lines\n";

const std::string kQuadpathUsage =
    "Usage: quadpath nc nr x y a b n\n"
    "  Generates paths in a finite square lattice from (x,y) to (a,b).\n"
    "  Result is printed to stdout.\n"
    "  nc = number of columns\n"
    "  nr = number of rows\n"
    "  x = 0,1,...,nc-1\n"
    "  y = 0,1,...,nr-1\n"
    "  a = 0,1,...,nc-1\n"
    "  b = 0,1,...,nr-1\n"
    "  n = path length < 128\n" +
    kOptionsUsage;

const std::string kHexpathUsage =
    "Usage: hexpath nc nr x y a b n\n"
    "  Generates paths in a finite triangular lattice from (x,y) to (a,b).\n"
    "  Result is printed to stdout.\n"
    "  nc = number of columns\n"
    "  nr = number of rows\n"
    "  x = 0,1,...,nc-1\n"
    "  y = 0,1,...,nr-1\n"
    "  a = 0,1,...,nc-1\n"
    "  b = 0,1,...,nr-1\n"
    "  n = path length < 128\n" +
    kOptionsUsage;

const std::string kQuadpath2Usage =
    "Usage: quadpath2 nc nr x y a b n\n"
    "  Generates paths in a finite square lattice from (x,y) to (a,b).\n"
    "  quadpath2 does not allow the previous step to be retraced.\n"
    "  Result is printed to stdout.\n"
    "  nc = number of columns\n"
    "  nr = number of rows\n"
    "  x = 0,1,...,nc-1\n"
    "  y = 0,1,...,nr-1\n"
    "  a = 0,1,...,nc-1\n"
    "  b = 0,1,...,nr-1\n"
    "  n = path length < 128\n" +
    kOptionsUsage;

struct Case {
  std::string program;
  std::vector<std::string> args;
  std::string out;
  int status;
};

void Check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    std::string command = c.program;
    for (const std::string& arg : c.args) command += " '" + arg + "'";
    // Invoked under another name: the usage text names its program by a fixed word.
    testing_support::RunResult result = RunProgram(Bin(c.program), c.args, InvokedAs("renamed"));
    EXPECT_EQ(result.out, c.out) << command;
    EXPECT_EQ(result.err, "") << command;
    EXPECT_EQ(result.status, c.status) << command;
  }
}

TEST(PathPrograms, PrintTheirUsageWithFewerThanSevenArguments) {
  const std::vector<std::string> six = {"2", "2", "0", "0", "1", "1"};
  Check({
      {"quadpath", {}, kQuadpathUsage, 255},
      {"quadpath", six, kQuadpathUsage, 255},
      {"hexpath", {}, kHexpathUsage, 255},
      {"hexpath", six, kHexpathUsage, 255},
      {"quadpath2", {}, kQuadpath2Usage, 255},
      {"quadpath2", six, kQuadpath2Usage, 255},
  });
}

TEST(PathPrograms, RefuseTheFirstArgumentOutOfRangeInCommandLineOrder) {
  Check({
      {"quadpath", {"3", "3", "3", "0", "0", "0", "2"}, "Invalid value: x = 3\n", 255},
      {"quadpath", {"3", "3", "-1", "0", "0", "0", "2"}, "Invalid value: x = -1\n", 255},
      {"quadpath", {"3", "3", "0", "3", "0", "0", "2"}, "Invalid value: y = 3\n", 255},
      {"quadpath", {"3", "3", "0", "-1", "0", "0", "2"}, "Invalid value: y = -1\n", 255},
      {"quadpath", {"3", "3", "0", "0", "3", "0", "2"}, "Invalid value: a = 3\n", 255},
      {"quadpath", {"3", "3", "0", "0", "-7", "0", "2"}, "Invalid value: a = -7\n", 255},
      {"quadpath", {"3", "3", "0", "0", "0", "3", "2"}, "Invalid value: b = 3\n", 255},
      {"quadpath", {"3", "3", "0", "0", "0", "-2", "2"}, "Invalid value: b = -2\n", 255},
      {"quadpath", {"3", "3", "0", "0", "0", "0", "129"}, "Invalid value: pl = 129\n", 255},
      {"quadpath",
       {"3", "3", "0", "0", "0", "0", "99999999999"},
       "Invalid value: pl = 2147483647\n",
       255},
      // Several out of range: the first in command-line order decides.
      {"quadpath", {"3", "3", "5", "5", "5", "5", "200"}, "Invalid value: x = 5\n", 255},
      {"quadpath", {"3", "3", "0", "5", "5", "5", "200"}, "Invalid value: y = 5\n", 255},
      {"quadpath", {"3", "3", "0", "0", "5", "5", "200"}, "Invalid value: a = 5\n", 255},
      {"quadpath", {"3", "3", "0", "0", "0", "5", "200"}, "Invalid value: b = 5\n", 255},
      // No columns or rows: no start passes, however few there are.
      {"quadpath", {"0", "3", "0", "0", "0", "0", "0"}, "Invalid value: x = 0\n", 255},
      {"quadpath", {"-2147483648", "3", "0", "0", "0", "0", "0"}, "Invalid value: x = 0\n", 255},
      {"quadpath", {"3", "-2147483648", "0", "0", "0", "0", "0"}, "Invalid value: y = 0\n", 255},
      {"quadpath", {"-99999999999", "3", "-5", "0", "0", "0", "0"}, "Invalid value: x = -5\n", 255},
      // Converted leniently: the value shown is the value after conversion.
      {"quadpath", {"3", "3", " +12abc", "0", "0", "0", "2"}, "Invalid value: x = 12\n", 255},
      {"quadpath",
       {"3", "3", "99999999999", "0", "0", "0", "2"},
       "Invalid value: x = 2147483647\n",
       255},
      // The same checks in the other two programs.
      {"hexpath", {"3", "3", "3", "0", "0", "0", "2"}, "Invalid value: x = 3\n", 255},
      {"hexpath", {"3", "3", "0", "0", "0", "3", "2"}, "Invalid value: b = 3\n", 255},
      {"quadpath2", {"3", "3", "0", "0", "3", "0", "2"}, "Invalid value: a = 3\n", 255},
      {"quadpath2", {"3", "3", "0", "0", "0", "0", "129"}, "Invalid value: pl = 129\n", 255},
  });
}

TEST(PathPrograms, TakeLengthsUpTo128AndPrintNothingForNegativeOnes) {
  Check({
      {"quadpath", {"2", "1", "0", "0", "0", "0", "128"}, Repeat("rl", 64) + "\n", 0},
      {"quadpath", {"129", "1", "0", "0", "128", "0", "128"}, Repeat("r", 128) + "\n", 0},
      {"hexpath", {"200", "200", "0", "0", "128", "128", "128"}, Repeat("v", 128) + "\n", 0},
      {"quadpath2",
       {"2", "2", "0", "0", "0", "0", "128"},
       Lines({Repeat("ruld", 32), Repeat("urdl", 32)}),
       0},
      {"quadpath", {"2", "2", "0", "0", "0", "0", "-1"}, "", 0},
      {"quadpath", {"2", "2", "0", "0", "0", "0", "-2147483648"}, "", 0},
      {"hexpath", {"2", "2", "0", "0", "0", "0", "-1"}, "", 0},
      {"quadpath2", {"2", "2", "0", "0", "0", "0", "-1"}, "", 0},
  });
}

TEST(PathPrograms, PrintOneEmptyLineForLengthZeroAtTheTarget) {
  Check({
      {"quadpath", {"3", "3", "1", "1", "1", "1", "0"}, "\n", 0},
      {"quadpath", {"3", "3", "1", "1", "1", "2", "0"}, "", 0},
      {"hexpath", {"3", "3", "2", "2", "2", "2", "0"}, "\n", 0},
      {"hexpath", {"3", "3", "1", "1", "2", "2", "0"}, "", 0},
      {"quadpath2", {"1", "1", "0", "0", "0", "0", "0"}, "\n", 0},
      {"quadpath2", {"3", "3", "0", "0", "1", "0", "0"}, "", 0},
      // A length that is no number is 0.
      {"quadpath", {"3", "3", "0", "0", "1", "1", "many"}, "", 0},
      {"quadpath", {"3", "3", "0", "0", "0", "0", "many"}, "\n", 0},
  });
}

TEST(PathPrograms, PrintTheWalksInDepthFirstOrderOfTheirSteps) {
  Check({
      {"quadpath", {"2", "2", "0", "0", "1", "1", "2"}, Lines({"ru", "ur"}), 0},
      {"quadpath",
       {"3", "3", "0", "0", "2", "2", "4"},
       Lines({"rruu", "ruru", "ruur", "urru", "urur", "uurr"}),
       0},
      {"quadpath", {"2", "2", "0", "0", "0", "0", "2"}, Lines({"rl", "ud"}), 0},
      {"quadpath", {"3", "2", "1", "0", "2", "1", "5"}, "", 0},
      {"quadpath", {"1", "1", "0", "0", "0", "0", "1"}, "", 0},
      {"quadpath", {"1", "1", "0", "0", "0", "0", "2"}, "", 0},
      {"quadpath", {"2", "2", "0", "0", "1", "1", "2", "extra", "-5"}, Lines({"ru", "ur"}), 0},
      {"quadpath", {"1", "4", "0", "0", "0", "1", "3"}, Lines({"uud", "udu"}), 0},
      {"hexpath", {"2", "2", "0", "0", "0", "0", "2"}, Lines({"rl", "ud", "ve"}), 0},
      {"hexpath", {"2", "2", "0", "0", "1", "1", "1"}, Lines({"v"}), 0},
      {"hexpath", {"2", "2", "0", "0", "1", "1", "2"}, Lines({"ru", "ur"}), 0},
      {"hexpath", {"2", "2", "1", "0", "0", "1", "1"}, "", 0},
      {"hexpath", {"3", "3", "0", "0", "2", "2", "2"}, Lines({"vv"}), 0},
      {"hexpath", {"2", "2", "0", "0", "0", "0", "1"}, "", 0},
      {"hexpath", {"2", "2", "0", "0", "0", "0", "3"}, Lines({"rue", "ure", "vld", "vdl"}), 0},
      {"hexpath", {"1", "3", "0", "0", "0", "2", "3"}, "", 0},
      {"hexpath", {"1", "1", "0", "0", "0", "0", "3"}, "", 0},
      {"quadpath2", {"2", "2", "0", "0", "0", "0", "2"}, "", 0},
      {"quadpath2", {"2", "2", "0", "0", "0", "0", "4"}, Lines({"ruld", "urdl"}), 0},
      {"quadpath2",
       {"3", "3", "0", "0", "2", "2", "6"},
       Lines({"rrulur", "rulurr", "urdruu", "uurdru"}),
       0},
      {"quadpath2", {"2", "1", "0", "0", "1", "0", "1"}, Lines({"r"}), 0},
      {"quadpath2", {"3", "1", "1", "0", "1", "0", "2"}, "", 0},
  });
}

struct Counted {
  std::string program;
  std::vector<std::string> args;
  size_t lines;
  size_t bytes;
  std::string first;
  std::string last;
};

std::string FirstLine(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

std::string LastLine(const std::string& text) {
  if (text.empty()) return "";
  size_t begin = text.rfind('\n', text.size() - 2);
  return text.substr(begin == std::string::npos ? 0 : begin + 1,
                     text.size() - 1 - (begin == std::string::npos ? 0 : begin + 1));
}

TEST(PathPrograms, PrintEveryWalkOfTheLargerCases) {
  const Counted cases[] = {
      {"quadpath", {"3", "3", "0", "0", "2", "2", "6"}, 60, 60 * 7, "rrlruu", "uduurr"},
      {"quadpath", {"4", "4", "0", "0", "3", "3", "8"}, 336, 336 * 9, "rrrlruuu", "uduuurrr"},
      {"quadpath",
       {"4", "4", "0", "0", "3", "3", "16"},
       5446560,
       92591520,
       "rrrlrlrlrlrlruuu",
       "udududududuuurrr"},
      // The largest lattice, far from its other edges.
      {"quadpath",
       {"2147483647", "2147483647", "0", "0", "5", "5", "12"},
       9504,
       9504 * 13,
       "rrrrrrluuuuu",
       "uduuuuurrrrr"},
      {"hexpath", {"3", "3", "0", "0", "2", "2", "4"}, 20, 20 * 5, "rruu", "vevv"},
      {"hexpath", {"3", "2", "1", "0", "2", "1", "5"}, 67, 67 * 6, "rlrlv", "vevev"},
      {"hexpath",
       {"6", "6", "0", "0", "5", "5", "12"},
       2648758,
       2648758 * 13,
       "rrrrrlruuuuu",
       "vevevevvvvur"},
      {"hexpath",
       {"10", "10", "0", "0", "9", "9", "12"},
       29350,
       29350 * 13,
       "rrruuuvvvvvv",
       "vevvvvvvvvur"},
      {"quadpath2", {"4", "4", "0", "0", "3", "3", "8"}, 36, 36 * 9, "rrruluru", "uuurdrur"},
      {"quadpath2",
       {"6", "6", "0", "0", "5", "5", "20"},
       2123160,
       2123160 * 21,
       "rrrrrulllllurrrrruuu",
       "uuuuurdddddruuuuurrr"},
  };
  for (const Counted& c : cases) {
    testing_support::RunResult result = RunProgram(Bin(c.program), c.args);
    std::string command = c.program;
    for (const std::string& arg : c.args) command += " " + arg;
    EXPECT_EQ(result.status, 0) << command;
    EXPECT_EQ(static_cast<size_t>(std::count(result.out.begin(), result.out.end(), '\n')), c.lines)
        << command;
    EXPECT_EQ(result.out.size(), c.bytes) << command;
    EXPECT_EQ(FirstLine(result.out), c.first) << command;
    EXPECT_EQ(LastLine(result.out), c.last) << command;
  }
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = text.find('\n', begin);
    lines.push_back(text.substr(begin, end - begin));
    begin = end + 1;
  }
  return lines;
}

TEST(PathPrograms, Quadpath2PrintsQuadpathsLinesWithoutAStepBack) {
  const std::vector<std::string> args = {"4", "5", "1", "0", "2", "3", "12"};
  std::vector<std::string> kept;
  for (const std::string& line : SplitLines(RunProgram(Bin("quadpath"), args).out)) {
    bool retraces = false;
    for (size_t i = 1; i < line.size(); ++i) {
      std::string pair = line.substr(i - 1, 2);
      retraces = retraces || pair == "rl" || pair == "lr" || pair == "ud" || pair == "du";
    }
    if (!retraces) kept.push_back(line);
  }
  ASSERT_GT(kept.size(), 100u);
  EXPECT_EQ(RunProgram(Bin("quadpath2"), args).out, Lines(kept));
}

// Whatever the lattice, the enumeration keeps only what the walk length needs.
TEST(PathPrograms, RunInLittleMemoryOnTheLargestLattice) {
  RunOptions small;
  small.memory_limit = size_t{48} << 20;
  const std::string max = "2147483647";
  testing_support::RunResult square =
      RunProgram(Bin("quadpath"), {max, max, "0", "0", "127", "1", "128"}, small);
  EXPECT_EQ(square.status, 0);
  EXPECT_EQ(square.out.size(), 128u * 129);
  testing_support::RunResult triangular =
      RunProgram(Bin("hexpath"), {max, max, "2147483646", "5", "2147483518", "5", "128"}, small);
  EXPECT_EQ(triangular.status, 0);
  EXPECT_EQ(triangular.out, Repeat("l", 128) + "\n");
  testing_support::RunResult non_retracing =
      RunProgram(Bin("quadpath2"), {max, max, "2147483646", "5", "2147483519", "6", "128"}, small);
  EXPECT_EQ(non_retracing.status, 0);
  EXPECT_EQ(non_retracing.out.size(), 128u * 129);
}

TEST(PathPrograms, EndQuietlyWhenTheReaderStops) {
  testing_support::RunResult result =
      Shell("{ " + Bin("quadpath") + " 4 4 0 0 3 3 16; echo \"status $?\" >&2; } | head -n 3");
  EXPECT_EQ(result.out, Lines({"rrrlrlrlrlrlruuu", "rrrlrlrlrlrluruu", "rrrlrlrlrlrluuru"}));
  EXPECT_EQ(result.err, "status 141\n");  // ended by SIGPIPE, with nothing on standard error
}

TEST(PathPrograms, ReportAFailedWrite) {
  RunOptions full = InvokedAs("hexpath");
  full.output_file = "/dev/full";
  testing_support::RunResult result =
      RunProgram(Bin("hexpath"), {"3", "3", "0", "0", "2", "2", "4"}, full);
  EXPECT_EQ(result.err, "hexpath: write error: No space left on device\n");
  EXPECT_EQ(result.status, 1);
}

}  // namespace
