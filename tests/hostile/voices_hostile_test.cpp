// voicetune against hostile sizes and failing reads and writes: voices of millions of measures
// pass through in the memory of a system, a looped voice is held and no more, and what is not a
// barred tune is refused at once, however long it goes on. Each run has 256 MiB of address space
// and 20 s.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/hostile/bounded.h"
#include "tests/support/run.h"

namespace {

using hostile_testing::RunBounded;
using testing_support::RunResult;
using testing_support::TempDir;

constexpr size_t kMiB = size_t{1} << 20;

const std::string kHeader = "X: 1\nT: A\nM: 4/4\nK: C\nQ: 1/4=120\nL: 1/8\n%%MIDI program 0\n";

// Writes a file of the header, body repeated count times, and tail, without holding it whole.
std::string WriteTune(const TempDir& dir, const std::string& name, const std::string& body,
                      size_t count, const std::string& tail, const std::string& header = kHeader) {
  const std::string path = dir.Write(name, header);
  std::ofstream file(path, std::ios::binary | std::ios::app);
  std::string block;
  for (size_t i = 0; i < 4096; ++i) block += body;
  for (size_t left = count; left > 0;) {
    const size_t units = std::min<size_t>(left, 4096);
    file.write(block.data(), static_cast<std::streamsize>(units * body.size()));
    left -= units;
  }
  file << tail;
  return path;
}

// What a lean run may take beyond a run on two measures: the sanitizers' allocator keeps more
// about each allocation.
size_t Slack() {
  return (testing_support::UnderSanitizer() ? 8 : 4) * kMiB;
}

// The peak memory of a run on two tunes of one measure: the program's own.
size_t BaseMemory(const TempDir& dir) {
  const std::string one = WriteTune(dir, "one.abc", "C8|", 0, "D8|]\n");
  return RunBounded("voicetune", {one, one}).peak_rss;
}

// Two voices of a million measures each, four a line, and a third of one: the tune streams
// through, holding a system of each voice; the short voice looped holds its own measure alone.
TEST(VoicetuneHostile, VoicesOfMillionsOfMeasuresStreamThrough) {
  TempDir dir;
  const size_t measures = 1000000;
  const std::string melody = WriteTune(dir, "melody.abc", "C2D2E2F2|G8|\n", measures / 2, "");
  const std::string bass = WriteTune(dir, "bass.abc", "C,4G,4|C,8|\n", measures / 2, "");
  // Each closes with a last measure.
  for (const std::string& path : {melody, bass}) {
    std::ofstream(path, std::ios::binary | std::ios::app) << "z8|]\n";
  }
  const std::string short_bass = WriteTune(dir, "short.abc", "", 0, "C,8|]\n");
  const size_t base = BaseMemory(dir);
  RunResult result =
      RunBounded("voicetune", {"--bars-per-line=4", "--loop", melody, bass, short_bass});
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(result.out.ends_with("V: 1\nz8|]\nV: 2\nz8|]\nV: 3\nC,8|]\n"))
      << result.out.substr(result.out.size() - std::min<size_t>(result.out.size(), 200));
  // 12 MB read: a system's measures and the buffers, no more.
  std::printf("peak memory %.1f MiB, %.1f MiB for a run on two measures\n",
              static_cast<double>(result.peak_rss) / kMiB, static_cast<double>(base) / kMiB);
  EXPECT_LE(result.peak_rss, base + Slack());
}

// A looped voice from standard input is held whole, since it cannot be read again: too large
// for the address space, it ends the run out of memory, with one line and status 1, never by a
// signal. From a file, it is read again instead, and the run ends within a few MiB.
TEST(VoicetuneHostile, ALoopedVoiceIsHeldOnlyWhenItCannotBeReadAgain) {
  TempDir dir;
  const std::string melody = WriteTune(dir, "melody.abc", "C8|D8|\n", 5000000, "E8|]\n");
  const std::string bass = WriteTune(dir, "bass.abc", "C,8|", 1, "C,8|]\n");
  const size_t base = BaseMemory(dir);
  RunResult result = RunBounded("voicetune", {"--bars-per-line=4", "--loop", bass, melody});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_LE(result.peak_rss, base + Slack());
  if (testing_support::UnderSanitizer()) {
    GTEST_SKIP() << "the address-space limit is off under the sanitizers";
  }
  testing_support::RunOptions options;
  options.memory_limit = 64 * kMiB;
  options.argv0 = "voicetune";
  options.timeout_seconds = 20;
  options.input_file = melody;
  result = testing_support::Run(testing_support::Bin("voicetune"),
                                {"--bars-per-line=4", "--loop", bass, "-"}, options);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "voicetune: out of memory\n");
}

// What is no barred tune is refused where it stops being one, however long it goes on: a line
// of 64 MiB without a bar line, a note with a million octave marks, a title of 64 MiB.
TEST(VoicetuneHostile, LongInputsThatAreNotOursAreRefusedAtOnce) {
  TempDir dir;
  const std::string other = WriteTune(dir, "other.abc", "", 0, "C8|]\n");
  struct Case {
    std::string path;
    std::string refusal;  // after the path
  };
  const Case cases[] = {
      {WriteTune(dir, "plain.abc", "C1D1", 32 * kMiB, "\n"),
       ":8: a measure longer than the meter's, with no bar line where it ends: is it a tune that "
       "symtune or gridtune wrote with --bars?"},
      {WriteTune(dir, "octaves.abc", ",", 64 * kMiB, "8|]\n", kHeader + "C"),
       ":8: a note of more than 32 characters: is it a tune that symtune or gridtune wrote with "
       "--bars?"},
      {WriteTune(dir, "title.abc", "t", 64 * kMiB, "\n", "X: 1\nT: "),
       ":2: a header line of more than 65536 characters"},
      {WriteTune(dir, "digits.abc", "9", 64 * kMiB, "|]\n", kHeader + "C"),
       ":8: the note C999999 has a length that a tune writer does not write: is it a tune that "
       "symtune or gridtune wrote with --bars?"},
  };
  for (const Case& c : cases) {
    RunResult result = RunBounded("voicetune", {c.path, other});
    EXPECT_FALSE(result.timed_out) << c.refusal;
    EXPECT_EQ(result.out, "") << c.refusal;
    EXPECT_EQ(result.err, "voicetune: " + c.path + c.refusal + "\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_LE(result.peak_rss, 64 * kMiB) << c.refusal;
  }
}

// Hundreds of voices at once, each a file of its own.
TEST(VoicetuneHostile, HundredsOfVoices) {
  TempDir dir;
  std::vector<std::string> args = {"--bars-per-line=2"};
  for (int i = 0; i < 500; ++i) {
    args.push_back(
        WriteTune(dir, std::to_string(i) + ".abc", "", 0, i % 2 ? "C8|D8|]\n" : "E8|]\n"));
  }
  RunResult result = RunBounded("voicetune", args);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(result.out.ends_with("V: 500 name=\"A\"\n%%MIDI program 0\nC8|D8|]\n"));
  EXPECT_NE(result.out.find("V: 499 name=\"A\"\n%%MIDI program 0\nE8|z8|]\n"), std::string::npos);
}

// A file that cannot be read to its end is reported as such, wherever the reading stopped: in
// either tune's header, in the first system (nothing written), or after it (the systems before
// stay written).
TEST(VoicetuneHostile, ReadErrorsAreNamed) {
  if (testing_support::UnderSanitizer()) {
    GTEST_SKIP() << "the failing read is preloaded, and the sanitizers' runtime must come first";
  }
  TempDir dir;
  // Longer than a block of the reader's, so that the failure can come after the first system.
  std::string long_tune = kHeader;
  for (int i = 0; i < 20000; ++i) long_tune += "C8|\n";
  long_tune += "D8|]\n";
  const std::string first = dir.Write("first.abc", long_tune);
  const std::string second = dir.Write("second.abc", kHeader + "G,8|]\n");
  const std::string first_system =
      kHeader.substr(0, kHeader.find("%%MIDI")) +
      "V: 1 name=\"A\"\n%%MIDI program 0\nC8|\nV: 2 name=\"A\"\n%%MIDI program 0\nG,8|\n";
  struct Case {
    size_t bytes;            // read before every read fails
    std::string failing;     // the file named
    std::string out_begins;  // what standard output begins with; empty for nothing
  };
  constexpr size_t kBlock = size_t{1} << 16;  // the first block of the first file
  const Case cases[] = {
      {0, first, ""},
      {20, first, ""},
      {kBlock, second, ""},
      {kBlock + kHeader.size() + 2, second, ""},           // inside second's measure
      {kBlock + kHeader.size() + 7, first, first_system},  // all of second, then more of first
  };
  for (const Case& c : cases) {
    RunResult result =
        RunBounded("voicetune", {first, second}, testing_support::FailingReadsAfter(c.bytes));
    const std::string what = "after " + std::to_string(c.bytes) + " bytes";
    if (c.out_begins.empty()) {
      EXPECT_EQ(result.out, "") << what;
    } else {
      EXPECT_TRUE(result.out.starts_with(c.out_begins))
          << what << ": " << result.out.substr(0, 300);
    }
    EXPECT_EQ(result.err, "voicetune: " + c.failing + ": Input/output error\n") << what;
    EXPECT_EQ(result.status, 1) << what;
  }
}

TEST(VoicetuneHostile, LostOutputIsNotSuccess) {
  TempDir dir;
  const std::string tune = dir.Write("a.abc", kHeader + "C8|]\n");
  testing_support::RunOptions options;
  options.output_file = "/dev/full";
  RunResult result = RunBounded("voicetune", {tune, tune}, options);
  EXPECT_EQ(result.err, "voicetune: write error: No space left on device\n");
  EXPECT_EQ(result.status, 1);
}

}  // namespace
