#include "common/output.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

TEST(Output, CollectsTextAndNumbers) {
  std::string text;
  common::Output out(&text);
  out.Write("a");
  out.Put('b');
  out.WriteInt(0);
  out.WriteInt(-42);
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

// A reservation larger than the promise, and a Commit past what was reserved or after a write
// that dropped the reservation, are caught where assertions are on; the sanitized build must
// have them on, so that the tests running there check every caller's bounds.
TEST(OutputDeathTest, ChecksTheBoundsOfReservations) {
#ifdef NDEBUG
#if defined(__SANITIZE_ADDRESS__)
  FAIL() << "the sanitized build must check assertions: NDEBUG is defined";
#else
  GTEST_SKIP() << "assertions are off in this build (NDEBUG)";
#endif
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::string text;
  common::Output out(&text);
  EXPECT_DEATH(out.Reserve(common::Output::kMostReserved + 1), "reservation");
  EXPECT_DEATH(
      {
        char* at = out.Reserve(8);
        out.Commit(at + 9);
      },
      "within what was reserved");
  EXPECT_DEATH(
      {
        char* at = out.Reserve(8);
        out.Commit(at - 1);
      },
      "within what was reserved");
  EXPECT_DEATH(
      {
        char* at = out.Reserve(8);
        out.Put('x');
        out.Commit(at + 1);
      },
      "follows its Reserve");
  // Within the bounds, the kept bytes come out, and the slack past them is dropped.
  char* at = out.Reserve(8);
  std::memcpy(at, "abcdefgh", 8);
  out.Commit(at + 3);
  out.Flush();
  EXPECT_EQ(text, "abc");
}
