// The tune writers against hostile sizes: note tables and grids of millions of names, and one
// note name of 140 MiB. Each run has 256 MiB of address space and 20 s; each succeeds, and its
// peak memory stays within a small multiple of what it reads. And against reads and writes that
// fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/hostile/bounded.h"
#include "tests/support/run.h"

namespace {

using testing_support::RunResult;
using testing_support::TempDir;

constexpr size_t kMiB = size_t{1} << 20;

using hostile_testing::RunBounded;

// The arguments of a run of program on file: symtune 1 G 120 1/8, gridtune 0 D 160.
std::vector<std::string> ArgumentsFor(const std::string& program, const std::string& file) {
  if (program == "symtune") return {file, "1", "G", "120", "1/8"};
  return {"0", "D", "160", file};
}

// The most peak memory a run may take: bytes_per_byte for every byte of its input and 4 MiB.
// A sanitized run has no address-space limit, and so no 256 MiB either; there the sanitizers'
// shadow memory adds an eighth to all the program holds, and their runtime's own memory (what a
// run on a tiny file takes) stands in for the 4 MiB.
size_t MostMemory(const std::string& program, double bytes_per_byte, size_t input_bytes) {
  double held = bytes_per_byte * static_cast<double>(input_bytes);
  if (!testing_support::UnderSanitizer()) return static_cast<size_t>(held) + 4 * kMiB;
  TempDir dir;
  std::string tiny = program == "symtune" ? "t\nc\nz\n1 C\n0 1 1\n" : "1 1 C\n0 0 r 1 1 z\n";
  size_t base = RunBounded(program, ArgumentsFor(program, dir.Write("tiny", tiny))).peak_rss;
  return static_cast<size_t>(held * 9 / 8) + base;
}

// A text made of a head, a unit repeated count times, and a tail; big texts are written and
// compared in this form, so the test itself never holds them while a program runs (a child's
// peak memory counts what the test held when it started the child).
struct Repeated {
  std::string head, unit;
  size_t count = 0;
  std::string tail;

  size_t size() const { return head.size() + unit.size() * count + tail.size(); }
};

constexpr size_t kUnitsPerBlock = 4096;

std::string Block(const std::string& unit) {
  std::string block;
  for (size_t i = 0; i < kUnitsPerBlock; ++i) block += unit;
  return block;
}

std::string WriteRepeated(const TempDir& dir, const Repeated& text) {
  std::string path = dir.Write("input", text.head);
  std::ofstream file(path, std::ios::binary | std::ios::app);
  const std::string block = Block(text.unit);
  for (size_t left = text.count; left > 0;) {
    size_t units = std::min(left, kUnitsPerBlock);
    file.write(block.data(), static_cast<std::streamsize>(units * text.unit.size()));
    left -= units;
  }
  file << text.tail;
  return path;
}

// Whether out ends with the line end, text, and a line end.
bool EndsWithLine(const std::string& out, const Repeated& text) {
  std::string_view rest(out);
  if (rest.size() < text.size() + 2 || rest.back() != '\n') return false;
  rest.remove_suffix(1);
  rest.remove_prefix(rest.size() - text.size() - 1);
  if (rest.front() != '\n') return false;
  rest.remove_prefix(1);
  if (!rest.starts_with(text.head) || !rest.ends_with(text.tail)) return false;
  rest = rest.substr(text.head.size(), rest.size() - text.head.size() - text.tail.size());
  const std::string block = Block(text.unit);
  while (rest.size() > block.size()) {
    if (!rest.starts_with(block)) return false;
    rest.remove_prefix(block.size());
  }
  return std::string_view(block).starts_with(rest) && rest.size() % text.unit.size() == 0;
}

struct Case {
  std::string program;
  Repeated file_text;
  Repeated last_tune_line;  // without its line ends
  double bytes_per_byte;    // the most peak memory per input byte
};

void ExpectLean(const Case& c) {
  TempDir dir;
  RunResult result =
      RunBounded(c.program, ArgumentsFor(c.program, WriteRepeated(dir, c.file_text)));
  size_t input_bytes = c.file_text.size();
  std::string what = c.program + " on " + std::to_string(input_bytes) + " bytes";
  EXPECT_FALSE(result.timed_out) << what;
  EXPECT_EQ(result.status, 0) << what << ": " << result.err;
  EXPECT_EQ(result.err, "") << what;
  EXPECT_TRUE(EndsWithLine(result.out, c.last_tune_line)) << what;
  result.out.clear();
  result.out.shrink_to_fit();
  std::printf("%s: peak memory %.2f bytes per input byte\n", what.c_str(),
              static_cast<double>(result.peak_rss) / static_cast<double>(input_bytes));
  EXPECT_LE(result.peak_rss, MostMemory(c.program, c.bytes_per_byte, input_bytes)) << what;
}

TEST(HostileTunes, NoteTableOfFiveMillionNames) {
  ExpectLean(
      {"symtune", {"t\nc\nz\n5000000\n", "C ", 4999999, "C\n0123 1 1\n"}, {"", "C1", 4, ""}, 3});
}

TEST(HostileTunes, GridOfThousandByFiveThousandNames) {
  std::string row;
  for (int i = 1; i < 1000; ++i) row += "C ";
  ExpectLean(
      {"gridtune", {"1000 5000\n", row + "C\n", 5000, "0 0 rrud 1 1 z\n"}, {"", "C1", 5, "z"}, 3});
}

TEST(HostileTunes, NoteNameOf140MiB) {
  const size_t length = 140 * kMiB;
  ExpectLean({"symtune", {"t\nc\nz\n1\n", "c", length, "\n0 1 1\n"}, {"", "c", length, "1"}, 1.2});
  ExpectLean({"gridtune", {"1 1\n", "c", length, "\n0 0 r 1 0 z\n"}, {"", "c", length, "1z"}, 1.2});
}

// A file that cannot be read to its end is reported as such, wherever the reading stopped: in
// the title block, note count or names of a symbol-string file, in the size or grid of a lattice
// file, or in the lines after the header, which stay written up to there.
TEST(HostileTunes, ReadErrorsAreNamed) {
  if (testing_support::UnderSanitizer()) {
    GTEST_SKIP() << "the failing read is preloaded, and the sanitizers' runtime must come first";
  }
  const std::string str = "Little study\nAnon\ngenerated\n5\nC D E G A\n01234 21 1\na7 4 2\n";
  const std::string lat = "3 2\nC D E\nF G A\n0 0 r 1 1 z\n0 0 l 1 1 z\n";
  const std::string str_header =
      "X: 1\nT: Little study\nC: Anon\nZ: generated\nM: 4/4\nK: G\nQ: 1/4=120\nL: 1/8\n"
      "%%MIDI program 1\n";
  const std::string lat_header = "X: 1\nT: gridtune\nM: 4/4\nK: D\nQ: 1/4=160\n%%MIDI program 0\n";
  struct Case {
    std::string program, content;
    size_t bytes_read;  // before the read fails
    std::string out;
  };
  const Case cases[] = {
      {"symtune", str, 0, ""},
      {"symtune", str, 5, ""},
      {"symtune", str, 30, ""},
      {"symtune", str, 33, ""},
      {"symtune", str, 37, ""},
      {"symtune", str, str.size() - 7, str_header + "C2D1E2G1A2\n"},  // a7 4 2 lost
      {"gridtune", lat, 0, ""},
      {"gridtune", lat, 2, ""},
      {"gridtune", lat, 7, ""},
      {"gridtune", lat, 13, ""},
      {"gridtune", lat, lat.size() - 12, lat_header + "C1D1z\n"},  // one walk line lost
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::string file = dir.Write("input", c.content);
    RunResult result = RunBounded(c.program, ArgumentsFor(c.program, file),
                                  testing_support::FailingReadsAfter(c.bytes_read));
    std::string what = c.program + " after " + std::to_string(c.bytes_read) + " bytes";
    EXPECT_EQ(result.out, c.out) << what;
    EXPECT_EQ(result.err, c.program + ": " + file + ": Input/output error\n") << what;
    EXPECT_EQ(result.status, 1) << what;
  }
}

TEST(HostileTunes, LostOutputIsNotSuccess) {
  const std::string examples = std::string(TOOLKIT_SOURCE_DIR) + "/examples/";
  for (const std::string program : {"symtune", "gridtune"}) {
    testing_support::RunOptions options;
    options.output_file = "/dev/full";
    const std::string file = examples + (program == "symtune" ? "study.str" : "tune.lat");
    RunResult result = RunBounded(program, ArgumentsFor(program, file), options);
    EXPECT_EQ(result.err, program + ": write error: No space left on device\n");
    EXPECT_EQ(result.status, 1);
  }
}

// A file whose lines end with a carriage return alone: every walk line is played, and the
// numbers in the warnings are the lines'.
TEST(HostileTunes, CarriageReturnsAloneEndWalkLines) {
  TempDir dir;
  std::string file = dir.Write(
      "cr.lat", "2 1\rC D\r0 0 r 1 1 z\r0 0 rr 1 1 z\r0 0 rrr 1 1 z\r0 0 r 1 1 z junk\r0 0\r");
  RunResult result = RunBounded("gridtune", {"0", "C", "120", file});
  EXPECT_EQ(result.out.substr(result.out.find("program 0\n") + 10),
            "C1D1z\nC1D1C1z\nC1D1C1D1z\nC1D1z\n");
  EXPECT_EQ(result.err, "gridtune: " + file +
                            ":6: text after the rest field ignored\ngridtune: " + file +
                            ":7: walk line skipped: 2 of its six fields (column, row, walk, "
                            "rhythm, repeats, rest) could be read\n");
  EXPECT_EQ(result.status, 1);
  // Carriage returns before line feeds change nothing.
  file = dir.Write("crlf.lat", "2 1\r\nC D\r\n0 0 r 1 1 z\r\n0 0 rr 1 1 z\r\n");
  result = RunBounded("gridtune", {"0", "C", "120", file});
  EXPECT_EQ(result.out.substr(result.out.find("program 0\n") + 10), "C1D1z\nC1D1C1z\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
}

// Two walk lines on one line: the second is text after the rest field, and said to be.
TEST(HostileTunes, TextAfterTheRestFieldIsSaid) {
  TempDir dir;
  std::string file = dir.Write("two.lat", "2 1\nC D\n0 0 r 1 1 z 0 0 rr 1 1 z\n");
  RunResult result = RunBounded("gridtune", {"0", "C", "120", file});
  EXPECT_EQ(result.out.substr(result.out.find("program 0\n") + 10), "C1D1z\n");
  EXPECT_EQ(result.err, "gridtune: " + file + ":3: text after the rest field ignored\n");
  EXPECT_EQ(result.status, 0);
}

// A key, unit or title with a line end or another control character would write a header line
// of its own (a second X:, an empty line that ends the tune): refused before the file is opened.
TEST(HostileTunes, ControlCharactersInHeaderTextsAreRefused) {
  struct Case {
    std::string program;
    std::vector<std::string> args;
    std::string complaint;
  };
  const std::string file = "/nonexistent/tune";
  const Case cases[] = {
      {"symtune", {file, "1", "G", "120", "1/8\n"}, "the unit"},
      {"symtune", {file, "1", "G\rX: 2", "120", "1/8"}, "the key"},
      {"symtune", {file, "1", "G", "120", "1/\t8"}, "the unit"},
      {"symtune", {"--title=A\nX: 2", file, "1", "G", "120", "1/8"}, "the title"},
      {"gridtune", {"0", "C\nX: 2", "120", file}, "the key"},
      {"gridtune", {"0", "C\x7f", "120", file}, "the key"},
      {"gridtune", {"--title=\x1b[2J", "0", "C", "120", file}, "the title"},
  };
  for (const Case& c : cases) {
    RunResult result = RunBounded(c.program, c.args);
    EXPECT_EQ(result.out, "") << c.complaint;
    EXPECT_EQ(result.err, c.program + ": " + c.complaint +
                              " holds a control character, which would break the tune's header\n");
    EXPECT_EQ(result.status, 1);
  }
}

}  // namespace

namespace {

// Lines that run across the reader's blocks and pieces, however they end and however long:
// every walk line plays, a long tail after a rest field is said once, a string line of millions
// of characters is said to be read in pieces, within the bounds of time and memory.
TEST(HostileTunes, LinesCutByTheirBuffersAreWholeOrSaid) {
  TempDir dir;
  // A hundred thousand walk lines ended by carriage returns alone, of lengths that fall across
  // every block and piece boundary.
  std::string lattice = "2 1\rC D\r";
  size_t expected_notes = 0;
  for (int i = 0; i < 100000; ++i) {
    const int steps = 1 + i % 37;
    lattice += "0 0 " + std::string(static_cast<size_t>(steps), 'r') + " 1 1 z" +
               std::string(static_cast<size_t>(i % 5), ' ') + "\r";
    expected_notes += static_cast<size_t>(steps) + 1;
  }
  RunResult result = RunBounded("gridtune", {"0", "C", "120", dir.Write("cr.lat", lattice)});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  const std::string body = result.out.substr(result.out.find("program 0\n") + 10);
  EXPECT_EQ(static_cast<size_t>(std::count(body.begin(), body.end(), '1')), expected_notes);

  // A tail of 50 MiB after the rest field: the walk plays, the tail is said once.
  const std::string tail_file = WriteRepeated(dir, {"1 1\nC\n0 0 r 1 1 z ", "x", 50 * kMiB, "\n"});
  result = RunBounded("gridtune", {"0", "C", "120", tail_file});
  EXPECT_EQ(result.out.substr(result.out.find("program 0\n") + 10), "C1C1z\n");
  EXPECT_EQ(result.err, "gridtune: " + tail_file + ":3: text after the rest field ignored\n");
  EXPECT_EQ(result.status, 0);

  // A string line of 50 MiB: its pieces play, said once for the line.
  const std::string str_file = WriteRepeated(dir, {"t\nc\nz\n1 C\n", "0", 50 * kMiB, " 1 1\n"});
  result = RunBounded("symtune", ArgumentsFor("symtune", str_file));
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "symtune: " + str_file +
                            ":5: a line of more than 16383 characters is read in pieces, each a "
                            "string line of its own\n");
}

// Tempos past what MIDI holds are refused, as instruments outside it are, before the file is
// opened.
TEST(HostileTunes, TemposPastMidiAreRefused) {
  for (const std::string program : {"symtune", "gridtune"}) {
    for (const std::string tempo : {"60000001", "2147483647", "99999999999999999999"}) {
      std::vector<std::string> args = ArgumentsFor(program, "/nonexistent/tune");
      args[program == "symtune" ? 3 : 2] = tempo;
      RunResult result = RunBounded(program, args);
      EXPECT_EQ(result.out, "") << program << " " << tempo;
      EXPECT_NE(result.err.find("above 60000000: MIDI holds no quarter note shorter than a "
                                "microsecond\n"),
                std::string::npos)
          << result.err;
      EXPECT_EQ(result.status, 1);
    }
  }
}

}  // namespace
