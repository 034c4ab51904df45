/*
 * Adapts the paths library to its tests by two routes. One turns numbers into argument words and
 * runs a whole program in memory, capturing its text and status; the other fills a setting
 * directly and hands it to the plain search or count. Results of the second route serve as the
 * expected values for the first.
 */
#include "tests/paths/reference_walks.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>
#include <vector>

#include "common/output.h"
#include "paths/plain.h"

namespace paths_testing {

const char* ProgramOf(paths::StepRule rule) {
  switch (rule) {
    case paths::StepRule::kSquare:
      return "quadpath";
    case paths::StepRule::kTriangular:
      return "hexpath";
    case paths::StepRule::kNonRetracing:
      return "quadpath2";
  }
  // Reached only by a value outside the enumerators, as each case above returns.
  return "?";
}

std::vector<std::string> Words(const std::vector<std::string>& options,
                               const std::vector<int64_t>& numbers) {
  std::vector<std::string> words = options;
  for (int64_t number : numbers) words.push_back(std::to_string(number));
  return words;
}

std::string Command(paths::StepRule rule, const std::vector<std::string>& words) {
  std::string command = ProgramOf(rule);
  for (const std::string& word : words) command += " " + word;
  return command;
}

paths::Setting SetRun(const std::vector<int64_t>& numbers) {
  std::vector<std::string> texts;
  for (int64_t number : numbers) texts.push_back(std::to_string(number));
  // The views point into the strings of texts, so they are taken once that vector has stopped
  // growing; a reallocation would leave them dangling.
  std::vector<std::string_view> args(texts.begin(), texts.end());
  paths::Setting setting;
  // A true result means a refused argument; the expectation records a failure but still lets the
  // setting be returned.
  EXPECT_FALSE(paths::SetArguments(args, setting, INT32_MAX));
  return setting;
}

RunInMemory RunProgram(paths::StepRule rule, const std::vector<std::string>& args,
                       const paths::Tuning& tuning) {
  // A copy, because argv needs writable characters and args is const.
  std::vector<std::string> texts = args;
  std::vector<char*> argv;
  for (std::string& text : texts) argv.push_back(text.data());
  RunInMemory run;
  common::Output out(&run.out);
  run.status =
      paths::RunCommandLine(rule, common::Arguments(argv.data(), argv.size()), out, tuning);
  out.Flush();
  return run;
}

namespace {

paths::Setting SettingOf(int32_t columns, int32_t rows, int32_t x, int32_t y, int32_t a, int32_t b,
                         int32_t n) {
  // The setting holds the last column and row, not their numbers: 3 columns give 2. Nothing is
  // range-checked here.
  return paths::Setting{columns - 1, rows - 1, paths::Point{x, y}, paths::Point{a, b}, n};
}

}  // namespace

std::map<std::pair<int32_t, int32_t>, std::string> ReferenceWalksByEnd(paths::StepRule rule,
                                                                       int32_t columns,
                                                                       int32_t rows, int32_t x,
                                                                       int32_t y, int32_t n) {
  std::map<std::pair<int32_t, int32_t>, std::string> found;
  paths::PlainSearch(rule, SettingOf(columns, rows, x, y, 0, 0, n),
                     [&](const char* letters, int32_t column, int32_t row) {
                       // The first walk to reach a point creates its entry, and later ones append
                       // in search order.
                       found[{column, row}].append(letters).push_back('\n');
                     });
  return found;
}

mpz_class ReferenceCount(paths::StepRule rule, int32_t columns, int32_t rows, int32_t x, int32_t y,
                         int32_t a, int32_t b, int32_t n) {
  return paths::PlainCount(rule, SettingOf(columns, rows, x, y, a, b, n));
}

}  // namespace paths_testing
