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

TEST(ParseUnsigned, DigitsAloneUpToSixtyFourBits) {
  EXPECT_EQ(common::ParseUnsigned("0"), 0u);
  EXPECT_EQ(common::ParseUnsigned("007"), 7u);
  EXPECT_EQ(common::ParseUnsigned("18446744073709551615"), UINT64_MAX);
  for (const char* text :
       {"", "18446744073709551616", "+1", "-1", " 1", "1x", "000000000000000000001"}) {
    EXPECT_FALSE(common::ParseUnsigned(text)) << text;
  }
}

}  // namespace

TEST(TakeOptions, SlicesAsPartsOrFromARank) {
  struct Slice {
    std::vector<std::string> args;
    std::string refusal;
    std::optional<common::Part> part;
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
    std::vector<std::string> words = c.args;
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    common::Arguments args(argv.data(), argv.size());
    common::Options options;
    common::Refusal why = common::TakeOptions(args, common::OptionSet::kSampling, options);
    EXPECT_EQ(why.reason(), c.refusal) << c.args[0];
    if (why) continue;
    EXPECT_EQ(options.part, c.part) << c.args[0];
    EXPECT_EQ(options.from, c.from) << c.args[0];
  }
  common::Options randpick;
  std::string word = "--part=1/2";
  char* argv[] = {word.data()};
  common::Arguments args(argv, 1);
  EXPECT_EQ(common::TakeOptions(args, common::OptionSet::kSeed, randpick).reason(),
            "unknown option: --part=1/2");
}
