/*
 * Checks the text of a tune header by rendering a TuneHeader into a string, first with its fields
 * filled, then with some left at their defaults.
 */
#include "common/tune_header.h"

#include <gtest/gtest.h>

namespace {

std::string Render(const common::TuneHeader& header) {
  std::string text;
  {
    common::Output out(&text);
    common::WriteHeader(header, out);
    out.Flush();
  }
  return text;
}

TEST(WriteHeader, WritesTheFullBlockInItsFixedOrder) {
  common::TuneHeader header{"Little study\n", "Anon\n", "generated\n", "G", 120, "1/8", 1, 1, {}};
  EXPECT_EQ(Render(header),
            "X: 1\nT: Little study\nC: Anon\nZ: generated\nM: 4/4\nK: G\nQ: 1/4=120\nL: 1/8\n"
            "%%MIDI program 1\n");
}

TEST(WriteHeader, LeavesOutAbsentLinesAndAddsNoLineEnds) {
  common::TuneHeader header;
  header.title = "gridtune\n";
  header.key = "D minor";
  header.tempo = 0;
  header.inst = -1;
  EXPECT_EQ(Render(header), "X: 1\nT: gridtune\nM: 4/4\nK: D minor\nQ: 1/4=0\n%%MIDI program -1\n");

  header.title = "no line end";
  header.composer = std::string(1, '\n');
  // A composer of just a line end still counts as present. The 24 characters are 5 for X, 14 for
  // the unended title, 4 for C and the M.
  EXPECT_EQ(Render(header).substr(0, 24), "X: 1\nT: no line endC: \nM");
}

}  // namespace
