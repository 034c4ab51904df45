#include "randpick/lines.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "randpick/sampler.h"

namespace {

using namespace std::string_literals;

// The lines of a text as the sampler counts them: each with its newline, a last one without.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t feed = text.find('\n', start);
    size_t stop = feed == std::string::npos ? text.size() : feed + 1;
    lines.push_back(text.substr(start, stop - start));
    start = stop;
  }
  return lines;
}

// What the copier must write: the selected lines that exist, in order.
std::string Expected(const std::string& text, uint64_t seed, int32_t n, int32_t m) {
  std::vector<std::string> lines = SplitLines(text);
  randpick::Sampler sampler(seed, n, m);
  std::string expected;
  for (int64_t i = sampler.Next(); i != randpick::Sampler::kNone; i = sampler.Next()) {
    if (i < static_cast<int64_t>(lines.size())) expected += lines[static_cast<size_t>(i)];
  }
  return expected;
}

// What the copier writes, with every pass over lines checked against a plain search.
std::string Copied(const std::string& text, size_t piece, uint64_t seed, int32_t n, int32_t m,
                   randpick::Tuning tuning = {}) {
  tuning.checked = true;
  randpick::Sampler sampler(seed, n, m);
  randpick::Source source(text, piece);
  randpick::LinePasser passer(tuning);
  std::string sink;
  common::Output out(&sink);
  randpick::CopySelected(sampler, source, out, passer, tuning);
  out.Flush();
  EXPECT_TRUE(passer.OK());
  EXPECT_TRUE(source.OK());
  return sink;
}

TEST(CopySelected, WritesTheSelectedLinesByteForByteWhereverBlocksEnd) {
  std::string long_line(3000, 'x');
  long_line += '\n';
  const std::string texts[] = {
      "one\ntwo\nthree\nfour\n"s,
      "one\ntwo\nthree\nfour"s,         // last line without newline
      "\n\n\nmiddle\n\n\n"s,            // empty lines count as lines
      "a\r\n\tb\0c\n\xff\xfe\nd\n\n"s,  // any byte value passes through
      "x\n" + long_line + "y\n" + long_line + long_line + "z",
      ""s,
  };
  const size_t pieces[] = {1, 2, 3, 7, 64, 1000, 1 << 20};
  struct Case {
    int32_t n, m;
  };
  const Case cases[] = {{4, 4}, {3, 3}, {3, 5}, {2, 1}, {6, 2}, {7, 3}, {10, 3}, {100, 1}};
  for (const std::string& text : texts) {
    for (size_t piece : pieces) {
      for (const Case& c : cases) {
        for (uint64_t seed = 1; seed <= 5; ++seed) {
          ASSERT_EQ(Copied(text, piece, seed, c.n, c.m), Expected(text, seed, c.n, c.m))
              << "text=" << testing::PrintToString(text) << " piece=" << piece << " n=" << c.n
              << " m=" << c.m << " seed=" << seed;
        }
      }
    }
  }
}

TEST(CopySelected, SkipsAndCopiesLongRunsOfLinesExactly) {
  // Enough lines that runs are passed over a chunk at a time; lengths vary from empty lines to
  // lines longer than a chunk, so newlines fall on chunk ends too.
  std::string text;
  for (int i = 0; i < 20000; ++i) {
    text += std::string(static_cast<size_t>(i % 97 == 0 ? 5000 : i * 7 % 23), 'a' + i % 26);
    text += '\n';
  }
  text += "unterminated";
  const size_t pieces[] = {1000, 4096, 4097, 1 << 17, 1 << 20};
  struct Case {
    int32_t n, m;
  };
  const Case cases[] = {{20001, 3},     {20001, 20001}, {20001, 19990}, {15000, 40},
                        {15000, 14000}, {30000, 5},     {30000, 25000}, {4000, 4000}};
  for (int off = 0; off < 8; ++off) {
    randpick::Tuning tuning;
    tuning.count_newlines = (off & 1) == 0;
    tuning.tuned_count = (off & 2) == 0;
    tuning.whole_runs = (off & 4) == 0;
    for (size_t piece : pieces) {
      for (const Case& c : cases) {
        for (uint64_t seed = 1; seed <= 3; ++seed) {
          ASSERT_EQ(Copied(text, piece, seed, c.n, c.m, tuning), Expected(text, seed, c.n, c.m))
              << "piece=" << piece << " n=" << c.n << " m=" << c.m << " seed=" << seed
              << " mechanisms off: " << off;
        }
      }
    }
  }
}

TEST(CopySelected, ReadsNothingWhenNothingIsWanted) {
  for (auto [n, m] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{-1, -1}}) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(write(ends[1], "line\n", 5), 5);
    close(ends[1]);
    randpick::Sampler sampler(1, n, m);
    randpick::Source source(ends[0]);
    randpick::LinePasser passer;
    std::string sink;
    common::Output out(&sink);
    randpick::CopySelected(sampler, source, out, passer);
    out.Flush();
    EXPECT_EQ(sink, "");
    char left[8];
    EXPECT_EQ(read(ends[0], left, sizeof left), 5) << "n=" << n << " m=" << m;
    close(ends[0]);
  }
}

TEST(CopySelected, StopsDrawingSoonAfterAShortInputEnds) {
  // Two wanted among a hundred million lines: without looking for the end of the input the
  // sampler would draw for most of them.
  for (uint64_t seed = 1; seed <= 5; ++seed) {
    randpick::Sampler sampler(seed, 100000000, 2);
    std::string text = "a\nb\nc\n";
    randpick::Source source(text, 2);
    randpick::LinePasser passer;
    std::string sink;
    common::Output out(&sink);
    randpick::CopySelected(sampler, source, out, passer);
    out.Flush();
    EXPECT_LE(sampler.Considered(), 3 + 2 * 4096);
    EXPECT_EQ(sink, "");  // each line had a chance of one in fifty million
  }
}

// Blocks read from a descriptor hold what was read, and every tuning of the program's whole run
// copies the same lines.
TEST(SampleLines, EveryTuningCopiesTheSameLinesFromADescriptor) {
  std::string text;
  for (int i = 0; i < 30000; ++i) text += std::string(static_cast<size_t>(i % 41), 'x') + "\n";
  const std::string expected = Expected(text, 9, 30000, 700);
  for (int off = 0; off < 8; ++off) {
    randpick::Tuning tuning;
    tuning.count_newlines = (off & 1) == 0;
    tuning.tuned_count = (off & 2) == 0;
    tuning.whole_runs = (off & 4) == 0;
    FILE* file = tmpfile();
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(fwrite(text.data(), 1, text.size(), file), text.size());
    ASSERT_EQ(fflush(file), 0);
    ASSERT_EQ(lseek(fileno(file), 0, SEEK_SET), 0);

    randpick::Source source(fileno(file));
    ASSERT_TRUE(source.OK());
    ASSERT_TRUE(source.Refill());
    EXPECT_TRUE(source.OK());
    ASSERT_EQ(lseek(fileno(file), 0, SEEK_SET), 0);
    std::string sink;
    common::Output out(&sink);
    EXPECT_EQ(randpick::SampleLines(fileno(file), 9, 30000, 700, out, tuning), 0);
    out.Flush();
    EXPECT_EQ(sink, expected) << "mechanisms off: " << off;
    fclose(file);
  }
}

}  // namespace
