#include "common/output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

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

// A pipe written to is widened at the first write, so that a block goes in whole while the
// reader still holds the one before; with the mechanism off, or where the pipe is wider already,
// it is left as it is.
TEST(Output, WidensThePipeItWritesTo) {
  constexpr int kWide = common::Output::kPipeBytes;
  struct Case {
    const char* what;
    bool wide_pipe;
    int size_first;  // F_SETPIPE_SZ before the writer is made, or 0
    int expected;    // 0: the pipe's size before the write
  };
  const Case cases[] = {
      {"a new pipe", true, 0, kWide},
      {"the mechanism off", false, 0, 0},
      {"a pipe wider already", true, 4 * kWide, 4 * kWide},
  };
  int probe[2];
  ASSERT_EQ(::pipe(probe), 0);
  const bool widens = ::fcntl(probe[1], F_SETPIPE_SZ, 4 * kWide) >= 4 * kWide;
  ::close(probe[0]);
  ::close(probe[1]);
  if (!widens) GTEST_SKIP() << "this system does not widen pipes for this user";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    if (c.size_first != 0) {
      ASSERT_GE(::fcntl(ends[1], F_SETPIPE_SZ, c.size_first), 0);
    }
    const int before = ::fcntl(ends[0], F_GETPIPE_SZ);
    {
      common::Output out(ends[1]);
      common::OutputTuning tuning;
      tuning.wide_pipe = c.wide_pipe;
      out.Tune(tuning);
      EXPECT_EQ(::fcntl(ends[0], F_GETPIPE_SZ), before) << "nothing changes before a write";
      out.Write("ab");
      out.Flush();
    }
    EXPECT_EQ(::fcntl(ends[0], F_GETPIPE_SZ), c.expected != 0 ? c.expected : before);
    char got[3] = "";
    EXPECT_EQ(::read(ends[0], got, 2), 2);
    EXPECT_STREQ(got, "ab");
    ::close(ends[0]);
    ::close(ends[1]);
  }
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
