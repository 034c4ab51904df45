// The enumerator against the plain search, with every choice of its mechanisms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "paths/paths.h"
#include "tests/paths/reference_walks.h"

namespace {

using paths::StepRule;

constexpr int32_t kMax = 2147483647;

// Each way to run the enumeration: all its mechanisms, each one off, and none, when it is the
// plain walk.
std::vector<std::pair<std::string, paths::Tuning>> MechanismChoices() {
  paths::Tuning all;
  paths::Tuning no_reach;
  no_reach.reach = false;
  paths::Tuning no_endings;
  no_endings.endings = false;
  paths::Tuning exact_copies;
  exact_copies.piece_copies = false;
  paths::Tuning none;
  none.reach = none.endings = none.piece_copies = false;
  return {{"all mechanisms", all},
          {"no reach", no_reach},
          {"no endings", no_endings},
          {"exact copies", exact_copies},
          {"no mechanism", none}};
}

// What the program prints for nc nr x y a b n, with the given mechanisms.
std::string Printed(StepRule rule, const std::vector<int64_t>& numbers,
                    const paths::Tuning& tuning = {}) {
  std::vector<std::string> args;
  for (int64_t number : numbers) args.push_back(std::to_string(number));
  const paths_testing::RunInMemory run = paths_testing::RunProgram(rule, args, tuning);
  EXPECT_EQ(run.status, 0);
  return run.out;
}

size_t LineCount(const std::string& text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

constexpr StepRule kRules[] = {StepRule::kSquare, StepRule::kTriangular, StepRule::kNonRetracing};

// Compares, for one start and length, every target in the box [low, high] with the plain search.
// Returns false after a mismatch, which is reported with the command line that shows it.
bool MatchesReference(StepRule rule, int32_t columns, int32_t rows, int32_t x, int32_t y, int32_t n,
                      int64_t low_column, int64_t high_column, int64_t low_row, int64_t high_row) {
  auto expected = paths_testing::ReferenceWalksByEnd(rule, columns, rows, x, y, n);
  for (int64_t target_column = std::max<int64_t>(low_column, 0);
       target_column <= std::min<int64_t>(high_column, int64_t{columns} - 1); ++target_column) {
    for (int64_t target_row = std::max<int64_t>(low_row, 0);
         target_row <= std::min<int64_t>(high_row, int64_t{rows} - 1); ++target_row) {
      std::vector<int64_t> args = {columns, rows, x, y, target_column, target_row, n};
      auto found =
          expected.find({static_cast<int32_t>(target_column), static_cast<int32_t>(target_row)});
      const std::string& want = found == expected.end() ? std::string() : found->second;
      std::string command = std::string(paths_testing::ProgramOf(rule));
      for (int64_t arg : args) command.append(" ").append(std::to_string(arg));
      for (const auto& [name, tuning] : MechanismChoices()) {
        // Without reach nothing is pruned, and a run grows as the plain search does, as 4^n or
        // 6^n: the longer walks are left to the runs that prune.
        if (!tuning.reach && std::pow(rule == StepRule::kTriangular ? 6 : 4, n) > 1e5) continue;
        const std::string printed = Printed(rule, args, tuning);
        if (printed != want) {
          ADD_FAILURE() << command << " (" << name << "): " << LineCount(printed) << " lines, want "
                        << LineCount(want);
          return false;
        }
      }
    }
  }
  return true;
}

struct Lattice {
  int32_t columns;
  int32_t rows;
  int32_t longest;  // the longest walk tried; the plain search grows exponentially with it
};

// Every start, every target and every length up to the longest: single points, single rows
// and columns, the 2 by 2 lattice where every point is a corner, and lattices whose edges and
// corners are all within reach of one another.
TEST(Enumerator, PrintsWhatThePlainSearchPrintsOnSmallLattices) {
  const Lattice lattices[] = {{1, 1, 10}, {1, 2, 10}, {2, 1, 10}, {1, 5, 10}, {5, 1, 10},
                              {2, 2, 10}, {2, 3, 10}, {3, 2, 10}, {3, 3, 9},  {2, 5, 9},
                              {5, 2, 9},  {3, 4, 8},  {4, 3, 8},  {4, 4, 8}};
  for (StepRule rule : kRules) {
    for (const Lattice& lattice : lattices) {
      for (int32_t x = 0; x < lattice.columns; ++x) {
        for (int32_t y = 0; y < lattice.rows; ++y) {
          for (int32_t n = 0; n <= lattice.longest; ++n) {
            if (!MatchesReference(rule, lattice.columns, lattice.rows, x, y, n, 0, kMax, 0, kMax))
              return;
          }
        }
      }
    }
  }
}

// On the largest lattice, near each corner and edge and far from all of them; coordinates near
// 2^31 - 1 must not overflow. Targets: every point within n in each coordinate.
TEST(Enumerator, PrintsWhatThePlainSearchPrintsOnTheLargestLattice) {
  const int32_t starts[][2] = {{0, 0},       {kMax - 1, kMax - 1}, {0, kMax - 1}, {kMax - 1, 0},
                               {1, 2},       {kMax - 2, 1},        {0, 1000},     {1000, kMax - 1},
                               {1000, 1000}, {kMax / 2, kMax / 3}};
  for (StepRule rule : kRules) {
    for (const auto& start : starts) {
      for (int32_t n = 0; n <= 7; ++n) {
        if (!MatchesReference(rule, kMax, kMax, start[0], start[1], n, int64_t{start[0]} - n,
                              int64_t{start[0]} + n, int64_t{start[1]} - n, int64_t{start[1]} + n))
          return;
      }
    }
  }
  // A long thin lattice, so that walks run into both ends and the sides together.
  for (StepRule rule : kRules) {
    for (int32_t x = 0; x < 12; ++x) {
      for (int32_t y = 0; y < 2; ++y) {
        if (!MatchesReference(rule, 12, 2, x, y, 9, 0, kMax, 0, kMax)) return;
      }
    }
  }
}

struct LongerCase {
  int32_t columns;
  int32_t rows;
  int32_t n;  // for the triangular rule, with the most walks, two steps less
  std::vector<std::pair<int32_t, int32_t>> starts;
};

// Walks well beyond the replayed endings, so that most lines are replayed, from corners, edges
// and inner points.
TEST(Enumerator, PrintsWhatThePlainSearchPrintsForLongerWalks) {
  const LongerCase cases[] = {
      {2, 2, 14, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
      {1, 6, 13, {{0, 0}, {0, 2}, {0, 5}}},
      {2, 6, 11, {{0, 0}, {1, 2}}},
      {6, 2, 11, {{5, 1}, {2, 0}}},
      {3, 3, 11, {{0, 0}, {1, 1}, {2, 1}}},
      {4, 4, 10, {{0, 0}, {1, 0}, {2, 1}}},
      {kMax, kMax, 9, {{0, 0}, {1000, 1000}, {kMax - 1, 3}}},
  };
  for (StepRule rule : kRules) {
    for (const LongerCase& c : cases) {
      int32_t n = c.n - (rule == StepRule::kTriangular ? 2 : 0);
      for (auto [x, y] : c.starts) {
        if (!MatchesReference(rule, c.columns, c.rows, x, y, n, int64_t{x} - n, int64_t{x} + n,
                              int64_t{y} - n, int64_t{y} + n))
          return;
      }
    }
  }
}

bool Retraces(std::string_view walk) {
  for (size_t i = 1; i < walk.size(); ++i) {
    std::string_view pair = walk.substr(i - 1, 2);
    if (pair == "rl" || pair == "lr" || pair == "ud" || pair == "du") return true;
  }
  return false;
}

std::string WithoutRetracingLines(const std::string& lines) {
  std::string kept;
  size_t begin = 0;
  while (begin < lines.size()) {
    size_t end = lines.find('\n', begin);
    std::string_view walk(lines.data() + begin, end - begin);
    if (!Retraces(walk)) kept.append(walk).push_back('\n');
    begin = end + 1;
  }
  return kept;
}

TEST(Enumerator, NonRetracingPrintsTheSquareWalksWithoutAStepBack) {
  const Lattice lattices[] = {{2, 2, 10}, {3, 3, 10}, {4, 4, 10}, {6, 2, 10}};
  for (const Lattice& lattice : lattices) {
    for (int32_t a = 0; a < lattice.columns; ++a) {
      for (int32_t b = 0; b < lattice.rows; ++b) {
        for (int32_t n = 0; n <= lattice.longest; ++n) {
          std::vector<int64_t> args = {lattice.columns, lattice.rows, 0, 0, a, b, n};
          std::string square = Printed(StepRule::kSquare, args);
          std::string non_retracing = Printed(StepRule::kNonRetracing, args);
          ASSERT_EQ(non_retracing, WithoutRetracingLines(square))
              << lattice.columns << " " << lattice.rows << " 0 0 " << a << " " << b << " " << n;
        }
      }
    }
  }
}

}  // namespace
