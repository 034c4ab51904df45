// The enumerator's tables: the lens of cells a walk can pass through, the reach table without
// retracing, and the endings cache, each against what it promises.
#include "paths/rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/output.h"
#include "paths/endings.h"
#include "paths/paths.h"
#include "tests/paths/reference_walks.h"

namespace {

using paths::Lens;
using paths::Metric;
using paths::Point;

// On small lattices, every point and level against the two distances, and the cells numbered
// once each from 0.
TEST(Lens, HoldsExactlyThePointsWithinBothDistances) {
  const std::vector<std::vector<int64_t>> cases = {
      {5, 4, 0, 0, 4, 3, 7}, {5, 4, 2, 1, 2, 1, 6}, {1, 6, 0, 0, 0, 5, 9}, {7, 7, 6, 0, 0, 6, 8},
      {3, 3, 0, 0, 2, 2, 3}, {4, 4, 1, 2, 3, 0, 0}, {6, 2, 5, 1, 0, 0, 5}, {3, 5, 1, 4, 2, 0, 12},
  };
  for (Metric metric : {Metric::kSquare, Metric::kTriangular}) {
    for (const auto& numbers : cases) {
      const paths::Setting setting = paths_testing::SetRun(numbers);
      const Point start = setting.start;
      Lens lens;
      lens.Build(metric, setting);
      ASSERT_TRUE(lens.OK());
      std::vector<int> seen(lens.Size());
      for (int32_t left = -1; left <= paths::walklen + 1; ++left) {
        for (int32_t row = -1; row <= paths::nr + 1; ++row) {
          for (int32_t column = -1; column <= paths::nc + 1; ++column) {
            const bool inside = left >= 0 && left <= paths::walklen && column >= 0 &&
                                column <= paths::nc && row >= 0 && row <= paths::nr &&
                                paths::Distance(metric, start.column, start.row, column, row) <=
                                    paths::walklen - left &&
                                paths::Distance(metric, column, row, paths::a, paths::b) <= left;
            const size_t cell = lens.Index(column, row, left);
            ASSERT_EQ(cell != Lens::kOutside, inside)
                << numbers[0] << " " << numbers[1] << " at " << column << "," << row << " with "
                << left << " left";
            if (inside) ++seen.at(cell);
          }
        }
      }
      for (int count : seen) EXPECT_EQ(count, 1);
    }
  }
}

// Only what a walk of the length can pass through is built, whatever the lattice.
TEST(NonRetracingReach, CoversOnlyTheCellsOfTheWalks) {
  struct Case {
    std::vector<int64_t> numbers;
    size_t cells;
  };
  const Case cases[] = {
      // A straight walk: one cell per level.
      {{1000, 1000, 0, 0, 128, 0, 128}, 129},
      // Shortest walks along a diagonal: the points of each anti-diagonal inside the box.
      {{1000, 1000, 0, 0, 64, 64, 128}, 4225},
      {{2147483647, 2147483647, 2147483646, 2147483646, 2147483646, 2147483518, 128}, 129},
  };
  for (const Case& c : cases) {
    paths::NonRetracingRule rule(paths_testing::SetRun(c.numbers));
    EXPECT_EQ(rule.reach().Cells(), c.cells);
    EXPECT_TRUE(rule.reach().OK());
  }
  // From the centre back to itself, near all four edges.
  paths::NonRetracingRule rule(paths_testing::SetRun({9, 9, 4, 4, 4, 4, 16}));
  EXPECT_TRUE(rule.reach().OK());
  EXPECT_TRUE(rule.Reaches(4, 5, 2, 15));   // one step up, arrived by u
  EXPECT_FALSE(rule.Reaches(4, 5, 2, 14));  // the wrong parity
}

// The cache's check sees an ending that does not end at the target, or leaves the lattice.
TEST(EndingCache, OKRejectsAnEndingThatMisses) {
  const paths::Setting setting = paths_testing::SetRun({3, 3, 0, 0, 2, 2, 4});
  const std::string endings[] = {"uu", "ul", "ru"};  // ends on the target, misses, leaves
  const bool holds[] = {true, false, false};
  for (size_t i = 0; i < 3; ++i) {
    paths::EndingCache cache;
    cache.Reset(2, 1, setting);
    EXPECT_TRUE(cache.OK());
    paths::EndingCache::Entry* entry = cache.Find(2, 0, 0);  // two steps below the target
    ASSERT_NE(entry, nullptr);
    cache.Open(*entry);
    EXPECT_FALSE(cache.OK());  // left open
    cache.Record(endings[i].data());
    cache.Close(*entry);
    EXPECT_EQ(cache.OK(), holds[i]) << endings[i];
    EXPECT_EQ(cache.Endings(*entry).size(), 1u);
  }
  EXPECT_EQ(paths::EndingCache().OK(), true);
}

}  // namespace
