// The automaton reader on text in memory: what each state line turns into, and what it refuses.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "common/input.h"
#include "common/output.h"
#include "fsmwords/automaton.h"

namespace {

using Transitions = std::vector<std::pair<int32_t, std::string>>;

// What one read from memory gave: the automaton, whether it was accepted, and everything printed
// on the way, so that a test can check all of them after the reader's input and output are gone.
struct Read {
  fsmwords::Automaton aut;
  bool accepted = false;
  std::string reason;  // of the refusal
  std::string out;     // what the reader printed
};

// Runs the reader over the text with a single Output, so warnings land in the same string that the
// tests compare. A refusal converts to true, hence accepted is its negation; aut may be partly
// filled when accepted is false.
Read Load(const std::string& text) {
  Read read;
  std::string sink;
  common::Input in(text);
  common::Output out(&sink);
  const common::Refusal refusal = fsmwords::ReadAutomaton(in, out, read.aut);
  // The sink is copied below while out still exists, so whatever out holds back has to be pushed
  // into it first.
  out.Flush();
  read.accepted = !refusal;
  read.reason = refusal.reason();
  read.out = sink;
  return read;
}

// Collects a state's transitions in the order the automaton stores them, with each label copied
// into a string of its own so that the result compares directly with a written-out list.
Transitions TransitionsOf(const fsmwords::Automaton& aut, size_t state) {
  EXPECT_LT(state, aut.states());
  // EXPECT_LT records a failure but goes on, and a fatal ASSERT cannot be used in a function that
  // returns a value; this return keeps Begin and End from being asked about a state outside the
  // table.
  if (state >= aut.states()) return {};
  const int32_t s = static_cast<int32_t>(state);
  EXPECT_EQ(aut.ntrans(s), static_cast<int32_t>(aut.End(s) - aut.Begin(s)));
  Transitions transitions;
  for (uint32_t t = aut.Begin(s); t < aut.End(s); ++t) {
    transitions.emplace_back(aut.target(t), std::string(aut.label(t)));
  }
  return transitions;
}

std::string Repeat(char c, size_t count) {
  return std::string(count, c);
}

// One state line and its outcome; transitions is compared only when accepted is true.
struct RestCase {
  std::string rest;  // the text after the state number on state 0's line
  bool accepted;
  Transitions transitions;
};

TEST(ReadAutomaton, TurnsTheRestOfAStateLineIntoTransitions) {
  const std::string label63 = Repeat('x', 63);
  // The limits are tried from both sides: 62 zeros and a 4 make a 63-character target that reads
  // as 4, while one more zero is refused; a label of 63 characters passes and one of 64 does not.
  // A target without digits reads as 0, and 2147483648 is held at 2147483647. Cases with a zero
  // byte give their length, since a plain literal would stop there.
  const std::vector<RestCase> cases = {
      {" (1,a b) (0, x,y)", true, {{1, "a b"}, {0, " x,y"}}},
      {" (1,a)(2,b)", true, {{1, "a"}, {2, "b"}}},
      {"(1,a)", true, {{1, "a"}}},  // touching the number
      {" (1,a) end", true, {{1, "a"}}},
      {" (1,a) ))) ,", true, {{1, "a"}}},
      {" x (1,a)", false, {}},
      {" x", true, {}},  // text without "(" is behind the last pair, even with no pair
      {" (1,a) x (2,b)", false, {}},
      {" (1,a(b)", false, {}},
      {" ( 3 ,x)", true, {{3, "x"}}},
      {" (q,a)", true, {{0, "a"}}},
      {" (,a)", true, {{0, "a"}}},
      {" (2,)", true, {{2, ""}}},
      {"", true, {}},
      {"   ", true, {}},
      {" (-5,a) (+7 x,b) (2147483648,c)", true, {{-5, "a"}, {7, "b"}, {2147483647, "c"}}},
      {" (1,a,b) (2,(c)", false, {}},
      {"\t\v\f\r(1,a)", true, {{1, "a"}}},
      {" \xA0(1,a)", false, {}},  // only the "C" locale's space may stand before a pair
      {" (1,a) (", false, {}},    // a "(" behind the last pair asks for one pair more
      {" (1,a) (2", false, {}},
      {" (1,a) (2,b", false, {}},  // the label does not close on its line
      {" (1,a)\r", true, {{1, "a"}}},
      {std::string(" (1,a)\0(2,b)", 12), true, {{1, "a"}}},  // a zero byte ends the text
      {std::string(" (1,a\0)", 7), false, {}},
      {" (" + Repeat('0', 62) + "4," + label63 + ")", true, {{4, label63}}},
      {" (" + Repeat('0', 63) + "4,a)", false, {}},
      {" (4," + label63 + "y)", false, {}},
      {" (4," + Repeat(' ', 200) + ")", false, {}},
  };
  for (const RestCase& c : cases) {
    SCOPED_TRACE("rest: \"" + c.rest + "\"");
    // The rest follows the 0 directly, so a case supplies its own space, or none to test a pair
    // touching the number.
    Read read = Load("1\n0" + c.rest + "\n");
    EXPECT_EQ(read.accepted, c.accepted);
    EXPECT_EQ(read.out, "");
    if (c.accepted) {
      EXPECT_EQ(TransitionsOf(read.aut, 0), c.transitions);
    }
  }
}

// A whole file and the transitions expected of each state, indexed by the position of its line.
struct FileCase {
  std::string name;
  std::string text;
  bool accepted;
  std::vector<Transitions> states;
};

TEST(ReadAutomaton, ReadsTheCountAndTheStateLines) {
  const std::vector<FileCase> cases = {
      {"blank lines before and between",
       "\n\n 2\n\n\n0 (1,a)\n\n \t\n1 (0,b)\n",
       true,
       {{{1, "a"}}, {{0, "b"}}}},
      {"carriage returns", "2\r\n0 (1,a)\r\n\r\n1 (0,b) \r\n", true, {{{1, "a"}}, {{0, "b"}}}},
      {"last line without its line end", "2\n0 (1,a)\n1", true, {{{1, "a"}}, {}}},
      {"last pair without its line end", "1\n0 (1,a)", true, {{{1, "a"}}}},
      {"count 0", "0\n", true, {}},
      {"negative count reads no line", "-3\nnot a state line (\n", true, {}},
      {"lines after the last state are never read", "1\n0 (0,a)\nx (\n", true, {{{0, "a"}}}},
      {"empty file", "", false, {}},
      {"no count", "states\n0 (0,a)\n", false, {}},
      {"fewer state lines than the count", "3\n0 (1,a)\n1 (0,b)\n", false, {}},
      {"a state line without its number", "2\n0 (1,a)\n(0,b)\n", false, {}},
      {"a sign without digits", "1\n- (0,a)\n", false, {}},
      {"a pair does not go on on the next line", "2\n0 (1,a\n1 b)\n", false, {}},
      {"huge claimed count", "2000000000\n0 (0,a)\n1\n", false, {}},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    Read read = Load(c.text);
    EXPECT_EQ(read.accepted, c.accepted);
    EXPECT_EQ(read.out, "");
    if (!c.accepted) continue;
    // Fatal, because the loop below indexes both by the same i; a mismatch ends the whole test,
    // later cases included.
    ASSERT_EQ(read.aut.states(), c.states.size());
    for (size_t i = 0; i < c.states.size(); ++i) {
      EXPECT_EQ(TransitionsOf(read.aut, i), c.states[i]);
    }
  }
}

TEST(ReadAutomaton, KeepsTheCountAsRead) {
  Read read = Load("-3\n");
  ASSERT_TRUE(read.accepted);
  // ns keeps the sign that was read, while states() counts the states held, which is none here.
  EXPECT_EQ(read.aut.ns, -3);
  EXPECT_EQ(read.aut.states(), 0u);
  read = Load("2\n0\n1\n");
  ASSERT_TRUE(read.accepted);
  EXPECT_EQ(read.aut.ns, 2);
  EXPECT_EQ(read.aut.states(), 2u);
}

// Position decides which state a line describes, and its number is only checked against that: the
// line "1 (1,a)" comes first, so its transitions belong to state 0.
TEST(ReadAutomaton, WarnsAboutStateNumbersOutOfOrderAndKeepsLineOrder) {
  Read read = Load("3\n1 (1,a)\n0 (0,b)\n2 (2,c)\n");
  EXPECT_TRUE(read.accepted);
  EXPECT_EQ(read.out, "Warning: out of order state 1\nWarning: out of order state 0\n");
  EXPECT_EQ(TransitionsOf(read.aut, 0), (Transitions{{1, "a"}}));
  EXPECT_EQ(TransitionsOf(read.aut, 1), (Transitions{{0, "b"}}));

  // The second line's +1 reads as 1, which is its position, so only -7 draws a warning.
  read = Load("2\n-7\n+1\n");
  EXPECT_TRUE(read.accepted);
  EXPECT_EQ(read.out, "Warning: out of order state -7\n");

  // Warnings printed before a refusal stay printed.
  read = Load("2\n5 (1,a)\n1 x (0,b)\n");
  EXPECT_FALSE(read.accepted);
  EXPECT_EQ(read.out, "Warning: out of order state 5\n");
}

TEST(ReadAutomaton, ReadsAStateLineWholeHoweverLong) {
  std::string rest;
  Transitions expected;
  for (int t = 0; t < 150; ++t) {
    std::string label = "a";
    label += std::to_string(t);
    rest += " (1," + label + ")";
    expected.emplace_back(1, label);
  }
  // The 150 pairs take 10 * 7 + 90 * 8 + 50 * 9 = 1240 characters. State 1 is checked too, to show
  // that reading resumes at the right line after the long one.
  ASSERT_GT(rest.size(), 511u);
  Read read = Load("2\n0" + rest + "\n1 (0,z)\n");
  ASSERT_TRUE(read.accepted);
  EXPECT_EQ(read.out, "");
  EXPECT_EQ(TransitionsOf(read.aut, 0), expected);
  EXPECT_EQ(TransitionsOf(read.aut, 1), (Transitions{{0, "z"}}));
}

// Refused text is refused for no system error at all, as the system error reporter words it.
TEST(ReadAutomaton, RefusedTextGivesNoSystemError) {
  // A leftover error is planted so that a reader which took its reason from a stale errno would be
  // caught.
  errno = EINVAL;
  const Read read = Load("1\n0 x (1,a)\n");
  EXPECT_FALSE(read.accepted);
  EXPECT_EQ(read.reason, std::strerror(0));
}

// Uses the overload that takes a path and two outputs: the message about the file goes to the
// first, and the second, for warnings, must stay empty.
TEST(ReadAutomaton, ReportsAFileThatCannotBeOpened) {
  std::string sink;
  std::string warnings;
  common::Output out(&sink);
  common::Output warnings_out(&warnings);
  fsmwords::Automaton aut;
  const common::Refusal refusal =
      fsmwords::ReadAutomaton("/nonexistent/file.aut2", out, warnings_out, aut);
  EXPECT_EQ(refusal.reason(), std::strerror(ENOENT));
  out.Flush();
  warnings_out.Flush();
  EXPECT_EQ(sink, "Error: cannot open /nonexistent/file.aut2\n");
  EXPECT_EQ(warnings, "");
}

}  // namespace
