/*
 * Reads in-memory text as line pieces, numbers and tokens, and checks that a TokenStore gives its
 * tokens back whole whatever their length. Tokens pass from an Input into a store through
 * ReadToken, whose false return ends the reading loops. It means either that the input is used up
 * or that the store would pass its limit, and full() tells the two apart.
 */
#include "common/input.h"

#include <gtest/gtest.h>

namespace {

TEST(Input, ReadsLinesInPiecesAndCountsThem) {
  common::Input in("abcdef\nxy\nlast");
  std::string line;
  ASSERT_TRUE(in.ReadLinePiece(line, 4));
  EXPECT_EQ(line, "abcd");
  ASSERT_TRUE(in.ReadLinePiece(line, 4));
  // The newline belongs to the piece and ends it, so this piece stops at three bytes although four
  // are allowed.
  EXPECT_EQ(line, "ef\n");
  EXPECT_EQ(in.LinesRead(), 1);
  ASSERT_TRUE(in.ReadLinePiece(line, 4));
  EXPECT_EQ(line, "xy\n");
  ASSERT_TRUE(in.ReadLinePiece(line, 4));
  EXPECT_EQ(line, "last");
  EXPECT_FALSE(in.ReadLinePiece(line, 4));
  EXPECT_EQ(in.Get(), common::Input::kEnd);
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
  // The failed ReadInt used up the plus sign but not the letter after it, so the first token is
  // "x" and not "+x".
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
    // Each token repeats a letter of its own, 'a' for the first up to 'g' for the seventh, so
    // bytes taken from a neighbour would show in the comparison.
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

TEST(TokenStore, RefusesTheTokenThatWouldPassItsMostText) {
  common::Input in("abc de fgh");
  // "abc" and "de" make 5 of the 6 bytes allowed, and "fgh" would make 8. The refusal leaves the
  // two stored tokens as they were.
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
