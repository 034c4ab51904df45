// The bounds of the hostile tests: every run gets 256 MiB of address space and 20 s.
#pragma once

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

}  // namespace hostile_testing
