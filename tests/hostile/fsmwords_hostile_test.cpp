// fsmwords on automata and lengths far beyond the usual, each under 256 MiB of address space and
// 20 s: it reads them in memory that follows the file's size, walks paths of millions of levels
// in a few bytes per level, and reports a word that cannot be held as out of memory. Under the
// sanitizers, which cannot run in that address space, peak memory is checked against the same
// bounds instead.
#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/hostile/bounded.h"
#include "tests/support/run.h"

namespace {

using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::TempDir;

constexpr size_t kMiB = size_t{1} << 20;

RunResult RunFsmwords(const std::vector<std::string>& args, bool keep_output = false) {
  RunOptions options;
  if (!keep_output) options.output_file = "/dev/null";
  return hostile_testing::RunBounded("fsmwords", args, options);
}

// The memory a run of fsmwords takes on a one-state automaton: the program itself, which the
// bounds below leave aside. Measured before each run it stands beside, since a program's peak
// counts the memory this test shared with it before it started.
size_t BaseMemory(const TempDir& dir) {
  std::string one = dir.Write("one.aut2", "1\n0 (0,a)\n");
  return RunFsmwords({one, "1", "0", "0"}).peak_rss;
}

// Peak memory at most per_byte bytes for each of size bytes, plus 4 MiB, beyond the program's own.
void ExpectMemory(const RunResult& run, size_t base, double per_byte, size_t size,
                  const std::string& what) {
  const double bound =
      static_cast<double>(base) + per_byte * static_cast<double>(size) + 4.0 * kMiB;
  EXPECT_LE(static_cast<double>(run.peak_rss), bound)
      << what << ": " << run.peak_rss / kMiB << " MiB, for " << size << " bytes";
}

// Writes a file of a head, count pieces and a tail, piece by piece, so that this test's own memory
// stays small. Returns the path and the size.
std::pair<std::string, size_t> WriteLarge(const TempDir& dir, const std::string& name,
                                          const std::string& head,
                                          const std::function<std::string(size_t)>& piece,
                                          size_t count, const std::string& tail) {
  const std::string path = dir.path() + "/" + name;
  std::ofstream file(path, std::ios::binary);
  file << head;
  size_t size = head.size() + tail.size();
  for (size_t i = 0; i < count; ++i) {
    const std::string text = piece(i);
    file << text;
    size += text.size();
  }
  file << tail;
  return {path, size};
}

void ExpectSuccess(const RunResult& run, const std::string& what) {
  EXPECT_FALSE(run.timed_out) << what;
  EXPECT_EQ(run.status, 0) << what << ": " << run.err;
  EXPECT_EQ(run.err, "") << what;
}

TEST(FsmwordsHostile, ReadsMillionsOfStateLinesInMemoryThatFollowsTheFile) {
  TempDir dir;
  const size_t states = 3000000;
  const std::string count = std::to_string(states) + "\n";
  auto [pairs, pairs_size] = WriteLarge(
      dir, "pairs.aut2", count,
      [states](size_t i) {
        return std::to_string(i) + " (" + std::to_string((i + 1) % states) + ",a)\n";
      },
      states, "");
  size_t base = BaseMemory(dir);
  RunResult run = RunFsmwords({pairs, "3", "0", "3"}, true);
  ExpectSuccess(run, "3e6 lines of one pair");
  EXPECT_EQ(run.out, "aaa\n");
  ExpectMemory(run, base, 4, pairs_size, "3e6 lines of one pair");

  // Each line bears the number 0, so each after the first warns.
  auto [bare, bare_size] = WriteLarge(
      dir, "bare.aut2", count, [](size_t) { return std::string("0\n"); }, states, "");
  base = BaseMemory(dir);
  run = RunFsmwords({bare, "0", "0", "0"});
  ExpectSuccess(run, "3e6 lines without pairs");
  ExpectMemory(run, base, 4, bare_size, "3e6 lines without pairs");
}

TEST(FsmwordsHostile, ReadsTenMillionPairsOnOneLine) {
  TempDir dir;
  std::string thousand;
  for (int k = 0; k < 1000; ++k) thousand += "(0,a)";
  auto [wide, size] = WriteLarge(
      dir, "wide.aut2", "1\n0", [&thousand](size_t) { return thousand; }, 10000, "\n");
  const size_t base = BaseMemory(dir);
  RunResult run = RunFsmwords({wide, "1", "0", "0"});
  ExpectSuccess(run, "1e7 pairs on one line");
  ExpectMemory(run, base, 3, size, "1e7 pairs on one line");
}

TEST(FsmwordsHostile, WalksAPathOfMillionsOfLevels) {
  TempDir dir;
  std::string loop = dir.Write("loop.aut2", "1\n0 (0,a)\n");
  const size_t levels = 5000000;
  const size_t base = BaseMemory(dir);
  RunResult run = RunFsmwords({loop, std::to_string(levels), "0", "0"}, true);
  ExpectSuccess(run, "a word of 5e6 letters");
  EXPECT_EQ(run.out, std::string(levels, 'a') + "\n");
  // At most 12 bytes per level beyond the word itself.
  ExpectMemory(run, base, 12 + 1, levels, "a word of 5e6 letters");
}

// Walks where the plain walk would follow more paths than could ever be walked, and fsmwords
// prints its few lines at once: lengths near the limit without any word (every cycle through the
// end state of even length; no end state reachable at all), and branches of 2^199 paths that
// never finish beside the paths that do.
TEST(FsmwordsHostile, EndsAtOnceWhereThePlainWalkNeverWould) {
  struct Case {
    std::string text;
    std::vector<std::string> args;  // n s e1 ...
    std::string out;
  };
  const std::string z199(199, 'z');
  const Case cases[] = {
      {"3\n0 (1,a) (2,b)\n1 (0,c)\n2 (0,d)\n", {"1999999999", "1", "1"}, ""},
      {"3\n0 (1,a) (2,b)\n1 (0,c)\n2 (0,d)\n", {"1999999998", "0", "1", "2"}, ""},
      {"2\n0 (1,a)\n1 (0,b)\n", {"1999999999", "0", "0"}, ""},
      {"2\n0 (0,a) (1,b)\n1 (0,c)\n", {"2000000000", "0", "5"}, ""},
      {"3\n0 (1,a) (2,b)\n1 (1,x) (1,y)\n2 (2,z)\n", {"200", "0", "2"}, "b" + z199 + "\n"},
      {"3\n0 (2,b) (1,a)\n1 (1,x) (1,y)\n2 (2,z) (1,w)\n", {"200", "0", "2"}, "b" + z199 + "\n"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    std::vector<std::string> args = {dir.Write("walk.aut2", c.text)};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(hostile_testing::Described("fsmwords", args));
    const RunResult run = RunFsmwords(args, true);
    ExpectSuccess(run, c.text);
    EXPECT_EQ(run.out, c.out);
  }
}

TEST(FsmwordsHostile, AWordTooLongToHoldRunsOutOfMemoryCleanly) {
  if (testing_support::UnderSanitizer()) {
    GTEST_SKIP() << "a word of 2 GB needs the address-space limit, which is off under the "
                    "sanitizers";
  }
  TempDir dir;
  std::string loop = dir.Write("loop.aut2", "1\n0 (0,a)\n");
  RunResult run = RunFsmwords({loop, "2000000000", "0", "0"});
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "fsmwords: out of memory\n");
}

}  // namespace
