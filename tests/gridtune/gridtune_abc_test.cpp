// The tunes gridtune writes, checked by the real ABC tools.
#include <gtest/gtest.h>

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

}  // namespace
