#include "common/tune_bars.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using common::BarLayout;
using common::BarWriter;

// The layout of a meter and a key at a unit of 1/unit_denominator, one tick a unit.
BarLayout Layout(common::Meter meter, uint64_t unit_denominator, uint64_t bars_per_line = 0,
                 const char* key = "C") {
  BarLayout layout;
  EXPECT_FALSE(common::LayOutBars(meter, key, unit_denominator, 1, bars_per_line, layout));
  return layout;
}

// The same layout, with every tune line starting a measure.
BarLayout OnBar(BarLayout layout) {
  layout.line_on_bar = true;
  return layout;
}

TEST(BarWriter, LengthsAreWrittenInTheFewestNoteValues) {
  struct Case {
    uint64_t unit_denominator;
    uint64_t ticks;
    std::vector<uint64_t> pieces;
  };
  const Case cases[] = {
      {8, 1, {1}},      {8, 3, {3}},    {8, 4, {4}},    {8, 5, {4, 1}},  {8, 6, {6}},
      {8, 7, {7}},      {8, 8, {8}},    {8, 9, {8, 1}}, {8, 10, {8, 2}}, {8, 11, {8, 3}},
      {8, 13, {12, 1}}, {8, 15, {15}},  {8, 16, {16}},  {4, 5, {4, 1}},  {4, 6, {6}},
      {1, 3, {3}},      {1, 5, {4, 1}}, {1, 7, {6, 1}}, {64, 5, {4, 1}}, {64, 56, {56}},
  };
  for (const Case& c : cases) {
    // A measure long enough for every length.
    std::string sink;
    common::Output out(&sink);
    BarWriter writer(out, Layout({64, 1}, c.unit_denominator));
    EXPECT_EQ(writer.Pieces(c.ticks), c.pieces) << c.ticks << " at 1/" << c.unit_denominator;
  }
}

struct Note {
  const char* name;
  uint64_t units;
};

// What a bar writer writes for the notes, with a line end after each line of them.
std::string Barred(const BarLayout& layout, const std::vector<std::vector<Note>>& lines) {
  std::string text;
  {
    common::Output out(&text);
    BarWriter writer(out, layout);
    for (const std::vector<Note>& line : lines) {
      for (const Note& note : line) {
        writer.Note(*common::ParseBarredName(note.name), note.units * layout.ticks_per_unit);
      }
      writer.EndLine();
    }
    writer.End();
    out.Flush();
  }
  return text;
}

TEST(BarWriter, NotesAreTiedAcrossBarLinesAndRestsSplit) {
  struct Case {
    BarLayout layout;
    std::vector<std::vector<Note>> lines;
    std::string barred;
  };
  const Case cases[] = {
      // A measure filled exactly, and the tune closed there.
      {Layout({4, 4}, 8), {{{"C", 4}, {"D", 4}}}, "C4D4|]\n"},
      // A note across a bar line is tied; a rest is two rests; the last measure is completed.
      {Layout({4, 4}, 8), {{{"C", 6}, {"E", 4}, {"z", 6}}}, "C6E2-|E2z6|]\n"},
      // Lengths without a note value become tied pieces inside a measure.
      {Layout({4, 4}, 8), {{{"C", 5}, {"D", 9}}}, "C4-C1D3-|D6z2|]\n"},
      {Layout({4, 4}, 8), {{{"C", 10}}}, "C8-|C2z6|]\n"},
      // Bars are counted across tune lines: a measure may span a line end.
      {Layout({4, 4}, 8), {{{"C", 6}}, {{"D", 4}}}, "C6\nD2-|D2z6|]\n"},
      // Other meters, and the measure in units.
      {Layout({3, 4}, 8), {{{"C", 2}, {"D", 2}, {"E", 4}}}, "C2D2E2-|E2z4|]\n"},
      {Layout({6, 8}, 8), {{{"C", 3}, {"D", 3}, {"E", 3}}}, "C3D3|E3z3|]\n"},
      {Layout({2, 2}, 4), {{{"C", 1}, {"D", 4}}}, "C1D3-|D1z3|]\n"},
      // A line break after every two measures, and none at the lines' ends.
      {Layout({2, 4}, 8, 2), {{{"C", 4}, {"D", 4}}, {{"E", 4}}}, "C4|D4|\nE4|]\n"},
      // An accidental holds to its bar line; a plain name after it gets the key's own.
      {Layout({4, 4}, 8),
       {{{"^F", 2}, {"F", 2}, {"^F", 2}, {"F", 2}, {"F", 2}}},
       "^F2=F2^F2=F2|F2z6|]\n"},
      {Layout({4, 4}, 8, 0, "D"), {{{"=F", 2}, {"F", 2}, {"f", 2}, {"F", 2}}}, "=F2^F2^f2^F2|]\n"},
      {Layout({4, 4}, 8, 0, "F"), {{{"B", 2}, {"=B", 2}, {"B", 2}, {"b", 2}}}, "B2=B2_B2_b2|]\n"},
      // A tie across a bar line keeps the pitch: the piece after it is spelt for its measure.
      {Layout({2, 4}, 8), {{{"^F", 2}, {"F", 4}}}, "^F2=F2-|F2z2|]\n"},
      // Rests and unseen rests take no accidentals and no ties.
      {Layout({2, 4}, 8), {{{"x", 6}, {"C", 2}}}, "x4|x2C2|]\n"},
      // With line_on_bar every line starts a measure: a rest completes the line's last one.
      {OnBar(Layout({4, 4}, 8)), {{{"C", 6}}, {{"D", 4}}}, "C6z2|\nD4z4|]\n"},
      {OnBar(Layout({4, 4}, 8)), {{{"C", 8}}, {}, {{"D", 2}}}, "C8|\nD2z6|]\n"},
      {OnBar(Layout({2, 4}, 8, 2)), {{{"C", 2}}, {{"D", 6}}}, "C2z2|D4-|\nD2z2|]\n"},
      // Letters that clients read differently in the key are always written with its accidental.
      {Layout({4, 4}, 8, 0, "D exp ^f"),
       {{{"C", 2}, {"F", 2}, {"c", 2}, {"^C", 2}}},
       "=C2F2=c2^C2|]\n"},
      {Layout({4, 4}, 8, 0, "HP"), {{{"F", 2}, {"C", 2}, {"D", 2}, {"f", 2}}}, "^F2^C2D2^f2|]\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Barred(c.layout, c.lines), c.barred) << c.barred;
  }
}

TEST(BarWriter, ATuneWithoutNotesIsLeftEmpty) {
  EXPECT_EQ(Barred(Layout({4, 4}, 8), {{}, {}}), "");
}

TEST(BarWriter, OnlySingleNotesAndRestsAreBarred) {
  for (const char* name : {"C", "^c'", "__B,,", "=e", "z", "x"}) {
    EXPECT_TRUE(common::ParseBarredName(name)) << name;
  }
  for (const char* name : {"[CEG]", "C2", "C/", "Z", "H", "^", "c-", "!trill!C", "Cx"}) {
    EXPECT_FALSE(common::ParseBarredName(name)) << name;
  }
}

TEST(BarLayout, KeysAreTonicsAndModesWithTheirSettings) {
  using Setting = common::KeySetting;
  struct Case {
    const char* key;
    std::array<int8_t, 7> alter;    // C D E F G A B
    std::array<bool, 7> spelled{};  // C D E F G A B
    std::vector<Setting> settings{};
  };
  const Case cases[] = {
      {"C", {0, 0, 0, 0, 0, 0, 0}},
      {"G", {0, 0, 0, 1, 0, 0, 0}},
      {"D minor", {0, 0, 0, 0, 0, 0, -1}},
      {"Am", {0, 0, 0, 0, 0, 0, 0}},
      {"F#m", {1, 0, 0, 1, 1, 0, 0}},
      {"Bb", {0, 0, -1, 0, 0, 0, -1}},
      {"E dorian", {1, 0, 0, 1, 0, 0, 0}},
      {"C#", {1, 1, 1, 1, 1, 1, 1}},
      {"Cb", {-1, -1, -1, -1, -1, -1, -1}},
      {"G Mixolydian", {0, 0, 0, 0, 0, 0, 0}},
      {" D ", {1, 0, 0, 1, 0, 0, 0}},
      {"none", {0, 0, 0, 0, 0, 0, 0}},
      // Settings after the key draw or sound its staff otherwise, and alter no letter.
      {"C clef=bass", {0, 0, 0, 0, 0, 0, 0}, {}, {Setting::kClef}},
      {"D minor clef=bass", {0, 0, 0, 0, 0, 0, -1}, {}, {Setting::kClef}},
      {"Am bass octave=-1", {0, 0, 0, 0, 0, 0, 0}, {}, {Setting::kClef, Setting::kOctave}},
      {"G transpose=-12 treble+8",
       {0, 0, 0, 1, 0, 0, 0},
       {},
       {Setting::kTranspose, Setting::kClef}},
      {"C middle=d alto3", {0, 0, 0, 0, 0, 0, 0}, {}, {Setting::kMiddle, Setting::kClef}},
      // Accidentals change the signature; after exp they are all of it, which abcjs reads as
      // the tonic's signature and the accidentals, so the letters between are spelt out.
      {"D =f", {1, 0, 0, 0, 0, 0, 0}},
      {"D ^f", {1, 0, 0, 1, 0, 0, 0}},
      {"C _b _e", {0, 0, -1, 0, 0, 0, -1}},
      {"D exp ^f", {0, 0, 0, 1, 0, 0, 0}, {true, false, false, false, false, false, false}},
      {"Bb exp _b clef=bass",
       {0, 0, 0, 0, 0, 0, -1},
       {false, false, true, false, false, false, false},
       {Setting::kClef}},
      // The bagpipe keys sound F and C sharp; HP shows no signature, which abcjs plays.
      {"HP", {1, 0, 0, 1, 0, 0, 0}, {true, false, false, true, false, false, false}},
      {"Hp", {1, 0, 0, 1, 0, 0, 0}},
      {"Hp clef=treble", {1, 0, 0, 1, 0, 0, 0}, {}, {Setting::kClef}},
      {"C clef=perc", {0, 0, 0, 0, 0, 0, 0}, {}, {Setting::kClef}},
      {"C clef=none", {0, 0, 0, 0, 0, 0, 0}, {}, {Setting::kClef}},
  };
  for (const Case& c : cases) {
    std::optional<common::KeySignature> signature = common::ReadKeySignature(c.key);
    ASSERT_TRUE(signature) << c.key;
    EXPECT_EQ(signature->alter, c.alter) << c.key;
    EXPECT_EQ(signature->spelled, c.spelled) << c.key;
    decltype(signature->settings) settings;
    for (Setting setting : c.settings) settings.set(static_cast<size_t>(setting));
    EXPECT_EQ(signature->settings, settings) << c.key;
  }
  EXPECT_EQ(common::ReadKeySignature("Am bass _b octave=-1 transpose=2")->settings_text,
            " bass octave=-1 transpose=2");
  for (const char* key : {"",
                          "H",
                          "HP m",
                          "c",
                          "G#",
                          "Cx",
                          "D foo",
                          "D ^^f",
                          "D ^h",
                          "C clef=",
                          "C =bass",
                          "C size=3",
                          "C bass9",
                          "C exp ^",
                          "Hpm",
                          "C perc",
                          "C clef=xyz",
                          "C octave=x",
                          "C transpose=q",
                          "C middle=zz",
                          "C octave=",
                          "C transpose=--1"}) {
    EXPECT_FALSE(common::ReadKeySignature(key)) << key;
  }
}

TEST(BarLayout, AMeasureMustBeAWholeNumberOfTicks) {
  BarLayout layout;
  EXPECT_FALSE(common::LayOutBars({3, 16}, "C", 8, 2, 0, layout));
  EXPECT_EQ(layout.measure_ticks, 3u);
  EXPECT_EQ(common::LayOutBars({3, 16}, "C", 8, 1, 0, layout).reason(),
            "with --bars, a measure of 3/16 is not a whole number of 1/8 notes");
  EXPECT_EQ(common::LayOutBars({4, 4}, "D ^^f", 8, 1, 0, layout).reason(),
            "with --bars, the key must be a tonic and a mode, such as G, F#m or Bb dorian, or HP, "
            "Hp or none, then accidentals (^f, _b, =c, exp), clef names or clef=, octave=, "
            "transpose=, middle=: D ^^f");
}

TEST(BarLayout, LengthsAreAbcLengthsOfTheUnit) {
  BarLayout layout;
  ASSERT_FALSE(common::LayOutBars({4, 4}, "C", 8, 2, 0, layout));
  struct Case {
    const char* length;
    std::optional<uint64_t> ticks;
  };
  const Case cases[] = {{"", 2},
                        {"1", 2},
                        {"2", 4},
                        {"/", 1},
                        {"/2", 1},
                        {"3/2", 3},
                        {"0", std::nullopt},
                        {"/4", std::nullopt},
                        {"x", std::nullopt},
                        {"2x", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(common::LengthTicks(c.length, layout), c.ticks) << c.length;
}

}  // namespace
