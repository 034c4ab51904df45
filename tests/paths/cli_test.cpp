// The three path programs as a user runs them: arguments in, walks or a message out.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/paths/walk_lines.h"
#include "tests/support/run.h"

namespace {

using paths_testing::SplitLines;
using testing_support::Bin;
using testing_support::RunOptions;
using testing_support::Shell;

// Named apart from testing::Test::Run, which hides it inside a test body.
testing_support::RunResult RunProgram(const std::string& program,
                                      const std::vector<std::string>& args,
                                      const RunOptions& options = {}) {
  return testing_support::Run(program, args, options);
}

// Sets only argv[0]; every other option keeps its default. Messages on standard error begin with
// this name, as in "hexpath: unknown option", while the usage text does not follow it.
RunOptions InvokedAs(const std::string& name) {
  RunOptions options;
  options.argv0 = name;
  return options;
}

// Ends every line with a newline, the last one too, as the programs do. An empty list gives empty
// text (no walks), while a list holding one empty string gives "\n" (one walk of no steps).
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + '\n';
  return text;
}

// Repeat("rl", 64) is a walk of 128 steps. A count of zero or less gives empty text.
std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// The lines of the options that end every usage text.
const std::string kOptionsUsage =
    "  Options, before the arguments:\n"
    "  --count     print only the number of lines that the arguments give\n"
    "  --series    print that number for every length from 0 to n, as: length count\n"
    "  --sample=M  print M of those lines, chosen uniformly at random\n"
    "  --seed=S    choose repeatably: the same S gives the same lines\n"
    "  --part=I/K  print the I-th of K slices of those lines, 1 <= I <= K\n"
    "  --from=R    print those lines from the one of rank R on (0: the first)\n"
    "  --rank      print the rank of each line of standard input among those lines\n";

// Compared byte for byte with what the program prints, so a change of wording in the program must
// be made here too. It is built from kOptionsUsage when the program starts, which works because
// that constant is defined above it in the same file.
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

// Differs from the text of quadpath only in the program's name and in the word "triangular".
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

// Has one line more than the text of quadpath, the one that forbids stepping straight back.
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

// One run and all that it must give. A row that leaves err out still makes a demand: standard
// error must then be empty.
struct Case {
  std::string program;
  std::vector<std::string> args;
  std::string out;
  int status;
  std::string err = "";  // standard error
};

// The warning for an option among the arguments, of a program invoked as renamed.
std::string Late(const std::string& option) {
  // The name at the front must be the one that Check passes to InvokedAs; if one changes, the
  // other has to follow.
  return "renamed: " + option +
         " comes after the arguments, where it is read as an argument: options go before the "
         "arguments\n";
}

// Runs each case and compares both output streams and the exit status. The expectations do not
// stop the test, so one run reports every row that differs.
void Check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // This text only labels a failure. The arguments reach the program as a list, so the quotes
    // around them here play no part in the run.
    std::string command = c.program;
    for (const std::string& arg : c.args) command += " '" + arg + "'";
    // Invoked under another name: the usage text names its program by a fixed word.
    testing_support::RunResult result = RunProgram(Bin(c.program), c.args, InvokedAs("renamed"));
    EXPECT_EQ(result.out, c.out) << command;
    EXPECT_EQ(result.err, c.err) << command;
    EXPECT_EQ(result.status, c.status) << command;
  }
}

// Six arguments are one short of the least that is accepted. The usage text goes to standard
// output, and standard error stays empty even though the status is 255.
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

// With 3 columns the valid x are 0 to 2, so 3 and -1 are the nearest values outside on either
// side. The messages go to standard output. A number too large for an int is clamped before the
// check, which is why 99999999999 is reported as 2147483647. The length goes by the name pl in its
// message.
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

// Each row of length 128 leaves few walks, so that the whole output can be written down. On 2
// columns and 1 row the walker can only go to and fro. In a 2 by 2 square without stepping back it
// can only circle, one way or the other, 128 / 4 = 32 times. A negative length is no error: it
// gives no lines and status 0.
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

// A walk of no steps exists only when start and target are the same, and it prints as a bare
// newline. Empty output means that there is no walk at all, so the two results must not be
// confused.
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

// The letters move by (1,0) for r, (-1,0) for l, (0,1) for u and (0,-1) for d; hexpath adds v for
// (1,1) and e for (-1,-1). Thus "rue" goes from (0,0) to (1,0), (1,1) and back. The other diagonal
// is no step, so hexpath finds nothing from (1,0) to (0,1) in one. On the square lattice each step
// changes the parity of x + y, so 5 steps cannot join two points 2 apart. Arguments after the
// seventh are ignored.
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

// A summary of an output too long to write out: its number of lines, its size, and the two lines
// at its ends, which depend on the order of the walks.
struct Counted {
  std::string program;
  std::vector<std::string> args;
  size_t lines;
  size_t bytes;
  std::string first;
  std::string last;
};

// Text without a newline comes back whole, since find then gives npos, which substr takes as "to
// the end".
std::string FirstLine(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

// Expects text that ends in a newline. The search starts at size() - 2 to pass over that final
// newline: for "ab\ncd\n", of 6 characters, it starts at 4, finds the newline at 2, and takes 6 -
// 1 - 3 = 2 characters from position 3, "cd". With a single line nothing is found and the text is
// taken from 0.
std::string LastLine(const std::string& text) {
  if (text.empty()) return "";
  size_t begin = text.rfind('\n', text.size() - 2);
  return text.substr(begin == std::string::npos ? 0 : begin + 1,
                     text.size() - 1 - (begin == std::string::npos ? 0 : begin + 1));
}

// Each line holds n letters and a newline, so the size is lines * (n + 1): 60 * 7 for n = 6, and
// 5446560 * 17 = 92591520 for n = 16. A line cut short or broken in two would upset one of the two
// numbers.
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
    // The same arguments again, with --count in front: the counted number must agree with the
    // lines that were really printed.
    std::vector<std::string> counting = {"--count"};
    counting.insert(counting.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(RunProgram(Bin(c.program), counting).out, std::to_string(c.lines) + "\n") << command;
  }
}

// Takes quadpath as the reference for quadpath2: dropping the walks with a step undone by the next
// must leave exactly the lines of quadpath2, in the same order.
TEST(PathPrograms, Quadpath2PrintsQuadpathsLinesWithoutAStepBack) {
  const std::vector<std::string> args = {"4", "5", "1", "0", "2", "3", "12"};
  std::vector<std::string> kept;
  for (const std::string& line : SplitLines(RunProgram(Bin("quadpath"), args).out)) {
    bool retraces = false;
    // Looks at each pair of neighbouring letters, starting from the second letter. A pair of
    // opposite steps means that the walk goes straight back to where it was.
    for (size_t i = 1; i < line.size(); ++i) {
      std::string pair = line.substr(i - 1, 2);
      retraces = retraces || pair == "rl" || pair == "lr" || pair == "ud" || pair == "du";
    }
    if (!retraces) kept.push_back(line);
  }
  // Without this, two empty outputs would agree and the test would prove nothing.
  ASSERT_GT(kept.size(), 100u);
  EXPECT_EQ(RunProgram(Bin("quadpath2"), args).out, Lines(kept));
}

// Whatever the lattice, the enumeration keeps only what the walk length needs.
TEST(PathPrograms, RunInLittleMemoryOnTheLargestLattice) {
  RunOptions small;
  // This is 48 MiB. The lattice has nearly 2^62 points, so a table with an entry for each could
  // not come near to fitting.
  small.memory_limit = size_t{48} << 20;
  const std::string max = "2147483647";
  testing_support::RunResult square =
      RunProgram(Bin("quadpath"), {max, max, "0", "0", "127", "1", "128"}, small);
  EXPECT_EQ(square.status, 0);
  // The target is 127 columns and 1 row away, so 128 steps leave none to spare: 127 times r and a
  // single u, which can stand in any of 128 places. That makes 128 lines of 128 letters and a
  // newline each.
  EXPECT_EQ(square.out.size(), 128u * 129);
  testing_support::RunResult triangular =
      RunProgram(Bin("hexpath"), {max, max, "2147483646", "5", "2147483518", "5", "128"}, small);
  EXPECT_EQ(triangular.status, 0);
  // The start is in the last column, and 2147483646 - 2147483518 = 128, so every step must go left
  // and there is just one walk.
  EXPECT_EQ(triangular.out, Repeat("l", 128) + "\n");
  testing_support::RunResult non_retracing =
      RunProgram(Bin("quadpath2"), {max, max, "2147483646", "5", "2147483519", "6", "128"}, small);
  EXPECT_EQ(non_retracing.status, 0);
  // Here the target is 127 columns to the left and 1 row up, which again gives 128 places for the
  // single u. No such walk steps back, so the ban costs quadpath2 none of them.
  EXPECT_EQ(non_retracing.out.size(), 128u * 129);
}

// With a count of the options: the arguments as the plain run takes them, then the options.
std::vector<std::string> With(const std::vector<std::string>& options,
                              const std::vector<std::string>& args) {
  // Joins the two lists in the order given and does not look at what they hold. Tests also use it
  // the other way round, With(args, {"--count"}), to put an option after the arguments.
  std::vector<std::string> all = options;
  all.insert(all.end(), args.begin(), args.end());
  return all;
}

// Closed walks of n steps from the centre of a lattice whose edges they cannot reach: on the
// square lattice C(n, n/2)^2, on the triangular one the sum over k of (-2)^(n-k) C(n, k) times
// the sum over j of C(k, j)^3.
std::string SquareClosedWalks(unsigned long n) {
  // Each step changes the parity of x + y, so a walk of odd length cannot end where it began. For
  // n = 4 the result is C(4, 2)^2 = 6 * 6 = 36.
  if (n % 2 != 0) return "0";
  mpz_class half;
  mpz_bin_uiui(half.get_mpz_t(), n, n / 2);
  // The product of two mpz_class values is an unevaluated expression, so it is made a number
  // before it is asked for its digits.
  return mpz_class(half * half).get_str();
}

// For n = 2 the terms are 4 * 1 * 1 = 4 for k = 0, -2 * 2 * 2 = -8 for k = 1, and 1 * 1 * (1 + 8 +
// 1) = 10 for k = 2. They add up to 6: each of the six steps followed by its opposite.
std::string TriangularClosedWalks(unsigned long n) {
  mpz_class walks = 0;
  for (unsigned long k = 0; k <= n; ++k) {
    mpz_class cubes = 0;
    for (unsigned long j = 0; j <= k; ++j) {
      mpz_class choose;
      mpz_bin_uiui(choose.get_mpz_t(), k, j);
      cubes += choose * choose * choose;
    }
    mpz_class term;
    mpz_bin_uiui(term.get_mpz_t(), n, k);
    mpz_class power;
    // The power function takes an unsigned base, so 2 is raised here and the sign of (-2)^(n-k) is
    // applied when the term is added.
    mpz_ui_pow_ui(power.get_mpz_t(), 2, n - k);
    term *= power * cubes;
    // Negating term gives an expression of another type, and the conversion gives both branches
    // the type mpz_class.
    walks += (n - k) % 2 == 0 ? term : mpz_class(-term);
  }
  return walks.get_str();
}

// The formulas are first held against the written numbers for short walks. Only then do they
// supply the expected counts for 126 and 127 steps, which nobody could check by listing the walks.
TEST(PathPrograms, CountTheClosedWalksOfTheKnownSequences) {
  // Holds the even lengths only, so the entry for n is at n / 2: 36 for n = 4. The triangular list
  // has an entry for every length, with 0 for n = 1, because no single step stays in place.
  const std::vector<std::string> square = {"1", "4", "36", "400", "4900", "63504", "853776"};
  const std::vector<std::string> triangular = {"1",   "0",    "6",     "12",    "90",
                                               "360", "2040", "10080", "54810", "290640"};
  std::vector<Case> cases;
  // From (15,15) in a lattice of 31 by 31 every edge is 15 steps away. The 12 steps here, and the
  // 9 below, cannot reach beyond it, as the formulas require.
  for (unsigned long n = 0; n <= 12; ++n) {
    const std::string walks = n % 2 == 0 ? square[n / 2] : "0";
    EXPECT_EQ(SquareClosedWalks(n), walks);
    cases.push_back({"quadpath",
                     {"--count", "31", "31", "15", "15", "15", "15", std::to_string(n)},
                     walks + "\n",
                     0});
  }
  for (unsigned long n = 0; n <= 9; ++n) {
    EXPECT_EQ(TriangularClosedWalks(n), triangular[n]);
    cases.push_back({"hexpath",
                     {"--count", "31", "31", "15", "15", "15", "15", std::to_string(n)},
                     triangular[n] + "\n",
                     0});
  }
  // Far beyond what can be printed.
  const std::vector<std::string> centre = {"1000", "1000", "500", "500", "500", "500"};
  cases.push_back(
      {"quadpath", With({"--count"}, With(centre, {"126"})), SquareClosedWalks(126) + "\n", 0});
  cases.push_back(
      {"hexpath", With({"--count"}, With(centre, {"127"})), TriangularClosedWalks(127) + "\n", 0});
  Check(cases);
}

// Where the plain run prints nothing, counting prints "0", also for a negative length. Options are
// not taken for arguments: "--count" with six numbers is still one short and gives the usage text.
// A value out of range gives the same message and status as without the option.
TEST(PathPrograms, CountAfterTheSameChecksAsThePlainRun) {
  Check({
      {"quadpath", {"--count", "4", "4", "0", "0", "3", "3", "8"}, "336\n", 0},
      {"quadpath2", {"--count", "10", "10", "0", "0", "9", "9", "20"}, "572832\n", 0},
      {"hexpath", {"--count", "3", "2", "1", "0", "2", "1", "5"}, "67\n", 0},
      {"quadpath", {"--count", "3", "2", "1", "0", "2", "1", "5"}, "0\n", 0},
      {"quadpath", {"--count", "3", "3", "1", "1", "1", "1", "0"}, "1\n", 0},
      {"quadpath2", {"--count", "3", "3", "1", "1", "1", "2", "0"}, "0\n", 0},
      {"hexpath", {"--count", "3", "3", "1", "1", "1", "1", "-1"}, "0\n", 0},
      {"quadpath", {"--count", "1", "1", "0", "0", "0", "0", "128"}, "0\n", 0},
      {"quadpath", {"--count", "3", "3", "3", "0", "0", "0", "2"}, "Invalid value: x = 3\n", 255},
      // A seed alone asks for the plain run, which keeps its limit.
      {"hexpath",
       {"--seed=3", "3", "3", "0", "0", "0", "0", "129"},
       "Invalid value: pl = 129\n",
       255},
      {"quadpath2",
       {"--sample=2", "3", "3", "0", "0", "0", "3", "2"},
       "Invalid value: b = 3\n",
       255},
      {"quadpath2", {"--count", "2", "2", "0", "0", "1", "1"}, kQuadpath2Usage, 255},
      {"hexpath", {"--count"}, kHexpathUsage, 255},
  });
}

// An argument "--" ends the options, so a "--count" that follows it is an argument and draws no
// warning. Repeating an option does no harm. A sample larger than the number of walks, up to the
// largest 64-bit number, gives each walk once and not more.
TEST(PathPrograms, TakeOptionsOnlyBeforeTheArguments) {
  const std::vector<std::string> args = {"2", "2", "0", "0", "1", "1", "2"};
  const std::string walks = Lines({"ru", "ur"});
  Check({
      {"quadpath", With({"--"}, args), walks, 0},
      {"quadpath", With({"--count", "--"}, args), "2\n", 0},
      {"quadpath", With({"--count", "--count"}, args), "2\n", 0},
      // After the first argument, "--count" is an argument, with a warning: here the ignored
      // eighth, then the length, which it gives as 0.
      {"quadpath", With(args, {"--count"}), walks, 0, Late("--count")},
      {"quadpath", {"2", "2", "0", "0", "1", "1", "--count"}, "", 0, Late("--count")},
      {"quadpath", {"2", "2", "0", "0", "0", "0", "--count"}, "\n", 0, Late("--count")},
      {"quadpath", With({"--"}, With(args, {"--count"})), walks, 0},
      // A seed alone changes nothing; no walk, or all of them, need no draw at all.
      {"hexpath", With({"--seed=5"}, args), walks, 0},
      {"quadpath", With({"--sample=0", "--seed=1"}, args), "", 0},
      {"quadpath", With({"--sample=2"}, args), walks, 0},
      {"quadpath", With({"--sample=18446744073709551615"}, args), walks, 0},
  });
}

// The reason goes to standard error under the name the program was invoked by, and the usage text
// to standard output. Check is not used here, since it would invoke the program as "renamed".
TEST(PathPrograms, RefuseAnUnknownOptionWithTheUsageText) {
  testing_support::RunResult result = RunProgram(
      Bin("hexpath"), {"--bogus", "2", "2", "0", "0", "0", "0", "2"}, InvokedAs("hexpath"));
  EXPECT_EQ(result.out, kHexpathUsage);
  EXPECT_EQ(result.err, "hexpath: unknown option: --bogus\n");
  EXPECT_EQ(result.status, 255);
}

// One seeded sample of each program, pinned: a change in how samples are drawn shows here. The
// first is the composer's five walks of 40 steps from corner to corner.
TEST(PathPrograms, SampleTheSameWalksForTheSameSeed) {
  // The options are given in either order, and the last seed is the largest 64-bit number. The
  // sampled walks stand in the order of the plain run, not in the order of drawing: in the first
  // sample they begin rrl, rru, rlr, rur and ruu.
  Check({
      {"quadpath",
       {"--sample=5", "--seed=7", "10", "10", "0", "0", "9", "9", "40"},
       Lines(
           {"rrlrrruluuuuurudlrrrrduulrruddrlurlulurr", "rrudrluuluuudurddruuruudurrurrldrdulruru",
            "rlrlrrruuldduuurruruuurudrlurrldduurdruu", "ruruuluduuuldurulruurddrudrrdrrrurludruu",
            "ruudrudrrurlurrurulllulduurudurrrrdurlur"}),
       0},
      {"hexpath",
       {"--seed=2026", "--sample=4", "6", "6", "0", "0", "5", "5", "12"},
       Lines({"ruvduuudvvdv", "rvlvuvdeuvrv", "uurrduvrlvru", "vrueevruruvv"}),
       0},
      {"quadpath2",
       {"--sample=4", "--seed=18446744073709551615", "6", "6", "0", "0", "5", "5", "20"},
       Lines({"rruuulurdldrrrulurur", "ruruluruurrdldrrulur", "ururuulldrurrrurdlur",
              "uuurdrdrdlurrruuulur"}),
       0},
  });
}

// Larger seeded samples pinned by their number of lines and a 64-bit FNV-1a digest of their
// bytes: ranks held in one limb and in several, and decided one after another (m at least half
// the walks).
uint64_t Digest(const std::string& text) {
  // The digest of empty text is this starting value. Each byte is mixed in before the
  // multiplication, whose overflow wraps at 64 bits as intended, so the order of the bytes counts
  // too. Reading them as unsigned char keeps a byte above 127 from being extended with its sign.
  uint64_t digest = 0xcbf29ce484222325u;
  for (unsigned char c : text) digest = (digest ^ c) * 0x100000001b3u;
  return digest;
}

TEST(PathPrograms, SampleTheSameWalksForTheSameSeedAtScale) {
  struct Pinned {
    std::string program;
    std::vector<std::string> args;
    size_t lines;
    uint64_t digest;
  };
  // The rows with 200 of 336 walks and 20 of 36 are those that take at least half. The 30000 of
  // 2648758 are a small share with small ranks, and the closed walks of 127 and 128 steps are too
  // many for their ranks to fit in 64 bits.
  const Pinned cases[] = {
      {"quadpath",
       {"--sample=100000", "--seed=1", "10", "10", "0", "0", "9", "9", "40"},
       100000,
       0x2d544587c7626d98u},
      {"hexpath",
       {"--sample=1000", "--seed=3", "1000", "1000", "500", "500", "500", "500", "127"},
       1000,
       0x5df802da23302cb0u},
      {"quadpath2",
       {"--sample=500", "--seed=4", "1000", "1000", "500", "500", "500", "500", "128"},
       500,
       0x4f4dd12f2b263502u},
      {"quadpath",
       {"--sample=200", "--seed=5", "4", "4", "0", "0", "3", "3", "8"},
       200,
       0x4af4b38074504083u},
      {"quadpath2",
       {"--sample=20", "--seed=6", "4", "4", "0", "0", "3", "3", "8"},
       20,
       0xfad8547b8e0ff913u},
      {"hexpath",
       {"--sample=30000", "--seed=8", "6", "6", "0", "0", "5", "5", "12"},
       30000,
       0xce870393fcf1177bu},
      {"quadpath2",
       {"--sample=3000", "--seed=9", "100", "100", "50", "50", "52", "52", "60"},
       3000,
       0xc8280950c0e404d1u},
  };
  for (const Pinned& c : cases) {
    const testing_support::RunResult result = RunProgram(Bin(c.program), c.args);
    std::string command = c.program;
    for (const std::string& arg : c.args) command += " " + arg;
    EXPECT_EQ(result.status, 0) << command;
    // Checked apart from the digest, so that a failure shows whether the number of walks changed
    // or only which ones were chosen.
    EXPECT_EQ(SplitLines(result.out).size(), c.lines) << command;
    EXPECT_EQ(Digest(result.out), c.digest) << command;
  }
}

// The sample is m lines of the plain run, in its order; at least all of them is the plain run.
TEST(PathPrograms, SampleASubsequenceOfThePlainRun) {
  const std::vector<std::string> args = {"4", "4", "0", "0", "3", "3", "10"};
  for (const std::string program : {"quadpath", "hexpath", "quadpath2"}) {
    const std::string plain = RunProgram(Bin(program), args).out;
    const std::vector<std::string> lines = SplitLines(plain);
    // More than 100 lines means that a sample of 50 is less than half of them and really has to
    // choose.
    ASSERT_GT(lines.size(), 100u) << program;
    for (const std::string seed : {"--seed=0", "--seed=1"}) {
      const std::vector<std::string> sample =
          SplitLines(RunProgram(Bin(program), With({"--sample=50", seed}, args)).out);
      ASSERT_EQ(sample.size(), 50u) << program << " " << seed;
      // The same check covers order, membership and repetition: a line out of place, one that is
      // not in the plain run, or one given twice too often would fail it.
      EXPECT_TRUE(paths_testing::IsSubsequence(sample, lines)) << program << " " << seed;
    }
    const std::string all = std::to_string(lines.size());
    // Asking for exactly as many lines as there are leaves nothing to chance, so the run without a
    // seed must be as repeatable as the seeded one below.
    EXPECT_EQ(RunProgram(Bin(program), With({"--sample=" + all}, args)).out, plain) << program;
    EXPECT_EQ(RunProgram(Bin(program), With({"--seed=3", "--sample=" + all}, args)).out, plain);
  }
}

// Without a seed, each run draws its own.
TEST(PathPrograms, SampleAfreshWithoutASeed) {
  const std::vector<std::string> args = {"--sample=3", "10", "10", "0", "0", "9", "9", "40"};
  testing_support::RunResult first = RunProgram(Bin("quadpath"), args);
  testing_support::RunResult second = RunProgram(Bin("quadpath"), args);
  EXPECT_EQ(SplitLines(first.out).size(), 3u);
  // The two outputs could only agree if both runs happened to draw the same three walks out of the
  // vast number of 40 steps.
  EXPECT_NE(first.out, second.out);
}

TEST(PathPrograms, EndQuietlyWhenTheReaderStops) {
  // The full output is over 92 million bytes, far more than a pipe holds, so quadpath is still
  // writing when head leaves after 3 lines. The shell then reports the status on standard error,
  // because its standard output is the same broken pipe. A death by signal 13 shows there as 128 +
  // 13 = 141.
  testing_support::RunResult result =
      Shell("{ " + Bin("quadpath") + " 4 4 0 0 3 3 16; echo \"status $?\" >&2; } | head -n 3");
  EXPECT_EQ(result.out, Lines({"rrrlrlrlrlrlruuu", "rrrlrlrlrlrluruu", "rrrlrlrlrlrluuru"}));
  EXPECT_EQ(result.err, "status 141\n");  // ended by SIGPIPE, with nothing on standard error
}

TEST(PathPrograms, ReportAFailedWrite) {
  RunOptions full = InvokedAs("hexpath");
  // Linux fails every write to this device with "No space left on device". The walks come to only
  // 20 * 5 = 100 bytes, which an output buffer can hold until the end, so the program must also
  // notice a failure in its last flush.
  full.output_file = "/dev/full";
  testing_support::RunResult result =
      RunProgram(Bin("hexpath"), {"3", "3", "0", "0", "2", "2", "4"}, full);
  EXPECT_EQ(result.err, "hexpath: write error: No space left on device\n");
  // A failed write ends with 1, which tells it apart from the 255 of refused arguments.
  EXPECT_EQ(result.status, 1);
}

}  // namespace
