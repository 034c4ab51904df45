#include "common/input.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "tests/support/run.h"

namespace {

TEST(Input, ReadsLinesInPiecesAndCountsThem) {
  common::Input in("abcdef\nxy\nlast");
  std::string line;
  ASSERT_TRUE(in.ReadLinePiece(line, 4));
  EXPECT_EQ(line, "abcd");
  ASSERT_TRUE(in.ReadLinePiece(line, 4));
  EXPECT_EQ(line, "ef\n");
  EXPECT_EQ(in.LinesRead(), 1);
  ASSERT_TRUE(in.ReadLinePiece(line, 4));
  EXPECT_EQ(line, "xy\n");
  ASSERT_TRUE(in.ReadLinePiece(line, 4));
  EXPECT_EQ(line, "last");
  EXPECT_FALSE(in.ReadLinePiece(line, 4));
  EXPECT_EQ(in.Get(), common::Input::kEnd);
}

// In place or copied, in blocks of any size, the pieces are the same and so are the line counts.
TEST(Input, ReadsLinePiecesInPlaceAsItReadsThemCopied) {
  const std::string text = "abcdef\n\nxy\n" + std::string(40, 'z') + "\nlast";
  for (size_t block : {size_t{1}, size_t{3}, size_t{7}, size_t{64}, SIZE_MAX}) {
    for (size_t max_chars : {size_t{1}, size_t{4}, size_t{16}, size_t{100}}) {
      common::Input copied(text);
      common::Input in_place(text, block);
      std::string piece;
      std::string_view view;
      while (copied.ReadLinePiece(piece, max_chars)) {
        ASSERT_TRUE(in_place.ReadLinePiece(view, max_chars)) << block << " " << max_chars;
        EXPECT_EQ(view, piece) << block << " " << max_chars;
        EXPECT_EQ(in_place.LinesRead(), copied.LinesRead());
      }
      EXPECT_FALSE(in_place.ReadLinePiece(view, max_chars));
    }
  }
}

TEST(Input, ReadsLinePiecesOfAFileAcrossItsBlocks) {
  testing_support::TempDir dir;
  std::string line = std::string(1000, 'x') + "\n";
  std::string text;
  while (text.size() < 3 * common::Input::kBlock) text += line;
  std::unique_ptr<common::Input> in = common::Input::Open(dir.Write("lines", text).c_str());
  ASSERT_NE(in, nullptr);
  std::string_view piece;
  size_t lines = 0;
  while (in->ReadLinePiece(piece, 600)) {
    EXPECT_EQ(piece, lines % 2 == 0 ? line.substr(0, 600) : line.substr(600)) << lines;
    ++lines;
  }
  EXPECT_EQ(lines, 2 * (text.size() / line.size()));
  EXPECT_EQ(in->ReadError(), 0);
}

TEST(Input, ReadsNumbersAndTokensAcrossWhiteSpace) {
  common::Input in(" \n 12\t-3 +x C ^F\n\nc'");
  EXPECT_EQ(in.ReadInt(), 12);
  EXPECT_EQ(in.ReadInt(), -3);
  EXPECT_EQ(in.ReadInt(), std::nullopt);  // the sign is taken, then no digit follows
  common::TokenStore tokens;
  while (in.ReadToken(tokens)) {
  }
  ASSERT_EQ(tokens.size(), 4u);
  EXPECT_EQ(tokens.Text(0), "x");
  EXPECT_EQ(tokens.Text(1), "C");
  EXPECT_EQ(tokens.Text(2), "^F");
  EXPECT_EQ(tokens.Text(3), "c'");
  EXPECT_EQ(tokens.Length(2), 2u);
  EXPECT_FALSE(tokens.full());
  EXPECT_EQ(in.ReadInt(), std::nullopt);
}

// Tokens longer than a page, and tokens that straddle the pages' seams, come back whole.
TEST(TokenStore, KeepsTokensAcrossPagesWhole) {
  std::string text;
  std::vector<std::string> expected;
  for (size_t length : {1u, 65535u, 3u, 200000u, 1u, 70000u, 2u}) {
    expected.push_back(std::string(length, static_cast<char>('a' + expected.size())));
    text += expected.back() + (length % 2 == 0 ? "\n" : " \t");
  }
  common::Input in(text);
  common::TokenStore tokens;
  while (in.ReadToken(tokens)) {
  }
  ASSERT_EQ(tokens.size(), expected.size());
  std::string written;
  {
    common::Output out(&written);
    for (size_t i = 0; i < tokens.size(); ++i) {
      EXPECT_EQ(tokens.Text(i), expected[i]) << i;
      tokens.WriteTo(i, out);
    }
    out.Flush();
  }
  std::string all;
  for (const std::string& token : expected) all += token;
  EXPECT_EQ(written, all);
}

TEST(TokenStore, CopiesTokensOutAcrossPages) {
  std::string text = std::string(70000, 'a') + " " + std::string(65536, 'b') + " c";
  common::Input in(text, 4096);
  common::TokenStore tokens;
  while (in.ReadToken(tokens)) {
  }
  ASSERT_EQ(tokens.size(), 3u);
  for (size_t i = 0; i < tokens.size(); ++i) {
    std::string copy(tokens.Length(i), '?');
    tokens.CopyTo(i, copy.data());
    EXPECT_EQ(copy, tokens.Text(i)) << i;
  }
  EXPECT_EQ(tokens.Text(2), "c");
}

TEST(TokenStore, RefusesTheTokenThatWouldPassItsMostText) {
  common::Input in("abc de fgh");
  common::TokenStore tokens(6);
  EXPECT_TRUE(in.ReadToken(tokens));
  EXPECT_TRUE(in.ReadToken(tokens));
  EXPECT_FALSE(in.ReadToken(tokens));
  EXPECT_TRUE(tokens.full());
  EXPECT_EQ(tokens.size(), 2u);
  EXPECT_EQ(tokens.Text(1), "de");
}

TEST(Input, RefusesDirectoriesAndMissingFiles) {
  EXPECT_EQ(common::Input::Open("/"), nullptr);
  EXPECT_EQ(common::Input::Open("/nonexistent/file"), nullptr);
}

}  // namespace
