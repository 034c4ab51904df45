/*
 * Checks that TuneLineWriter writes the same text whichever of its copying mechanisms are on.
 * Store turns names into a TokenStore, and Written runs a callback on a writer over that store and
 * returns the text, which the tests compare with text joined by plain string appends. The tests on
 * name lengths and on repeats go through every tuning in kTunings; the other two pin down when
 * stretches are offered.
 */
#include "common/tune_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using common::TuneLineWriter;
using Tuning = common::TuneLineTuning;

const Tuning kAllOn;
const Tuning kNoFixedCopies{.fixed_copies = false};
const Tuning kNoCopiedRepeats{.copy_repeats = false};
const Tuning kNoStretches{.stretches = false};
// Defaults first, then one mechanism off at a time, the other fields keeping their defaults.
const Tuning kTunings[] = {kAllOn, kNoFixedCopies, kNoCopiedRepeats, kNoStretches};

// The names are joined with blanks and read back as tokens, so a name must hold no blank itself:
// it would become two tokens and shift the indices after it.
common::TokenStore Store(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += name + " ";
  common::Input in(text);
  common::TokenStore store;
  while (in.ReadToken(store)) {
  }
  return store;
}

// What write() puts out through a writer over names, checked with OK() when it is done.
template <typename Write>
std::string Written(const common::TokenStore& names, Tuning tuning, Write write) {
  std::string text;
  {
    // The writer goes out of scope before the flush, and the output before text is returned, so
    // text is not read while either could still add to it.
    common::Output out(&text);
    {
      TuneLineWriter writer(names, names.size(), out, tuning);
      write(writer);
      EXPECT_TRUE(writer.OK());
    }
    out.Flush();
  }
  return text;
}

// Names of every length a writer treats apart: in a slot, from the store into the window, and
// through the output's own writing, with and without each mechanism.
TEST(TuneLineWriter, WritesNamesOfEveryLengthAsTheyAre) {
  std::vector<std::string> names = {"C",
                                    "^c'",
                                    std::string(8, 'a'),
                                    std::string(9, 'b'),
                                    std::string(4096, 'c'),
                                    std::string(4097, 'd'),
                                    std::string(TuneLineWriter::kMostHeld + 1, 'e')};
  common::TokenStore store = Store(names);
  std::string expected;
  for (size_t i = 0; i < names.size(); ++i) expected += names[i] + "2" + names[0];
  for (Tuning tuning : kTunings) {
    std::string text = Written(store, tuning, [&](TuneLineWriter& writer) {
      for (size_t i = 0; i < names.size(); ++i) {
        writer.Note(i);
        // Eight bytes are handed over but one is to count: a dash in the result would show that
        // the rest of the block had been kept.
        writer.Fixed("2-------", 1);
        // A short name after each long one checks that the writer finds its place again.
        writer.Note(0);
        EXPECT_TRUE(writer.OK());
      }
    });
    EXPECT_EQ(text, expected);
  }
}

TEST(TuneLineWriter, StretchesAreForShortNamesOnly) {
  common::TokenStore short_names = Store({"C", "D", "^f''"});
  common::TokenStore one_long = Store({"C", "D", "abcdefghi"});
  std::string text;
  common::Output out(&text);
  EXPECT_TRUE(TuneLineWriter(short_names, 3, out).Stretches());
  EXPECT_FALSE(TuneLineWriter(short_names, 3, out, kNoFixedCopies).Stretches());
  EXPECT_FALSE(TuneLineWriter(short_names, 3, out, kNoStretches).Stretches());
  EXPECT_FALSE(TuneLineWriter(one_long, 3, out).Stretches());
  // Only the names written count.
  EXPECT_TRUE(TuneLineWriter(one_long, 2, out).Stretches());
  EXPECT_TRUE(TuneLineWriter(one_long, 2, out).OK());

  std::string written = Written(short_names, kAllOn, [](TuneLineWriter& writer) {
    for (int i = 0; i < 1000; ++i) {
      // Room for three notes, each a name of up to kFixedBytes bytes and the one character put
      // after it.
      TuneLineWriter::Stretch stretch(writer, 3 * (TuneLineWriter::kFixedBytes + 1));
      for (size_t note = 0; note < 3; ++note) {
        stretch.Note(note);
        stretch.Put('4');
      }
    }
  });
  std::string round = "C4D4^f''4";
  // A round is 9 characters, so 9000 in all; with the size settled, the loop below never compares
  // a cut-off round.
  ASSERT_EQ(written.size(), 1000 * round.size());
  for (size_t at = 0; at < written.size(); at += round.size()) {
    ASSERT_EQ(written.substr(at, round.size()), round) << at;
  }
}

TEST(TuneLineWriter, HugeNoteTablesKeepTheirNamesInTheStore) {
  std::vector<std::string> names(TuneLineWriter::kMostSlots + 1, "G");
  // Only the last name differs, so writing any other entry by mistake would give G instead of A.
  names.back()[0] = 'A';
  common::TokenStore store = Store(names);
  std::string text;
  common::Output out(&text);
  EXPECT_FALSE(TuneLineWriter(store, store.size(), out).Stretches());
  EXPECT_EQ(Written(store, kAllOn, [&](TuneLineWriter& writer) { writer.Note(names.size() - 1); }),
            "A");
}

// Rounds that come again after `period` rounds: round r writes the text of r % period.
struct Rounds {
  std::vector<std::string> texts;  // one per round of a period
  size_t played = 0;

  // Returns true when the next round starts the texts over: with three texts the calls give false,
  // false, true, and with one text each call gives true.
  bool Play(TuneLineWriter& writer) {
    writer.Write(texts[played % texts.size()]);
    ++played;
    return played % texts.size() == 0;
  }
};

TEST(TuneLineWriter, RepeatsCopyTheRoundsOnceTheyComeRound) {
  common::TokenStore store = Store({"C"});
  struct Case {
    std::vector<std::string> texts;
    uint64_t times;
  };
  const std::string window_and_more(5000, 'w');
  // Two of these exceed kMostHeld even when the halving rounds down: a limit of 9 would give 5,
  // and 5 + 5 is 10.
  const std::string beyond_held(TuneLineWriter::kMostHeld / 2 + 1, 'h');
  const Case cases[] = {
      {{"C2"}, 0},
      {{"C2"}, 1},
      {{"C2"}, 2},
      {{"C2"}, 100000},
      {{"C2", "D4", "E/"}, 2},
      {{"C2", "D4", "E/"}, 3},
      {{"C2", "D4", "E/"}, 3 * 1000 + 2},
      {{window_and_more, "x"}, 301},
      {{beyond_held}, 5},               // one round is held, and written in parts
      {{beyond_held, beyond_held}, 5},  // two rounds are more than the writer holds
      {{"a", "b", "c", "d"}, 3},        // they never come round
  };
  for (const Case& c : cases) {
    std::string expected;
    for (uint64_t r = 0; r < c.times; ++r) expected += c.texts[r % c.texts.size()];
    for (Tuning tuning : kTunings) {
      // Made anew for each tuning, because played carries on from call to call and a used one
      // could start in mid-period.
      Rounds rounds{c.texts};
      std::string text = Written(store, tuning, [&](TuneLineWriter& writer) {
        // The note before and the line end after show whether a repeat copies too much or leaves
        // the writer in the wrong place.
        writer.Note(0);
        writer.Repeat(c.times, [&] { return rounds.Play(writer); });
        EXPECT_TRUE(writer.OK());
        writer.Put('\n');
      });
      ASSERT_EQ(text, "C" + expected + "\n") << c.texts.size() << " rounds, " << c.times;
    }
  }
}

}  // namespace
