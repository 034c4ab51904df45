#include "common/input.h"

#include <gtest/gtest.h>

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

TEST(Input, ReadsNumbersAndTokensAcrossWhiteSpace) {
  common::Input in(" \n 12\t-3 +x C ^F\n\nc'");
  EXPECT_EQ(in.ReadInt(), 12);
  EXPECT_EQ(in.ReadInt(), -3);
  EXPECT_EQ(in.ReadInt(), std::nullopt);  // the sign is taken, then no digit follows
  std::string token;
  ASSERT_TRUE(in.ReadToken(token));
  EXPECT_EQ(token, "x");
  ASSERT_TRUE(in.ReadToken(token));
  EXPECT_EQ(token, "C");
  ASSERT_TRUE(in.ReadToken(token));
  EXPECT_EQ(token, "^F");
  ASSERT_TRUE(in.ReadToken(token));
  EXPECT_EQ(token, "c'");
  EXPECT_FALSE(in.ReadToken(token));
  EXPECT_EQ(in.ReadInt(), std::nullopt);
}

TEST(Input, RefusesDirectoriesAndMissingFiles) {
  EXPECT_EQ(common::Input::Open("/"), nullptr);
  EXPECT_EQ(common::Input::Open("/nonexistent/file"), nullptr);
}

}  // namespace
