// --help and --version, as GNU programs take them, on all eight programs: the usage text or the
// name and version on standard output with status 0, whatever follows them; too few arguments
// still give the usage text and the usage status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run.h"

#ifndef TOOLKIT_VERSION
#error "TOOLKIT_VERSION must be the project's version"
#endif

namespace {

using testing_support::RunOptions;
using testing_support::RunResult;

struct Program {
  std::string name;
  std::vector<std::string> too_few;  // one argument short of a run
};

// Three of the tests loop over this table. A program added here needs arguments exactly one short
// of a run, because the unknown-option test counts on it.
const Program kPrograms[] = {
    {"quadpath", {"4", "4", "0", "0", "3", "3"}},
    {"hexpath", {"4", "4", "0", "0", "3", "3"}},
    {"quadpath2", {"4", "4", "0", "0", "3", "3"}},
    {"fsmwords", {"file.aut2", "4", "0"}},
    {"ringseq", {"2", "3"}},
    {"randpick", {"10"}},
    {"symtune", {"file.str", "1", "C", "120"}},
    {"gridtune", {"0", "C", "120"}},
};

// program picks the file to run, while invoked goes into argv0, the name it is called by; the
// version test sets the two apart.
RunResult RunAs(const std::string& invoked, const std::string& program,
                const std::vector<std::string>& args) {
  RunOptions options;
  options.argv0 = invoked;
  return testing_support::Run(testing_support::Bin(program), args, options);
}

TEST(StandardOptions, HelpPrintsTheUsageTextAndSucceeds) {
  for (const Program& p : kPrograms) {
    const RunResult usage = RunAs(p.name, p.name, {});
    // A run without arguments gives the reference text for the comparisons below, so it is
    // asserted first: were it empty, an empty --help would match it.
    ASSERT_EQ(usage.status, 255) << p.name;
    ASSERT_NE(usage.out.find("Usage: " + p.name), std::string::npos) << p.name;
    std::vector<std::string> with_arguments = p.too_few;
    // For ringseq the second list is --help 2 3 --version: the first option decides, and neither
    // the missing argument nor the later --version changes the result.
    with_arguments.insert(with_arguments.begin(), "--help");
    with_arguments.push_back("--version");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, with_arguments}) {
      const RunResult help = RunAs(p.name, p.name, args);
      EXPECT_EQ(help.out, usage.out) << p.name << " " << args.size();
      EXPECT_EQ(help.err, "") << p.name;
      EXPECT_EQ(help.status, 0) << p.name;
    }
  }
}

TEST(StandardOptions, VersionNamesTheProgramAndTheProjectsVersion) {
  for (const Program& p : kPrograms) {
    // Called as "renamed", the program must still print its own name, so that name cannot come
    // from argv[0].
    for (const std::string& invoked : {p.name, std::string("renamed")}) {
      const RunResult version = RunAs(invoked, p.name, {"--version", "--bogus"});
      // TOOLKIT_VERSION has to be a string literal, since it is joined to its neighbours at
      // compile time.
      EXPECT_EQ(version.out, p.name + " (algotunes) " TOOLKIT_VERSION "\n") << invoked;
      EXPECT_EQ(version.err, "") << p.name;
      EXPECT_EQ(version.status, 0) << p.name;
    }
  }
}

TEST(StandardOptions, TooFewArgumentsOrAnUnknownOptionStillGiveTheUsageStatus) {
  for (const Program& p : kPrograms) {
    const std::string usage = RunAs(p.name, p.name, {}).out;
    const RunResult short_of_one = RunAs(p.name, p.name, p.too_few);
    EXPECT_EQ(short_of_one.out, usage) << p.name;
    EXPECT_EQ(short_of_one.status, 255) << p.name;
    std::vector<std::string> unknown = p.too_few;
    // The option goes first, as one after an argument would be taken for an argument. It also
    // fills the count: --hlep 2 3 is as many words as a full ringseq run, so counting words alone
    // would not refuse it.
    unknown.insert(unknown.begin(), "--hlep");
    const RunResult refused = RunAs(p.name, p.name, unknown);
    EXPECT_EQ(refused.out, usage) << p.name;
    EXPECT_EQ(refused.err, p.name + ": unknown option: --hlep\n") << p.name;
    EXPECT_EQ(refused.status, 255) << p.name;
  }
}

// An option after the first argument is an argument, as before; a warning says so, unless a
// bare -- ended the options.
TEST(StandardOptions, OptionsAfterTheArgumentsAreArgumentsWithAWarning) {
  const std::string examples = std::string(TOOLKIT_SOURCE_DIR) + "/examples/";
  // misplaced is the one option the warning names: for quadpath it is --sample=1, and the --bogus
  // after it gets no warning of its own.
  struct Case {
    std::string name;
    std::vector<std::string> args;
    std::string misplaced;
  };
  const Case cases[] = {
      {"fsmwords", {examples + "example.aut2", "3", "0", "0", "2", "--count"}, "--count"},
      {"quadpath", {"2", "2", "0", "0", "1", "1", "2", "--sample=1", "--bogus"}, "--sample=1"},
      {"hexpath", {"2", "2", "0", "0", "1", "1", "2", "--part=1/0"}, "--part=1/0"},
      {"randpick", {"3", "3", "--seed=7"}, "--seed=7"},
      {"ringseq", {"2", "3", "0", "--letters"}, "--letters"},
      {"symtune", {examples + "study.str", "1", "G", "120", "1/8", "--bars"}, "--bars"},
      {"gridtune", {"0", "D", "160", examples + "tune.lat", "--walks"}, "--walks"},
  };
  for (const Case& c : cases) {
    const RunResult misplaced = RunAs(c.name, c.name, c.args);
    std::vector<std::string> after_dashes = c.args;
    after_dashes.insert(after_dashes.begin(), "--");
    // With -- in front the same words are arguments on purpose, so this run shows what the first
    // one must do. No status is fixed: a run may fail, if both fail alike.
    const RunResult meant = RunAs(c.name, c.name, after_dashes);
    EXPECT_EQ(misplaced.out, meant.out) << c.name;
    EXPECT_EQ(misplaced.status, meant.status) << c.name;
    // The warning comes first and is the whole difference; what the run itself reports must follow
    // unchanged.
    EXPECT_EQ(misplaced.err, c.name + ": " + c.misplaced +
                                 " comes after the arguments, where it is read as an argument: "
                                 "options go before the arguments\n" +
                                 meant.err)
        << c.name;
  }
}

// The tune writers and ringseq take no other option: what the others take is refused there.
TEST(StandardOptions, RingseqAndTheTuneWritersTakeNoOtherOption) {
  for (const char* name : {"ringseq", "symtune", "gridtune"}) {
    for (const char* option : {"--seed=1", "--count", "--sample=2"}) {
      // Five arguments follow the option, as many as symtune needs, the most of the three, so the
      // refusal is not for want of arguments.
      const RunResult refused = RunAs(name, name, {option, "2", "3", "0", "x", "y"});
      EXPECT_EQ(refused.err, std::string(name) + ": unknown option: " + option + "\n") << name;
      EXPECT_EQ(refused.status, 255) << name;
    }
  }
}

}  // namespace
