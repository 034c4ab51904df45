// The tunes gridtune writes, checked by the real ABC tools.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/gridtune/walk_line_cases.h"
#include "tests/support/abc.h"
#include "tests/support/run.h"

namespace {

using testing_support::Bin;
using testing_support::TempDir;

TEST(GridtuneAbc, ToolsAcceptTheExampleTuneAndPlayItsRhythm) {
  std::string missing = testing_support::AbcToolsMissing();
  if (!missing.empty()) GTEST_SKIP() << missing;
  std::string tune = testing_support::Run(
                         Bin("gridtune"),
                         {"0", "D", "160", std::string(TOOLKIT_SOURCE_DIR) + "/examples/tune.lat"})
                         .out;
  TempDir dir;
  std::string midi;
  EXPECT_EQ(testing_support::AbcToolComplaints(tune, dir.path(), "tune", &midi), "");

  // Without an L: line the unit is an eighth, so a length character k lasts k/2 beats.
  const double expected[] = {0.5, 1,   1,   0.5,                               // C1D2E2A1
                             1,   2,   1,   2,   1,                            // A2G4E2D4A2
                             1.5, 1.5, 1.5,                                    // D3F3F3
                             2};                                               // E4
  const int pitches[] = {61, 62, 64, 69, 69, 67, 64, 62, 69, 62, 66, 66, 64};  // in D major
  std::vector<testing_support::MidiNote> notes = testing_support::MidiNotes(midi);
  ASSERT_EQ(notes.size(), std::size(expected));
  for (size_t i = 0; i < notes.size(); ++i) {
    EXPECT_NEAR(notes[i].length, expected[i], 0.02) << "note " << i;
    EXPECT_EQ(notes[i].pitch, pitches[i]) << "note " << i;
  }
}

using testing_support::WrittenTune;

// gridtune with the options before the arguments.
std::string Gridtune(const std::vector<std::string>& options,
                     const std::vector<std::string>& args) {
  std::vector<std::string> all = options;
  all.insert(all.end(), args.begin(), args.end());
  return testing_support::Run(Bin("gridtune"), all).out;
}

// The worked example, every walk line the tests play, and the demo's walks: five of quadpath's
// corner-to-corner walks, picked by randpick and laid on a grid by walks-to-lattice.sh; written
// with the options.
std::vector<WrittenTune> Tunes(const std::vector<std::string>& options = {}) {
  TempDir dir;
  std::string lines = gridtune_cases::kGrid;
  for (const gridtune_cases::WalkLineCase& c : gridtune_cases::WalkLines()) {
    lines += c.walk_line + "\n";
  }
  std::string bin = TOOLKIT_BIN_DIR;
  std::string walks = dir.path() + "/walks.lat";
  testing_support::Shell(bin + "/quadpath 4 4 0 0 3 3 8 | " + bin + "/randpick 336 5 | " +
                         TOOLKIT_SOURCE_DIR + "/examples/walks-to-lattice.sh 2112 > " + walks);
  return {
      {"worked",
       Gridtune(options, {"0", "D", "160", std::string(TOOLKIT_SOURCE_DIR) + "/examples/tune.lat"}),
       160},
      {"lines", Gridtune(options, {"0", "D", "160", dir.Write("t.lat", lines)}), 160},
      {"walks", Gridtune(options, {"0", "C", "120", walks}), 120},
  };
}

// With --bars every tune is read whole by all four clients: no complaint about a bar or a
// length, every note played; with --bars-per-line and another meter too.
TEST(GridtuneAbc, WithBarsEveryClientReadsEveryTuneWhole) {
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"--bars"}, std::vector<std::string>{"--bars", "--bars-per-line=4"},
        std::vector<std::string>{"--bars", "--meter=6/8", "--bars-per-line=2"}}) {
    TempDir dir;
    std::string missing;
    EXPECT_EQ(testing_support::AllClientsComplaints(Tunes(options), dir.path(), &missing), "")
        << options.back();
    if (!missing.empty()) GTEST_SKIP() << missing;
  }
}

// ABC resets an accidental at a bar line, not at a line end: without bars the F that opens the
// second line still sounds sharp; with them, every F of the grid is F natural.
TEST(GridtuneAbc, WithBarsAccidentalsHoldToTheirBarLine) {
  std::string missing = testing_support::AbcToolsMissing();
  if (!missing.empty()) GTEST_SKIP() << missing;
  TempDir dir;
  std::string file = dir.Write("acc.lat", "2 1\n^F F\n0 0 r 2 1 z2\n1 0 r 2 1 z2\n");
  struct Case {
    std::vector<std::string> options;
    std::vector<int> pitches;
  };
  const Case cases[] = {
      {{}, {66, 66, 66, 66}},
      {{"--bars"}, {66, 65, 65, 66}},
  };
  for (const Case& c : cases) {
    std::string tune = Gridtune(c.options, {"0", "C", "120", file});
    std::string midi;
    EXPECT_EQ(testing_support::AbcToolComplaints(tune, dir.path(), "acc", &midi), "");
    std::vector<int> pitches;
    for (const testing_support::MidiNote& note : testing_support::MidiNotes(midi)) {
      pitches.push_back(note.pitch);
    }
    EXPECT_EQ(pitches, c.pitches) << tune;
  }
}

TEST(GridtuneAbc, EveryTunePlaysWholeInAbc2midi) {
  std::string missing = testing_support::AbcToolsMissing();
  if (!missing.empty()) GTEST_SKIP() << missing;
  TempDir dir;
  EXPECT_EQ(testing_support::NotesLostByAbc2midi(Tunes(), dir.path()), "");
}

TEST(GridtuneAbc, AbcjsReadsEveryTuneWhole) {
  std::string missing = testing_support::AbcjsMissing();
  if (!missing.empty()) GTEST_SKIP() << missing;
  TempDir dir;
  EXPECT_EQ(testing_support::AbcjsComplaints(Tunes(), dir.path()), "");
}

}  // namespace
