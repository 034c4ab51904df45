// The bounds of the hostile tests: every run gets 256 MiB of address space and 20 s.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "tests/support/run.h"

namespace hostile_testing {

constexpr size_t kMemoryLimit = size_t{256} << 20;

// Runs a built program, invoked under its own name, within the bounds.
inline testing_support::RunResult RunBounded(const std::string& program,
                                             const std::vector<std::string>& args,
                                             testing_support::RunOptions options = {}) {
  options.argv0 = program;
  options.memory_limit = kMemoryLimit;
  options.timeout_seconds = 20;
  return testing_support::Run(testing_support::Bin(program), args, options);
}

// Refused options: each list, put before a program's arguments, must end the run with one line
// on standard error, the usage text and the usage status, whatever follows it.
inline const std::vector<std::vector<std::string>> kRefusedOptions = {
    {"--sample=99999999999999999999"},
    {"--seed=-1"},
    {"--sample=-1"},
    {"--sample="},
    {"--sample"},
    {"--seed=18446744073709551616"},
    {"--count", "--sample=1"},
    {"--sample=2", "--count"},
    {"--count=1"},
    {"---count"},
    {"--sample=1e3"},
    {"--Count"},
    {"--sample=5", "--bogus"},
    {"--series", "--sample=1"},
    {"--part=1/2", "--series"},
    {"--series", "--rank"},
    {"--rank", "--count"},
    {"--from=0", "--rank"},
    {"--series=3"},
    {"--rank=1"},
};

inline std::string Described(const std::string& program, const std::vector<std::string>& args) {
  std::string what = program;
  for (const std::string& arg : args) what += " " + arg;
  return what;
}

inline size_t Lines(const std::string& text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Runs program with each of kRefusedOptions before arguments and checks that it is refused.
inline void ExpectOptionsRefused(const std::string& program,
                                 const std::vector<std::string>& arguments) {
  const std::string usage = RunBounded(program, {}).out;
  for (std::vector<std::string> args : kRefusedOptions) {
    args.insert(args.end(), arguments.begin(), arguments.end());
    const testing_support::RunResult result = RunBounded(program, args);
    EXPECT_EQ(result.status, 255) << Described(program, args);
    EXPECT_EQ(result.out, usage) << Described(program, args);
    EXPECT_EQ(Lines(result.err), 1u) << Described(program, args);
    EXPECT_EQ(result.err.rfind(program + ": ", 0), 0u) << Described(program, args);
  }
}

}  // namespace hostile_testing
