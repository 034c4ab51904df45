// The tunes symtune writes, checked by the real ABC tools.
#include <gtest/gtest.h>

#include "tests/support/abc.h"
#include "tests/support/run.h"

namespace {

using testing_support::Bin;

// What a program prints for the arguments.
std::string Output(const std::string& program, const std::vector<std::string>& args) {
  return testing_support::Run(Bin(program), args).out;
}
using testing_support::TempDir;

std::string Example(const char* name) {
  return std::string(TOOLKIT_SOURCE_DIR) + "/examples/" + name;
}

TEST(SymtuneAbc, ToolsAcceptTheTuneAndPlayItsRhythm) {
  std::string missing = testing_support::AbcToolsMissing();
  if (!missing.empty()) GTEST_SKIP() << missing;
  TempDir dir;
  std::string tune = Output("symtune", {Example("plain.str"), "1", "G", "120", "1/8"});
  std::string midi;
  EXPECT_EQ(testing_support::AbcToolComplaints(tune, dir.path(), "plain", &midi), "");

  // L: 1/8, so a length number k lasts k/2 beats; the second line plays twice.
  const double expected[] = {0.5, 1, 0.5, 1, 0.5, 1, 0.5, 1,  // 01234567 12
                             2,   2, 2,   2, 2,   2, 2,   2,  // 7654 4, twice
                             0.5, 1, 1.5, 2};                 // 0246 1234
  std::vector<testing_support::MidiNote> notes = testing_support::MidiNotes(midi);
  ASSERT_EQ(notes.size(), std::size(expected));
  for (size_t i = 0; i < notes.size(); ++i) {
    EXPECT_NEAR(notes[i].length, expected[i], 0.02) << "note " << i;
  }
  // C D E F G A B c in G major, then c B A G twice: pitches follow the pitch words.
  EXPECT_EQ(notes[0].pitch, 60);
  EXPECT_EQ(notes[7].pitch, 72);
  EXPECT_EQ(notes[8].pitch, 72);
  EXPECT_EQ(notes[3].pitch, 66);  // F is sharp in G
}

TEST(SymtuneAbc, ToolsAcceptTheExampleFileWhole) {
  std::string missing = testing_support::AbcToolsMissing();
  if (!missing.empty()) GTEST_SKIP() << missing;
  // Its empty string line is the comment line %, and the tune goes on after it.
  std::string tune = Output("symtune", {Example("study.str"), "1", "G", "120", "1/8"});
  TempDir dir;
  std::string midi;
  EXPECT_EQ(testing_support::AbcToolComplaints(tune, dir.path(), "study", &midi), "");
  EXPECT_EQ(testing_support::MidiNotes(midi).size(), 5u + 4u + 3u);
}

}  // namespace
