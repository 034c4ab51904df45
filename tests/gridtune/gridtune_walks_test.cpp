// gridtune --walks: walk strings on standard input, one a line, over a lattice file that holds the
// grid alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/gridtune/walk_line_cases.h"
#include "tests/support/abc.h"
#include "tests/support/run.h"

namespace {

using testing_support::Bin;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::TempDir;

using gridtune_cases::kHeader;

// Builds the command line in the order options, the three fixed arguments 0, D and 160, then the
// grid file; walks becomes the program's standard input. The refusal test below cannot use it for
// its last check, where standard input must be the grid itself.
RunResult RunWalks(const std::vector<std::string>& options, const std::string& grid_file,
                   const std::string& walks) {
  std::vector<std::string> args = options;
  for (const char* arg : {"0", "D", "160"}) args.push_back(arg);
  args.push_back(grid_file);
  RunOptions run;
  run.argv0 = "gridtune";
  run.input = walks;
  return testing_support::Run(Bin("gridtune"), args, run);
}

// The tune line of a walk by the rules, one step at a time, on the 3 x 2 grid of the cases:
// the rhythm character of step p is (p + 1) mod the rhythm's length, in every round.
std::string PlainTuneLine(int column, int row, const std::string& walk, const std::string& rhythm,
                          int repeats, const std::string& rest) {
  // Rows first, then columns, so C is column 0, row 0 and A is column 2, row 1. Column and row
  // must already lie on the grid, and rhythm must hold at least one character, since its length is
  // a divisor below.
  const std::string names[2][3] = {{"C", "D", "E"}, {"F", "G", "A"}};
  std::string tune = names[row][column] + rhythm[0];
  // Column and row carry over from round to round while the rhythm starts again at index 1. From
  // 2,1 with walk l, rhythm 21 and two repeats: A2 for the start, then column (2 + 2) % 3 = 1
  // gives G1, then column 0 gives F1. With no repeats the start note stands alone.
  for (int round = 0; round < repeats; ++round) {
    for (size_t p = 0; p < walk.size(); ++p) {
      const char step = walk[p];
      if (step == 'r' || step == 'v') column = (column + 1) % 3;
      // Adding 2 modulo 3 goes one column left without a negative remainder: from column 0 it
      // reaches 2.
      if (step == 'l' || step == 'e') column = (column + 2) % 3;
      // With only two rows, up and down both lead to the other one. The diagonals v and e change
      // the column above and the row here.
      if (step == 'u' || step == 'v' || step == 'd' || step == 'e') row = 1 - row;
      tune += names[row][column] + rhythm[(p + 1) % rhythm.size()];
    }
  }
  return tune + rest + "\n";
}

TEST(GridtuneWalks, EachWalkOfStandardInputIsATuneLine) {
  // Since 7 leaves 1 modulo 6, this repeats rulvde 25 times, using every kind of step. The 150
  // steps fill two parts of 64 and 22 steps of a third; as 64 is no multiple of 3, a rhythm of 123
  // that started again with a part would show.
  const std::string long_walk = [] {
    std::string walk;
    for (int i = 0; i < 150; ++i) walk += "rulvde"[i * 7 % 6];
    return walk;
  }();
  struct Case {
    std::vector<std::string> options;
    std::string walks;
    std::string tune_lines;
  };
  // The first case shows the defaults: start 0,0, rhythm 1, one round and the rest z. A start off
  // the grid wraps, so -1,5 becomes column 2, row 1, the A. The string with a zero byte is given
  // its length, 6, because the literal would otherwise end at that byte.
  const Case cases[] = {
      {{"--walks"}, "ru\nrr\n", "C1D1G1z\nC1D1E1z\n"},
      {{"--walks", "--start=2,1", "--rhythm=21", "--repeats=2", "--rest=z2"}, "l\n", "A2G1F1z2\n"},
      // Around the grid from outside it, and a walk of no steps: the start alone.
      {{"--walks", "--start=-1,5"}, "r\n\n", "A1F1z\nA1z\n"},
      // White space at either end and any line end; a zero byte ends the walk.
      {{"--walks"}, " ru \r\nrr\rr", "C1D1G1z\nC1D1E1z\nC1D1z\n"},
      {{"--walks"}, std::string("ru\0rr\n", 6), "C1D1G1z\n"},
      {{"--walks", "--repeats=0"}, "ru\n", "C1z\n"},
      // Longer than the 64 steps of a walk line: whole, the rhythm going on across its parts.
      {{"--walks", "--rhythm=123", "--repeats=3", "--rest=|"},
       long_walk + "\n",
       PlainTuneLine(0, 0, long_walk, "123", 3, "|")},
      {{"--walks", "--rhythm=12"},
       std::string(200, 'r') + "\n",
       PlainTuneLine(0, 0, std::string(200, 'r'), "12", 1, "z")},
  };
  TempDir dir;
  const std::string grid = dir.Write("grid.lat", gridtune_cases::kGrid);
  for (const Case& c : cases) {
    RunResult result = RunWalks(c.options, grid, c.walks);
    EXPECT_EQ(result.out, kHeader + c.tune_lines) << testing::PrintToString(c.options);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
  }
  // With --bars the same notes, barred.
  RunResult result = RunWalks({"--walks", "--bars", "--rhythm=2"}, grid, "rrrr\nrrr\n");
  // Each measure holds 8 units, and the second line goes on in the measure the first left open:
  // D2z1 and C2D2 make 7, so the next E2 is split into E1 tied over the bar to E1. The last
  // measure then has 1 + 2 + 1 = 4 units and z4 fills it.
  EXPECT_EQ(result.out.substr(std::string(kHeader).size()), "C2D2E2C2|D2z1\nC2D2E1-|E1C2z1z4|]\n");
  EXPECT_EQ(result.status, 0);
}

TEST(GridtuneWalks, PathProgramsPipeStraightIn) {
  const std::string bin = TOOLKIT_BIN_DIR;
  TempDir dir;
  const std::string grid = dir.Write("grid.lat", "4 4\nC D E F\nG A B c\nd e f g\na b c' d'\n");
  // Five of the 336 walks, and walks of 127 steps, longer than a walk line takes.
  RunResult result = testing_support::Shell(bin + "/quadpath 4 4 0 0 3 3 8 | " + bin +
                                            "/randpick --seed=7 336 5 | " + bin +
                                            "/gridtune --walks 0 C 120 " + grid);
  // Six header lines and one tune line for each of the five walks picked.
  EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 6 + 5);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
  result = testing_support::Shell(bin + "/quadpath 2 2 0 0 1 0 127 | head -n 3 | " + bin +
                                  "/gridtune --walks --rest=z4 0 C 120 " + grid);
  // The header has to go before the count of 1s below, since its own numbers contain that digit.
  // The 10 is the length of the text searched for, line end included.
  const std::string body = result.out.substr(result.out.find("program 0\n") + 10);
  EXPECT_EQ(std::count(body.begin(), body.end(), '\n'), 3);
  // A walk of 127 steps plays 128 notes with its start, each of length 1 by the default rhythm.
  // The rest z4 adds no 1 to the count.
  EXPECT_EQ(std::count(body.begin(), body.end(), '1'), 3 * 128) << body;
  EXPECT_EQ(result.status, 0);
}

TEST(GridtuneWalks, RefusesWhatItCannotPlay) {
  TempDir dir;
  const std::string grid = dir.Write("grid.lat", gridtune_cases::kGrid);
  struct Case {
    std::vector<std::string> options;
    std::string err;  // after "gridtune: "
    int status;
  };
  // Malformed or misplaced options end with status 255; a rhythm or rest that is well formed but
  // cannot be barred ends with 1.
  const Case cases[] = {
      {{"--rhythm=2"}, "--rhythm is given without --walks", 255},
      {{"--start=1,1"}, "--start is given without --walks", 255},
      {{"--walks", "--start=1"}, "--start takes C,R, a column and a row: --start=1", 255},
      {{"--walks", "--start=1,x"}, "--start takes C,R, a column and a row: --start=1,x", 255},
      {{"--walks", "--repeats=-1"},
       "--repeats takes a whole number from 0 to 2147483647: --repeats=-1",
       255},
      {{"--walks", "--rest="},
       "--rest takes one or more characters without white space: --rest=",
       255},
      {{"--walks", "--rhythm=1 2"},
       "--rhythm takes one or more characters without white space: --rhythm=1 2",
       255},
      {{"--walks", "--bars", "--rhythm=12x"},
       "with --bars, the rhythm character x is no length (1 to 9, or /)",
       1},
      {{"--walks", "--bars", "--rest=y"},
       "with --bars, the rest y is no rest (z or x and a length) and no |",
       1},
  };
  for (const Case& c : cases) {
    RunResult result = RunWalks(c.options, grid, "ru\n");
    // Only the first line of the message is compared, so more text may follow it. Without a line
    // end the substring is empty and the check fails.
    EXPECT_EQ(result.err.substr(0, result.err.find('\n') + 1), "gridtune: " + c.err + "\n")
        << testing::PrintToString(c.options);
    EXPECT_EQ(result.out.find("X: 1"), std::string::npos);
    EXPECT_EQ(result.status, c.status);
  }
  // The walks and the grid cannot both come on standard input.
  RunOptions run;
  // The grid file is itself standard input here and is also named as /dev/stdin, so one stream
  // would have to supply both grid and walks.
  run.input_file = grid;
  run.argv0 = "gridtune";
  RunResult result =
      testing_support::Run(Bin("gridtune"), {"--walks", "0", "D", "160", "/dev/stdin"}, run);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "gridtune: with --walks the walks come on standard input: file.lat must be another "
            "file\n");
  EXPECT_EQ(result.status, 1);
}

TEST(GridtuneWalks, SaysWhenTheFileHoldsWalkLinesOrANameCannotBeBarred) {
  TempDir dir;
  const std::string file =
      dir.Write("t.lat", std::string(gridtune_cases::kGrid) + "\n0 0 r 1 1 z\n");
  RunResult result = RunWalks({"--walks"}, file, "u\n");
  // Only the walk u from standard input sounds, C to F. The walk line in the file brings a message
  // with its line number, yet the status stays 0.
  EXPECT_EQ(result.out, kHeader + std::string("C1F1z\n"));
  EXPECT_EQ(result.err, "gridtune: " + file +
                            ":5: with --walks the walks come on standard input: the walk lines of "
                            "the file are not played\n");
  EXPECT_EQ(result.status, 0);

  const std::string chords = dir.Write("c.lat", "2 1\nC [CE]\n");
  result = RunWalks({"--walks", "--bars"}, chords, "\nr\n");
  // The empty first walk plays the start C1 and its rest z1, and z6 fills the measure of 8. The
  // second walk steps onto the chord and is skipped whole, so none of its notes appear; the tune
  // is still finished, but the status is 1.
  EXPECT_EQ(result.out.substr(std::string(kHeader).size()), "C1z1z6|]\n");
  EXPECT_EQ(result.err,
            "gridtune: standard input:2: walk line skipped: with --bars, the note name [CE] is "
            "not a single note or a rest\n");
  EXPECT_EQ(result.status, 1);
}

// The walks of a pipeline, long ones too, sound in every client as written.
TEST(GridtuneWalks, EveryClientPlaysTheWalksOfAPipeline) {
  const std::string bin = TOOLKIT_BIN_DIR;
  TempDir dir;
  const std::string grid = dir.Write("grid.lat", "4 4\nC D E F\nG A B c\nd e f g\na b c' d'\n");
  std::vector<testing_support::WrittenTune> tunes;
  // Walks of 100 steps exceed the 64 of a walk line, and are tried both without bars and with
  // them.
  for (const std::string options : {"--rhythm=2112", "--bars --rhythm=2112 --bars-per-line=4"}) {
    tunes.push_back({options,
                     testing_support::Shell(bin + "/quadpath 6 6 0 0 5 5 100 | head -n 4 | " + bin +
                                            "/gridtune --walks " + options + " 0 C 120 " + grid)
                         .out,
                     120});
  }
  std::string missing;
  EXPECT_EQ(testing_support::AllClientsComplaints(tunes, dir.path(), &missing), "");
  // The skip comes after the check, so a complaint still fails the test when a tool is missing.
  if (!missing.empty()) GTEST_SKIP() << missing;
}

}  // namespace
