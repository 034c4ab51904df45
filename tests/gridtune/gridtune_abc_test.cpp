// The tunes gridtune writes, checked by the real ABC tools.
#include <gtest/gtest.h>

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

// The worked example, every walk line the tests play, and the demo's walks: five of quadpath's
// corner-to-corner walks, picked by randpick and laid on a grid by walks-to-lattice.sh.
std::vector<WrittenTune> Tunes() {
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
       testing_support::Run(
           Bin("gridtune"),
           {"0", "D", "160", std::string(TOOLKIT_SOURCE_DIR) + "/examples/tune.lat"})
           .out,
       160},
      {"lines",
       testing_support::Run(Bin("gridtune"), {"0", "D", "160", dir.Write("t.lat", lines)}).out,
       160},
      {"walks", testing_support::Run(Bin("gridtune"), {"0", "C", "120", walks}).out, 120},
  };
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
