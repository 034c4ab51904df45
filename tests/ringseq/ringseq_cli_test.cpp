// ringseq run as a user runs it: the lines it prints, its usage text, its refusals and statuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/ringseq/reference.h"
#include "tests/support/run.h"

// The address-space limit that makes an allocation fail is off under the address sanitizer.
#if defined(__SANITIZE_ADDRESS__)
#define RINGSEQ_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports the sanitizer through __has_feature. The call needs an #if of its own, since a
// compiler without that macro could not parse it on the #elif line.
#define RINGSEQ_UNDER_SANITIZER 1
#endif
#endif

namespace {

using testing_support::Bin;

using testing_support::RunOptions;
using testing_support::Shell;

// For k and n of at least 2 the line ends with the n-1 digits of v in base k, which makes the
// cases easy to check by eye: 2 3 2 gives 00111010, whose last two symbols, 10, are v = 2.
TEST(RingseqCli, PrintsTheWorkedSequences) {
  struct Case {
    std::vector<std::string> args;
    std::string line;
  };
  const Case cases[] = {
      {{"2", "2", "0"}, "0110"},
      {{"2", "2", "1"}, "0011"},
      {{"2", "3", "0"}, "01110100"},
      {{"2", "3", "1"}, "01110001"},
      {{"2", "3", "2"}, "00111010"},
      {{"2", "3", "3"}, "00010111"},
      {{"3", "2", "0"}, "011220210"},
      {{"3", "2", "1"}, "021122001"},
      {{"3", "2", "2"}, "001122102"},
      {{"2", "4", "0"}, "0111101011001000"},
      {{"2", "4", "7"}, "0000100110101111"},
      {{"3", "3", "0"}, "011122202212002012102110100"},
      {{"4", "2", "0"}, "0112233031320210"},
      {{"12", "2", "0"}, ringseq_reference::Sequence(12, 2, 0)},
      // The order-1 sequence, and k = 1, whatever the order.
      {{"5", "1", "0"}, "01234"},
      {{"1", "1", "0"}, "0"},
      {{"1", "9", "0"}, "0"},
      // Lenient numbers: leading blanks, a sign, trailing text, text without digits as 0.
      {{" 2", "+3", "1x"}, "01110001"},
      {{"2", "3", "three"}, "01110100"},
      // A fourth argument is ignored.
      {{"2", "2", "1", "extra"}, "0011"},
  };
  for (const Case& c : cases) {
    const auto result = testing_support::Run(Bin("ringseq"), c.args);
    EXPECT_EQ(result.out, c.line + "\n") << c.args[0] << " " << c.args[1] << " " << c.args[2];
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
  }
  // The table takes its line for k = 12 from the reference, so the reference itself is held to
  // literal text here. It has 12^2 = 144 symbols, and symbols 10 and 11 are the characters 58 and
  // 59, ':' and ';'.
  const std::string twelve = ringseq_reference::Sequence(12, 2, 0);
  EXPECT_EQ(twelve.size(), 144u);
  EXPECT_EQ(twelve.substr(0, 28), "0112233445566778899::;;0;1;2");
}

// --letters writes the same sequence, each symbol as the character of its value in symtune.
TEST(RingseqCli, LettersSpellTheSymbolsAsSymtuneReadsThem) {
  // The index is the symbol's value, which is its byte code less 48: ':' is 58, so it becomes
  // entry 10, 'a'; symbol 61 is byte 109 and becomes 'Z'.
  const std::string kLetters = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const std::vector<std::string> kArguments[] = {
      {"2", "3", "0"},  {"12", "2", "5"}, {"36", "2", "0"}, {"62", "2", "61"},
      {"62", "1", "0"}, {"11", "3", "7"}, {"1", "4", "0"},  {"0", "2", "0"}};
  for (const std::vector<std::string>& args : kArguments) {
    const auto codes = testing_support::Run(Bin("ringseq"), args);
    std::vector<std::string> with = args;
    // The option is only described as standing before the arguments, so it goes in front of k.
    with.insert(with.begin(), "--letters");
    const auto letters = testing_support::Run(Bin("ringseq"), with);
    std::string expected;
    for (char c : codes.out) expected += c == '\n' ? c : kLetters[static_cast<size_t>(c - '0')];
    EXPECT_EQ(letters.out, expected) << args[0] << " " << args[1] << " " << args[2];
    EXPECT_EQ(letters.err, "");
    EXPECT_EQ(letters.status, 0);
  }
  // 63 is the first k without enough letters. The message is searched for instead of compared
  // whole because this run does not set argv0, the name that is printed before it.
  const auto refused = testing_support::Run(Bin("ringseq"), {"--letters", "63", "2", "0"});
  EXPECT_EQ(refused.out, "");
  EXPECT_NE(refused.err.find("with --letters, k must be at most 62: 63\n"), std::string::npos);
  EXPECT_EQ(refused.status, 255);

  // Every one of the 144 pairs of a twelve-note table sounds, where byte codes lost them all.
  testing_support::TempDir dir;
  // The inner ringseq output becomes the %s of the last line in t.str, so symtune reads the
  // sequence from a file just as a user would give it.
  const std::string tune =
      Shell("cd '" + dir.path() +
            "' && printf 'T\\nC\\nZ\\n12\\nC ^C D ^D E F ^F G ^G A ^A B\\n%s 1 1\\n' \"$('" +
            Bin("ringseq") + "' --letters 12 2 0)\" > t.str && '" + Bin("symtune") +
            "' t.str 0 C 120 1/8")
          .out;
  // 17 is the length of the marker with its line end, so the count below starts after the header,
  // which has digits of its own.
  const std::string notes = tune.substr(tune.find("%%MIDI program 0\n") + 17);
  EXPECT_EQ(std::count(notes.begin(), notes.end(), '1'), 144) << notes;
}

// With k = 0 neither n nor v is checked: -7 and 99 would be refused for a larger k. The word zero
// has no digits and so also reads as 0.
TEST(RingseqCli, ZeroSymbolsPrintALineEndAlone) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"0", "3", "0"}, {"0", "-7", "99"}, {"zero", "x", "y"}}) {
    const auto result = testing_support::Run(Bin("ringseq"), args);
    EXPECT_EQ(result.out, "\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
  }
}

// The usage goes to standard output, unlike a refusal, though both end with status 255. Setting
// argv0 to another name shows that the first line is not fixed text.
TEST(RingseqCli, TooFewArgumentsPrintTheUsageUnderTheInvokedName) {
  const std::string usage =
      "Usage: debruijn k n v\n"
      "  Generates a de Bruijn sequence for k symbols of order n.\n"
      "  A different sequence is generated for v = 0 to k^(n-1)-1.\n"
      "  Option, before the arguments:\n"
      "  --letters  write symbols 10 to 61 as a-z, then A-Z, as symtune reads them (k <= 62)\n";
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"2"}, {"2", "3"}}) {
    RunOptions options;
    options.argv0 = "debruijn";
    const auto result = testing_support::Run(Bin("ringseq"), args, options);
    EXPECT_EQ(result.out, usage);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 255);
  }
}

TEST(RingseqCli, RefusesOutOfRangeValuesWithOneLineOnStandardError) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Several cases sit just past a limit: 2^31 is 2147483648, one too many, and for 2 3 the last v
  // is 2^2 - 1 = 3. With n = 1 there is a single vertex, so only v = 0 is left. A number too large
  // for 32 bits is read as 2147483647, as the message for 99999999999 shows.
  const Case cases[] = {
      {{"-2", "3", "0"}, "k must not be negative: -2"},
      {{"2", "0", "0"}, "n must be at least 1: 0"},
      {{"2", "-1", "0"}, "n must be at least 1: -1"},
      {{"2", "31", "0"}, "k^n must not exceed 2147483647: k = 2, n = 31"},
      {{"99999999999", "2", "0"}, "k^n must not exceed 2147483647: k = 2147483647, n = 2"},
      {{"2", "3", "8"}, "v must be from 0 to 3: 8"},
      {{"3", "3", "-1"}, "v must be from 0 to 8: -1"},
      {{"4", "1", "1"}, "v must be from 0 to 0: 1"},
  };
  for (const Case& c : cases) {
    RunOptions options;
    options.argv0 = "ringseq";
    const auto result = testing_support::Run(Bin("ringseq"), c.args, options);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "ringseq: " + c.message + "\n");
    EXPECT_EQ(result.status, 255);
  }
}

TEST(RingseqCli, TablesThatCannotBeAllocatedEndAsOutOfMemory) {
#ifdef RINGSEQ_UNDER_SANITIZER
  GTEST_SKIP() << "the address-space limit is off under the sanitizer";
#else
  RunOptions options;
  options.argv0 = "ringseq";
  options.memory_limit = size_t{64} << 20;  // the line alone needs 256 MiB
  // 2^28 is within the limit on k^n, so the arguments pass and the run can only fail when it
  // allocates. That ends with status 1, not with the 255 of refused arguments.
  const auto result = testing_support::Run(Bin("ringseq"), {"2", "28", "0"}, options);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "ringseq: out of memory\n");
  EXPECT_EQ(result.status, 1);
#endif
}

TEST(RingseqCli, WriteErrorsAreReportedAndClosedPipesAreQuiet) {
  RunOptions full;
  full.argv0 = "ringseq";
  // On Linux each write to this device fails with ENOSPC, whose text is the end of the expected
  // message.
  full.output_file = "/dev/full";
  const auto failed = testing_support::Run(Bin("ringseq"), {"2", "12", "0"}, full);
  EXPECT_EQ(failed.err, "ringseq: write error: No space left on device\n");
  EXPECT_EQ(failed.status, 1);

  // The line has 2^22 symbols, far more than a pipe usually holds, so ringseq is still writing
  // when head leaves after 8 bytes. The status is not checked, as the shell returns that of head.
  const auto piped = Shell(Bin("ringseq") + " 2 22 0 | head -c 8");
  EXPECT_EQ(piped.out, "01111111");
  EXPECT_EQ(piped.err, "");
}

}  // namespace
