// fsmwords as a user runs it: arguments, files, standard output and error, exit status.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/run.h"

namespace {

using testing_support::Bin;
using testing_support::Run;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::TempDir;

// The file is read from the source tree at run time, so the words expected in the tests below hold
// only as long as its transitions and their order stay as they are.
const std::string kExample = std::string(TOOLKIT_SOURCE_DIR) + "/examples/example.aut2";

// The tests compare this text whole, so a new or reworded option has to be changed here and in the
// program together. Only the first line depends on the name.
std::string Usage(const std::string& name) {
  return "Usage: " + name +
         " file.aut2 n s e1 e2 ...\n"
         "  Generates all words of a given length accepted by an automaton.\n"
         "  Result is printed to stdout.\n"
         "  file.aut2  = automaton input file\n"
         "  n = length of words\n"
         "  s = start state\n"
         "  ei = end state i\n"
         "  Options, before the arguments:\n"
         "  --count     print only the number of lines that the arguments give\n"
         "  --series    print that number for every length from 0 to n, as: length count\n"
         "  --sample=M  print M of those lines, chosen uniformly at random\n"
         "  --seed=S    choose repeatably: the same S gives the same lines\n"
         "  --part=I/K  print the I-th of K slices of those lines, 1 <= I <= K\n"
         "  --from=R    print those lines from the one of rank R on (0: the first)\n"
         "  --rank      print the rank of each line of standard input among those lines\n";
}

// The system's report of an unreadable file, with the description of the given error code.
std::string ReadReport(int error) {
  // The description comes from strerror because its wording belongs to the C library. Code 0 is a
  // valid argument too: it stands for a refusal that no system call caused.
  return std::string("Error reading automaton file.\n: ") + std::strerror(error) + "\n";
}

RunResult Fsmwords(const std::vector<std::string>& args, const RunOptions& options = {}) {
  return Run(Bin("fsmwords"), args, options);
}

TEST(Fsmwords, PrintsTheWorkedExample) {
  // Words come in the order of the transitions in the file, not sorted: adbc (states 0, 1, 2, 0)
  // precedes aabc (0, 1, 0, 2). The length counts transitions, not letters, so bcbcbc also has
  // length 3.
  RunResult run = Fsmwords({kExample, "3", "0", "0", "2"});
  EXPECT_EQ(run.out, "adbc\naabc\nbcbcbc\nbcdd\nbcda\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);

  run = Fsmwords({kExample, "2", "0", "0", "0"});
  EXPECT_EQ(run.out, "aa\nbcbc\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
}

TEST(Fsmwords, ShowsItsUsageUnderTheInvokedName) {
  RunOptions options;
  options.argv0 = "words-of";
  // The last case names a file that does not exist but gives no end state: the usage must still
  // appear, so the number of arguments is checked before the file is opened.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {}, {kExample}, {kExample, "3", "0"}, {"/nonexistent", "3", "0"}}) {
    RunResult run = Fsmwords(args, options);
    EXPECT_EQ(run.out, Usage("words-of"));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 255);
  }
}

TEST(Fsmwords, ReportsAFileThatCannotBeOpened) {
  TempDir dir;
  const std::string missing = dir.path() + "/missing.aut2";
  RunResult run = Fsmwords({missing, "1", "0", "0"});
  EXPECT_EQ(run.out, "Error: cannot open " + missing + "\n");
  EXPECT_EQ(run.err, ReadReport(ENOENT));
  EXPECT_EQ(run.status, 255);

  // On Linux a directory can be opened for reading and fails only when read, hence EISDIR, yet the
  // message is the same as for a missing file.
  run = Fsmwords({dir.path(), "1", "0", "0"});
  EXPECT_EQ(run.out, "Error: cannot open " + dir.path() + "\n");
  EXPECT_EQ(run.err, ReadReport(EISDIR));
  EXPECT_EQ(run.status, 255);
}

TEST(Fsmwords, RefusesAMalformedFileWithoutPrintingWords) {
  TempDir dir;
  struct Case {
    std::string text;
    std::string out;
  };
  // Warnings already given stay on standard output when a later part of the text is refused, as in
  // the fourth case, where the second state line breaks off.
  const std::vector<Case> cases = {
      {"1\n0 x (0,a)\n", ""},
      {"2\n0 (1,a)\n", ""},
      {"", ""},
      {"2\n1 (1,a)\n0 (0,b(\n", "Warning: out of order state 1\nWarning: out of order state 0\n"},
      {"2000000000\n0 (0,a)\n1 (0,b)\n", ""},  // fails fast in little memory
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // With length 1 from state 0 to 0 or 1, the second text would give the word "a" from its only
    // state line, so the empty output shows that nothing is walked after a refusal.
    RunResult run = Fsmwords({dir.Write("bad.aut2", c.text), "1", "0", "0", "1"});
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, ReadReport(0));  // no system call failed
    EXPECT_EQ(run.status, 255);
  }
}

// A read that fails, in the count, in a state line or at the very end of the last one, is
// reported with the system's reason, not as refused text, and no word is printed.
TEST(Fsmwords, ReportsAFailedReadWithTheSystemsReason) {
  if (testing_support::UnderSanitizer()) {
    GTEST_SKIP() << "the failing read is preloaded, which the sanitizers' runtime does not allow";
  }
  const std::string text = testing_support::ReadFile(kExample);
  // The loop's last limit, one byte short of the size, falls just before the final line break only
  // if the file ends in one.
  ASSERT_EQ(text.back(), '\n');
  for (size_t bytes : {size_t{0}, size_t{1}, size_t{2}, size_t{9}, size_t{20}, text.size() - 1}) {
    SCOPED_TRACE("reads fail after " + std::to_string(bytes) + " bytes");
    RunResult run =
        Fsmwords({kExample, "3", "0", "0", "2"}, testing_support::FailingReadsAfter(bytes));
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, ReadReport(EIO));
    EXPECT_EQ(run.status, 255);
  }
  // The control: with the limit at the full size the same preload is active but no byte is
  // withheld, so the failures above come from the reads cut short.
  RunResult whole =
      Fsmwords({kExample, "3", "0", "0", "2"}, testing_support::FailingReadsAfter(text.size()));
  EXPECT_EQ(whole.out, "adbc\naabc\nbcbcbc\nbcdd\nbcda\n");
  EXPECT_EQ(whole.status, 0);
}

TEST(Fsmwords, PrintsWarningsBeforeTheWords) {
  TempDir dir;
  // A state line counts by its position, not its number: the line marked 1 describes state 0. So
  // "ac" takes a to state 1, then c back to 0; going by the numbers would give only "cc". Carriage
  // returns and the blank line are skipped.
  std::string file = dir.Write("swapped.aut2", "2\r\n1 (1,a) (0,b)\r\n\r\n0 (0,c)\r\n");
  RunResult run = Fsmwords({file, "2", "0", "0", "1"});
  EXPECT_EQ(run.out, "Warning: out of order state 1\nWarning: out of order state 0\nac\nba\nbb\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
}

TEST(Fsmwords, TakesItsNumbersLeniently) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  // Length 0 gives one empty word if the start is among the end states, else nothing; a negative
  // length gives nothing. Digits are read up to the first other character, so " +2steps" is 2 and
  // "0x" is 0. Repeating or reordering end states neither doubles nor moves a line.
  const std::vector<Case> cases = {
      {{"x", "0", "0"}, "\n"},  // a length without digits is 0
      {{"0", "1", "0", "2"}, ""},
      {{"0", "9", "9"}, "\n"},  // n = 0 does not consult the table
      {{"-1", "0", "0", "1", "2"}, ""},
      {{" +2steps", "0x", "0", "0"}, "aa\nbcbc\n"},
      {{"3", "0", "00", "2", "2", "0"}, "adbc\naabc\nbcbcbc\nbcdd\nbcda\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {kExample};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(::testing::PrintToString(args));
    RunResult run = Fsmwords(args);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
  }
}

TEST(Fsmwords, HandlesHugeLengthsInLittleMemory) {
  TempDir dir;
  // Only even lengths lead from 0 back to 0.
  std::string file = dir.Write("even.aut2", "2\n0 (1,a)\n1 (0,b)\n");
  RunOptions options;
  options.timeout_seconds = 20;
  // 2147483647 is the largest 32-bit signed integer and is odd, so no path ends in state 0. The
  // time limit makes a walk that tries every step too slowly fail instead of hanging.
  RunResult run = Fsmwords({file, "2147483647", "0", "0"}, options);
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.status, 0);

  // One path far deeper than any call stack.
  run = Fsmwords({file, "2000000", "0", "0"}, options);
  std::string word;
  // Two transitions spell "ab", so 2000000 of them make a million pairs.
  for (int i = 0; i < 1000000; ++i) word += "ab";
  EXPECT_EQ(run.out, word + "\n");
  EXPECT_EQ(run.status, 0);
}

TEST(Fsmwords, EndsWithAMessageWhenItsOutputCannotBeWritten) {
  RunOptions options;
  // On Linux every write to this device fails with ENOSPC. The status is then 1, unlike the 255 of
  // usage and reading errors.
  options.output_file = "/dev/full";
  options.argv0 = "fsmwords";
  RunResult run = Fsmwords({kExample, "3", "0", "0", "2"}, options);
  EXPECT_EQ(run.err, "fsmwords: write error: " + std::string(std::strerror(ENOSPC)) + "\n");
  EXPECT_EQ(run.status, 1);
}

}  // namespace
