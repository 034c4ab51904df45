/*
 * Sends text, single characters and integers through an Output into a string and checks that they
 * arrive complete and in order, also when they exceed its capacity.
 */
#include "common/output.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(Output, CollectsTextAndNumbers) {
  std::string text;
  common::Output out(&text);
  out.Write("a");
  out.Put('b');
  out.WriteInt(0);
  out.WriteInt(-42);
  // INT64_MIN has no positive counterpart in 64 bits, so printing it by negating it first would
  // overflow.
  out.WriteInt(INT64_MIN);
  out.Flush();
  EXPECT_EQ(text, "ab0-42-9223372036854775808");
}

TEST(Output, KeepsOrderAcrossManyBufferFulls) {
  std::string text;
  common::Output out(&text);
  std::string expected;
  std::string big(common::Output::kCapacity + 17, 'x');
  for (int i = 0; i < 3; ++i) {
    out.Write(big);
    out.WriteInt(i);
    expected += big + std::to_string(i);
  }
  out.Flush();
  EXPECT_EQ(text, expected);
}

}  // namespace
