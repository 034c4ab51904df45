#include "tests/paths/reference_walks.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>
#include <vector>

#include "common/output.h"
#include "tests/paths/plain_paths.h"

namespace paths_testing {

plain_paths::Rule PlainRule(paths::StepRule rule) {
  switch (rule) {
    case paths::StepRule::kSquare:
      return plain_paths::kSquare;
    case paths::StepRule::kTriangular:
      return plain_paths::kTriangular;
    case paths::StepRule::kNonRetracing:
      return plain_paths::kNonRetracing;
  }
  return plain_paths::kSquare;
}

const char* ProgramOf(paths::StepRule rule) {
  switch (rule) {
    case paths::StepRule::kSquare:
      return "quadpath";
    case paths::StepRule::kTriangular:
      return "hexpath";
    case paths::StepRule::kNonRetracing:
      return "quadpath2";
  }
  return "?";
}

paths::Setting SetRun(const std::vector<int64_t>& numbers) {
  std::vector<std::string> texts;
  for (int64_t number : numbers) texts.push_back(std::to_string(number));
  std::vector<std::string_view> args(texts.begin(), texts.end());
  std::string ignored;
  common::Output out(&ignored);
  paths::Setting setting;
  EXPECT_TRUE(paths::SetArguments(args, setting, out));
  return setting;
}

std::map<std::pair<int32_t, int32_t>, std::string> ReferenceWalksByEnd(paths::StepRule rule,
                                                                       int32_t columns,
                                                                       int32_t rows, int32_t x,
                                                                       int32_t y, int32_t n) {
  std::map<std::pair<int32_t, int32_t>, std::string> found;
  auto search = plain_paths::SearchOf(
      PlainRule(rule), columns, rows, n, [&](const char* letters, int64_t column, int64_t row) {
        found[{static_cast<int32_t>(column), static_cast<int32_t>(row)}].append(letters).push_back(
            '\n');
      });
  search.From(x, y);
  return found;
}

mpz_class ReferenceCount(paths::StepRule rule, int32_t columns, int32_t rows, int32_t x, int32_t y,
                         int32_t a, int32_t b, int32_t n) {
  return plain_paths::PlainCount(PlainRule(rule), columns, rows, x, y, a, b, n);
}

}  // namespace paths_testing
