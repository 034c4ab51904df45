/*
 * Checks how command-line words become options: which words each option set accepts, where the
 * options end, what values they take and the exact text of each refusal. Most tests are tables
 * whose rows are turned into an argv, given to TakeOptions and compared with the expected refusal;
 * the resulting options are compared only when nothing was refused. Other tests call the number
 * and meter parsers directly. Because whole messages are compared, a change of wording in the
 * parser must be made here too.
 */
#include "common/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// TakeOptions on a command line of words, into options.
common::Refusal Taken(std::vector<std::string> words, common::OptionSet set,
                      common::Options& options) {
  // The pointers lead into the strings of words, which must stay unchanged while args is in use.
  // The words are taken by value because argv needs writable characters. What remains in args is
  // lost on return, so this helper suits tests that look only at the refusal and the options.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  common::Arguments args(argv.data(), argv.size());
  return common::TakeOptions(args, set, options);
}

// One command line and its outcome. In a row with a refusal the later fields are not compared, so
// their values there have no effect.
struct Case {
  std::vector<std::string> args;
  common::OptionSet set;
  std::string refusal;  // empty when the options are taken
  size_t left;          // positional arguments left
  bool count;
  std::optional<uint64_t> sample;
  std::optional<uint64_t> seed;
};

// Options are read up to the first word that is not one. "4 --count" therefore leaves both words
// and no count, and "-count" with a single dash is an ordinary word. A "--" is itself removed, so
// "-- --count" leaves one word. A repeated option is accepted and the last value holds, as with
// the two seeds.
TEST(TakeOptions, LeadingOptionsGnuStyle) {
  using common::OptionSet;
  const Case cases[] = {
      {{"4", "4"}, OptionSet::kSampling, "", 2, false, {}, {}},
      {{"--count", "4"}, OptionSet::kSampling, "", 1, true, {}, {}},
      {{"--count", "--count", "4"}, OptionSet::kSampling, "", 1, true, {}, {}},
      {{"--sample=5", "--seed=7", "4"}, OptionSet::kSampling, "", 1, false, 5, 7},
      {{"--seed=1", "--seed=18446744073709551615"},
       OptionSet::kSampling,
       "",
       0,
       false,
       {},
       UINT64_MAX},
      {{"--", "--count"}, OptionSet::kSampling, "", 1, false, {}, {}},
      {{"4", "--count"}, OptionSet::kSampling, "", 2, false, {}, {}},
      {{"-count", "4"}, OptionSet::kSampling, "", 2, false, {}, {}},
      {{"--seed=3"}, OptionSet::kSeed, "", 0, false, {}, 3},
      {{"--count"}, OptionSet::kSeed, "unknown option: --count", 0, false, {}, {}},
      {{"--counts"}, OptionSet::kSampling, "unknown option: --counts", 0, false, {}, {}},
      {{"--sample"}, OptionSet::kSampling, "unknown option: --sample", 0, false, {}, {}},
      {{"--sample=99999999999999999999"},
       OptionSet::kSampling,
       "--sample takes a whole number from 0 to 18446744073709551615: "
       "--sample=99999999999999999999",
       0,
       false,
       {},
       {}},
      {{"--seed=-1"},
       OptionSet::kSampling,
       "--seed takes a whole number from 0 to 18446744073709551615: --seed=-1",
       0,
       false,
       {},
       {}},
      {{"--seed="},
       OptionSet::kSampling,
       "--seed takes a whole number from 0 to 18446744073709551615: --seed=",
       0,
       false,
       {},
       {}},
      {{"--count", "--sample=2", "1"},
       OptionSet::kSampling,
       "--count and --sample cannot be given together",
       1,
       true,
       2,
       {}},
  };
  for (const Case& c : cases) {
    // Copied because the row is const while argv needs writable characters; the copy must outlive
    // args.
    std::vector<std::string> words = c.args;
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    common::Arguments args(argv.data(), argv.size());
    common::Options options;
    common::Refusal why = common::TakeOptions(args, c.set, options);
    std::string what = c.args.empty() ? "" : c.args[0];
    EXPECT_EQ(why.reason(), c.refusal) << what;
    // A refusal tests true, and nothing is asserted about the options or remaining words after
    // one.
    if (why) continue;
    EXPECT_EQ(args.size(), c.left) << what;
    EXPECT_EQ(options.count, c.count) << what;
    EXPECT_EQ(options.sample, c.sample) << what;
    EXPECT_EQ(options.seed, c.seed) << what;
  }
}

// --help and --version are taken in every set, and end the options: what follows stays.
TEST(TakeOptions, HelpAndVersionEndTheOptionsInEverySet) {
  for (common::OptionSet set :
       {common::OptionSet::kSampling, common::OptionSet::kSeed, common::OptionSet::kStandard}) {
    for (std::string first : {"--help", "--version"}) {
      // A word that would be refused if it were read as an option, so the absence of a refusal
      // shows that reading stopped before it.
      std::string rest = "--bogus";
      std::vector<char*> argv = {first.data(), rest.data()};
      common::Arguments args(argv.data(), argv.size());
      common::Options options;
      EXPECT_FALSE(common::TakeOptions(args, set, options)) << first;
      EXPECT_EQ(options.help, first == "--help");
      EXPECT_EQ(options.version, first == "--version");
      ASSERT_EQ(args.size(), 1u) << first;
      EXPECT_EQ(std::string(args[0]), "--bogus");
    }
  }
}

// The value must be the entire text: an empty string, a sign, a blank or a trailing letter gives
// no value. Overflow is judged by value and not by length, so the largest 64-bit number passes
// even behind leading zeros, while one more than it fails with or without them.
TEST(ParseUnsigned, DigitsAloneUpToSixtyFourBits) {
  EXPECT_EQ(common::ParseUnsigned("0"), 0u);
  EXPECT_EQ(common::ParseUnsigned("007"), 7u);
  EXPECT_EQ(common::ParseUnsigned("18446744073709551615"), UINT64_MAX);
  // Leading zeros count for nothing, however many there are.
  EXPECT_EQ(common::ParseUnsigned("000000000000000000001"), 1u);
  EXPECT_EQ(common::ParseUnsigned("00000018446744073709551615"), UINT64_MAX);
  for (const char* text : {"", "18446744073709551616", "000018446744073709551616", "+1", "-1", " 1",
                           "1x", "184467440737095516150"}) {
    EXPECT_FALSE(common::ParseUnsigned(text)) << text;
  }
}

}  // namespace

namespace {

// The first half takes one command line with all these options and leaves only "file"; the second
// half goes through the refusals of the same set.
TEST(TakeOptions, TheTuneWritersOptions) {
  std::vector<std::string> words = {
      "--bars",    "--meter=6/8", "--bars-per-line=3", "--line-on-bar",
      "--index=2", "--title=",    "--title=A tune",    "file"};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  common::Arguments args(argv);
  common::Options options;
  EXPECT_FALSE(common::TakeOptions(args, common::OptionSet::kTune, options));
  EXPECT_EQ(args.size(), 1u);
  EXPECT_TRUE(options.bars);
  // An assertion that stops the test, since the next lines dereference the meter.
  ASSERT_TRUE(options.meter);
  EXPECT_EQ(options.meter->beats, 6u);
  EXPECT_EQ(options.meter->beat_value, 8u);
  EXPECT_EQ(options.bars_per_line, 3u);
  EXPECT_TRUE(options.line_on_bar);
  EXPECT_EQ(options.index, 2u);
  EXPECT_EQ(options.title, "A tune");  // the last one given

  // A command line that must be refused and the whole message expected for it.
  struct Refused {
    std::vector<std::string> words;
    std::string reason;
  };
  // 17/1 and 33/2 have allowed numbers but last 17 and 16.5 whole notes, so they get the length
  // message and not the one about form. The zero for --bars-per-line comes with --bars so that its
  // range is what is refused, not the lack of --bars. An option of another set, such as --seed, is
  // simply unknown here.
  const Refused refused[] = {
      {{"--meter=7/12"},
       "--meter takes N/D, N from 1 to 64 and D one of 1, 2, 4, 8, 16, 32, 64, or C or C|: "
       "--meter=7/12"},
      {{"--meter=4"},
       "--meter takes N/D, N from 1 to 64 and D one of 1, 2, 4, 8, 16, 32, 64, or C or C|: "
       "--meter=4"},
      {{"--meter=c"},
       "--meter takes N/D, N from 1 to 64 and D one of 1, 2, 4, 8, 16, 32, 64, or C or C|: "
       "--meter=c"},
      // abcm2ps draws no measure longer than 16 whole notes ("Too big meter value").
      {{"--meter=17/1"},
       "--meter takes measures of at most 16 whole notes, the longest that abcm2ps draws: "
       "--meter=17/1"},
      {{"--meter=33/2"},
       "--meter takes measures of at most 16 whole notes, the longest that abcm2ps draws: "
       "--meter=33/2"},
      {{"--line-on-bar"}, "--line-on-bar is given without --bars"},
      {{"--index=0"}, "--index takes a whole number from 1 to 2147483647: --index=0"},
      {{"--bars", "--bars-per-line=0"},
       "--bars-per-line takes a whole number from 1 to 4294967295: --bars-per-line=0"},
      {{"--bars-per-line=2"}, "--bars-per-line is given without --bars"},
      {{"--seed=1"}, "unknown option: --seed=1"},
      {{"--bars=yes"}, "unknown option: --bars=yes"},
  };
  for (const Refused& r : refused) {
    std::vector<std::string> copy = r.words;
    std::vector<char*> refused_argv;
    for (std::string& word : copy) refused_argv.push_back(word.data());
    common::Arguments refused_args(refused_argv);
    common::Options refused_options;
    EXPECT_EQ(common::TakeOptions(refused_args, common::OptionSet::kTune, refused_options).reason(),
              r.reason);
  }
}

// Checks both directions: the text parses to the meter, and the meter prints as the same text. C
// and C| keep a sign besides their fractions 4/4 and 2/2, which is what lets them print as signs
// again. 16/1, 32/2 and 64/4 all last exactly 16 whole notes, so the limit itself is allowed.
TEST(TakeOptions, MetersAsFractionsAndSigns) {
  using Sign = common::Meter::Sign;
  struct Case {
    const char* value;
    common::Meter meter;
    const char* text;  // as the M: line shows it
  };
  const Case cases[] = {
      {"6/8", {6, 8}, "6/8"},
      {"C", {4, 4, Sign::kCommonTime}, "C"},
      {"C|", {2, 2, Sign::kCutTime}, "C|"},
      {"16/1", {16, 1}, "16/1"},
      {"32/2", {32, 2}, "32/2"},
      {"64/4", {64, 4}, "64/4"},
      {"1/64", {1, 64}, "1/64"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(common::ParseMeter(c.value), c.meter) << c.value;
    EXPECT_EQ(common::MeterText(c.meter), c.text) << c.value;
  }
  // Of the 448 fractions N/D taken, the 80 of more than 16 whole notes are not.
  int taken = 0;
  // 64 beats times 7 beat values make the 448. Over 1, the beats 17 to 64 are too long, 48 of
  // them; over 2, the beats 33 to 64, another 32. From 4 on none is, as 64/4 is just 16.
  for (uint32_t beats = 1; beats <= 64; ++beats) {
    for (uint32_t value = 1; value <= 64; value *= 2) {
      const std::string text = std::to_string(beats) + "/" + std::to_string(value);
      taken += common::ParseMeter(text).has_value();
    }
  }
  EXPECT_EQ(taken, 448 - 80);
  // The form is strict: no trailing blank, no lower-case c, no missing part. 65/64 is a short
  // measure but has too many beats, and 3/3 has a beat value that is not in the list.
  for (const char* value : {"", "C||", "c", "C/", "|", "4/4 ", "0/4", "65/64", "3/3"}) {
    EXPECT_FALSE(common::ParseMeter(value)) << value;
  }
}

TEST(TakeOptions, SlicesAsPartsOrFromARank) {
  // An unset part or from means that the option must stay unset, so a row also shows that one does
  // not fill in the other.
  struct Slice {
    std::vector<std::string> args;
    std::string refusal;
    std::optional<common::Part> part;
    // Kept as text because a rank may exceed 64 bits; the row with 90 nines must come back digit
    // for digit.
    std::optional<std::string> from;
  };
  const Slice cases[] = {
      {{"--part=2/5"}, "", common::Part{2, 5}, {}},
      {{"--part=1/1"}, "", common::Part{1, 1}, {}},
      {{"--part=1/3", "--part=3/3"}, "", common::Part{3, 3}, {}},
      {{"--from=0"}, "", {}, "0"},
      {{"--from=" + std::string(90, '9')}, "", {}, std::string(90, '9')},
      {{"--count", "--part=1/2"}, "", common::Part{1, 2}, {}},
      {{"--part=0/3"}, "--part takes I/K, whole numbers with 1 <= I <= K: --part=0/3", {}, {}},
      {{"--part=4/3"}, "--part takes I/K, whole numbers with 1 <= I <= K: --part=4/3", {}, {}},
      {{"--part=1/0"}, "--part takes I/K, whole numbers with 1 <= I <= K: --part=1/0", {}, {}},
      {{"--part=a/b"}, "--part takes I/K, whole numbers with 1 <= I <= K: --part=a/b", {}, {}},
      {{"--from=-1"}, "--from takes a whole number from 0 on: --from=-1", {}, {}},
      {{"--from="}, "--from takes a whole number from 0 on: --from=", {}, {}},
      {{"--part=1/2", "--from=3"}, "--part and --from cannot be given together", {}, {}},
      {{"--sample=2", "--part=1/2"}, "--part and --sample cannot be given together", {}, {}},
      {{"--from=1", "--sample=2"}, "--from and --sample cannot be given together", {}, {}},
  };
  for (const Slice& c : cases) {
    common::Options options;
    const common::Refusal why = Taken(c.args, common::OptionSet::kSampling, options);
    EXPECT_EQ(why.reason(), c.refusal) << c.args[0];
    if (why) continue;
    EXPECT_EQ(options.part, c.part) << c.args[0];
    EXPECT_EQ(options.from, c.from) << c.args[0];
  }
  // In the set that takes only a seed, a well-formed --part is refused as unknown, not for its
  // value.
  common::Options randpick;
  std::string word = "--part=1/2";
  char* argv[] = {word.data()};
  common::Arguments args(argv, 1);
  EXPECT_EQ(common::TakeOptions(args, common::OptionSet::kSeed, randpick).reason(),
            "unknown option: --part=1/2");
}

}  // namespace

namespace {

// --series and --rank: taken alone, with --count (the series) or --seed, and refused with what
// would sample or slice the lines, with each other, and --rank with --count.
TEST(TakeOptions, SeriesAndRanks) {
  // The flags default to false so that rows with a refusal can leave them out; they are not
  // compared there.
  struct Case {
    std::vector<std::string> args;
    std::string refusal;
    bool series = false;
    bool rank = false;
  };
  // The order of names in a message is fixed and does not follow the command line: "--part=1/2
  // --series" is reported as --series and --part, and "--count --rank" as --rank and --count.
  // Giving --rank twice is no conflict, and a value after --series makes it an unknown option.
  const Case cases[] = {
      {{"--series"}, "", true, false},
      {{"--rank"}, "", false, true},
      {{"--series", "--count"}, "", true, false},
      {{"--seed=3", "--rank", "--rank"}, "", false, true},
      {{"--series", "--sample=3"}, "--series and --sample cannot be given together"},
      {{"--part=1/2", "--series"}, "--series and --part cannot be given together"},
      {{"--series", "--from=0"}, "--series and --from cannot be given together"},
      {{"--rank", "--series"}, "--series and --rank cannot be given together"},
      {{"--rank", "--sample=3"}, "--rank and --sample cannot be given together"},
      {{"--rank", "--part=1/2"}, "--rank and --part cannot be given together"},
      {{"--from=7", "--rank"}, "--rank and --from cannot be given together"},
      {{"--count", "--rank"}, "--rank and --count cannot be given together"},
      {{"--series=1"}, "unknown option: --series=1"},
      {{"--ranks"}, "unknown option: --ranks"},
  };
  for (const Case& c : cases) {
    common::Options options;
    const common::Refusal why = Taken(c.args, common::OptionSet::kSampling, options);
    // The last word is shown as well as the first, because several rows begin with the same
    // option.
    EXPECT_EQ(why.reason(), c.refusal) << c.args[0] << " " << c.args.back();
    if (why) continue;
    EXPECT_EQ(options.series, c.series) << c.args[0];
    EXPECT_EQ(options.rank, c.rank) << c.args[0];
  }
  // Neither option belongs to the seed-only set, so each is unknown there even when given alone.
  for (const std::string option : {"--series", "--rank"}) {
    common::Options options;
    EXPECT_EQ(Taken({option}, common::OptionSet::kSeed, options).reason(),
              "unknown option: " + option);
  }
}

}  // namespace
