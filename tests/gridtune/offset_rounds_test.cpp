// gridtune's rounds played by offsets from their start: the same notes as the walk stepped one
// place at a time, on grids narrower and wider than a walk's reach.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "common/input.h"
#include "common/output.h"
#include "common/tune_line.h"
#include "gridtune/gridtune.h"

namespace {

using gridtune::Grid;
using gridtune::OffsetRounds;
using gridtune::WalkLine;

// The name that says where it is: "a0b1" is column 0, row 1.
std::string Name(int64_t column, int64_t row) {
  std::string name = "a";
  name.append(std::to_string(column)).append("b").append(std::to_string(row));
  return name;
}

Grid NamedGrid(int32_t columns, int32_t rows) {
  std::string text;
  for (int32_t row = 0; row < rows; ++row) {
    // Names go in row by row, columns running fastest, so on a grid 3 wide a1b1 is the fifth
    // token, at index 4.
    for (int32_t column = 0; column < columns; ++column) text.append(Name(column, row)) += ' ';
  }
  common::Input in(text);
  Grid grid;
  grid.columns = columns;
  grid.rows = rows;
  // Each call stores a token in grid.notes, so the body is empty. The text has no size line, which
  // is why columns and rows are set by hand.
  while (in.ReadToken(grid.notes)) {
  }
  return grid;
}

// The tune line stepped one place at a time.
std::string Stepped(const WalkLine& line, const Grid& grid) {
  // C++'s % keeps the sign of the value, so count is added before a second %: -65 on 2 columns
  // gives -1, then 1.
  auto wrap = [](int64_t value, int64_t count) { return (value % count + count) % count; };
  int64_t column = wrap(line.column, grid.columns);
  int64_t row = wrap(line.row, grid.rows);
  std::string tune = Name(column, row);
  tune += line.rhythm[0];
  for (int32_t repeat = 0; repeat < line.repeats; ++repeat) {
    for (size_t p = 0; p < line.walk.size(); ++p) {
      char letter = line.walk[p];
      // The letters v and e appear in both a column and a row test, so they move diagonally. A
      // letter in no test, such as x, stays in place but still sounds a note.
      if (letter == 'r' || letter == 'v') column = wrap(column + 1, grid.columns);
      if (letter == 'l' || letter == 'e') column = wrap(column - 1, grid.columns);
      if (letter == 'u' || letter == 'v') row = wrap(row + 1, grid.rows);
      if (letter == 'd' || letter == 'e') row = wrap(row - 1, grid.rows);
      // The opening note took rhythm[0], so step p takes the character after it. The rhythm starts
      // over with each repeat while the position carries on: with "12/" and walk "r", every step's
      // note gets 2.
      tune.append(Name(column, row)) += line.rhythm[(p + 1) % line.rhythm.size()];
    }
  }
  tune.append(line.rest) += '\n';
  return tune;
}

std::string Played(const WalkLine& line, const Grid& grid, OffsetRounds& rounds) {
  std::string text;
  {
    common::Output out(&text);
    {
      common::TuneLineWriter writer(grid.notes, grid.notes.size(), out);
      gridtune::PlayWalk(line, grid, writer, &rounds);
      EXPECT_TRUE(writer.OK());
    }
    out.Flush();
  }
  return text;
}

TEST(OffsetRounds, PlaysWhatTheWalkSteppedOneByOnePlays) {
  struct Shape {
    int32_t columns, rows;
  };
  // A run of 64 steps from column 0 just reaches the last of 65 columns, but goes round 2 columns
  // 32 times.
  const Shape shapes[] = {{1, 1}, {2, 3}, {5, 1}, {1, 5}, {70, 2}, {2, 70}, {65, 65}};
  // Every step letter, one that does not move, walks that go a whole walk's reach one way.
  const std::string walks[] = {"r",
                               "rludvexrrd",
                               std::string(64, 'r'),
                               std::string(64, 'e'),
                               std::string(32, 'u') + std::string(32, 'l'),
                               "vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvd"};
  const int32_t starts[] = {0, 1, -1, 64, -65, 2147483647, -2147483647 - 1};
  for (const Shape& shape : shapes) {
    Grid grid = NamedGrid(shape.columns, shape.rows);
    ASSERT_TRUE(OffsetRounds::Fits(grid));
    // One object serves every walk and start on this grid, so anything a line left behind in it
    // would show in a later comparison.
    OffsetRounds rounds(grid);
    EXPECT_TRUE(rounds.OK());
    for (const std::string& walk : walks) {
      for (int32_t start : starts) {
        for (int32_t repeats : {0, 1, 3}) {
          // ~start is -start - 1, so the row differs from the column and even the extreme starts
          // cannot overflow.
          WalkLine line{start, ~start, walk, "12/", repeats, "z4"};
          std::string what = std::to_string(shape.columns) + " x " + std::to_string(shape.rows) +
                             ": " + walk + " from " + std::to_string(start);
          EXPECT_EQ(Played(line, grid, rounds), Stepped(line, grid)) << what;
          EXPECT_TRUE(rounds.OK()) << what;
        }
      }
    }
  }
}

TEST(OffsetRounds, FitOnlyGridsWhoseTablesStaySmall) {
  for (auto [columns, rows, fits] :
       {std::tuple{OffsetRounds::kMostSide, 1, true}, std::tuple{1, OffsetRounds::kMostSide, true},
        std::tuple{OffsetRounds::kMostSide + 1, 1, false},
        std::tuple{1, OffsetRounds::kMostSide + 1, false}}) {
    // The notes stay empty: the expected answers depend on the sides alone.
    Grid grid;
    grid.columns = columns;
    grid.rows = rows;
    EXPECT_EQ(OffsetRounds::Fits(grid), fits) << columns << " x " << rows;
  }
}

}  // namespace
