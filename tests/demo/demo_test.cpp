// The main job, examples/demo.sh, run end to end as `make demo` runs it, and its files checked.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/abc.h"
#include "tests/support/run.h"

namespace {

using testing_support::ReadFile;
using testing_support::RunResult;
using testing_support::TempDir;

// Each name stands for two files of the demo, .abc and .mid.
const char* const kTunes[] = {"walks", "study", "plain", "tune", "words", "ring", "duet"};

// A line end at the close of the text adds no empty line, so the sizes checked below are plain
// line counts.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// The demo runs once for the whole suite, and the tests share its folder and result. Its status is
// checked in a test, not in the set-up, so the other tests still run when the demo fails.
class Demo : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempDir;
    result_ = new RunResult(testing_support::Run(
        std::string(TOOLKIT_SOURCE_DIR) + "/examples/demo.sh", {TOOLKIT_BIN_DIR, folder_->path()}));
  }
  static void TearDownTestSuite() {
    delete result_;
    delete folder_;
  }
  static std::string File(const std::string& name) { return folder_->path() + "/" + name; }

  static TempDir* folder_;
  static RunResult* result_;
};

TempDir* Demo::folder_ = nullptr;
RunResult* Demo::result_ = nullptr;

TEST_F(Demo, RunsAndSaysWhereEachTuneWent) {
  EXPECT_EQ(result_->status, 0) << result_->err;
  for (const char* tune : kTunes) {
    std::string abc = File(std::string(tune) + ".abc");
    EXPECT_NE(result_->out.find(abc), std::string::npos) << tune;
    EXPECT_EQ(ReadFile(abc).rfind("X: 1\n", 0), 0u) << tune;
  }
}

TEST_F(Demo, PickedWalksAreQuadpathLinesInOrder) {
  std::vector<std::string> walks = Lines(ReadFile(File("walks.txt")));
  std::vector<std::string> picked = Lines(ReadFile(File("picked.txt")));
  ASSERT_EQ(walks.size(), 336u);
  ASSERT_EQ(picked.size(), 5u);
  // next only moves forward, so the picks must stand in the order of walks.txt; stepping past each
  // match means that a line picked twice must also be there twice.
  size_t next = 0;
  for (const std::string& walk : picked) {
    while (next < walks.size() && walks[next] != walk) ++next;
    ASSERT_LT(next, walks.size()) << walk << " is not a later line of quadpath's output";
    ++next;
  }
  // Each picked walk becomes one tune line of nine notes and the closing rest.
  std::vector<std::string> tune = Lines(ReadFile(File("walks.abc")));
  ASSERT_EQ(tune.size(), 6u + 5u);
  for (size_t i = 6; i < tune.size(); ++i) EXPECT_EQ(tune[i].substr(tune[i].size() - 2), "z2");
}

// The measures of a tune's lines, or of one voice's lines, in order.
std::vector<std::string> Measures(const std::string& lines) {
  std::vector<std::string> measures;
  std::string measure;
  for (char c : lines) {
    if (c == '|') {
      measures.push_back(measure);
      measure.clear();
    } else if (c != '\n' && c != ']') {
      measure += c;
    }
  }
  return measures;
}

// The duet is the walks, barred, over the bass in a bass clef, played again to the walks' end.
TEST_F(Demo, TheDuetIsTheWalksOverTheLoopedBass) {
  const std::string duet = ReadFile(File("duet.abc"));
  EXPECT_NE(duet.find("\nV: 1 name=\"Walks\"\n"), std::string::npos) << duet;
  EXPECT_NE(duet.find("\nV: 2 name=\"A ring of fourths\" clef=bass\nK: C clef=bass\n"),
            std::string::npos)
      << duet;
  const std::vector<std::string> voices = testing_support::VoiceBodies(duet);
  ASSERT_EQ(voices.size(), 2u);
  const std::vector<std::string> walks = Measures(voices[0]);
  const std::vector<std::string> bass = Measures(voices[1]);
  // Five walks of nine notes and a rest, two measures each.
  ASSERT_EQ(walks.size(), 10u);
  const std::string melody = ReadFile(File("parts/melody.abc"));
  // 10 is the length of "program 0" with its line end, so the header is cut off and the measures
  // start with the tune. The 11 below does the same for "program 32"; a change of instrument in
  // the demo must be followed in both places.
  EXPECT_EQ(walks, Measures(melody.substr(melody.find("program 0\n") + 10)));
  const std::string own = ReadFile(File("parts/bass.abc"));
  const std::vector<std::string> ring = Measures(own.substr(own.find("program 32\n") + 11));
  ASSERT_EQ(ring.size(), 4u);
  ASSERT_EQ(bass.size(), walks.size());
  // Ten measures over a ring of four: measures 8 and 9 are the ring's 0 and 1, so the third time
  // round stops halfway.
  for (size_t m = 0; m < bass.size(); ++m) EXPECT_EQ(bass[m], ring[m % ring.size()]) << m;
}

TEST_F(Demo, ToolsAcceptEveryTuneAndItsMidiFileIsThere) {
  std::string missing = testing_support::AbcToolsMissing();
  // Without the outside tools this test is skipped, not failed.
  if (!missing.empty()) GTEST_SKIP() << missing;
  TempDir scratch;
  for (const char* tune : kTunes) {
    std::string abc = ReadFile(File(std::string(tune) + ".abc"));
    EXPECT_EQ(testing_support::AbcToolComplaints(abc, scratch.path(), tune), "") << tune;
    std::string midi = File(std::string(tune) + ".mid");
    // Asserted before the size is asked for, because file_size throws on a file that is not there.
    ASSERT_TRUE(std::filesystem::exists(midi)) << midi;
    EXPECT_GT(std::filesystem::file_size(midi), 0u) << midi;
    // A file can have a size and still hold no note, so the notes are looked for too.
    EXPECT_FALSE(testing_support::MidiNotes(midi).empty()) << midi;
  }
}

}  // namespace
