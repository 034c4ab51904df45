#include "common/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
  std::vector<std::string> args;
  common::OptionSet set;
  std::string refusal;  // empty when the options are taken
  size_t left;          // positional arguments left
  bool count;
  std::optional<uint64_t> sample;
  std::optional<uint64_t> seed;
};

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
    std::vector<std::string> words = c.args;
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    common::Arguments args(argv.data(), argv.size());
    common::Options options;
    common::Refusal why = common::TakeOptions(args, c.set, options);
    std::string what = c.args.empty() ? "" : c.args[0];
    EXPECT_EQ(why.reason(), c.refusal) << what;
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
