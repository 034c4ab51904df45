// The tunes symtune writes, checked by the real ABC tools.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/abc.h"
#include "tests/support/run.h"
#include "tests/symtune/string_line_cases.h"

namespace {

using testing_support::Bin;

// What a program prints for the arguments.
std::string Output(const std::string& program, const std::vector<std::string>& args) {
  return testing_support::Run(Bin(program), args).out;
}
using testing_support::TempDir;

std::string Example(const char* name) {
  return std::string(TOOLKIT_SOURCE_DIR) + "/examples/" + name;
}

TEST(SymtuneAbc, ToolsAcceptTheTuneAndPlayItsRhythm) {
  std::string missing = testing_support::AbcToolsMissing();
  if (!missing.empty()) GTEST_SKIP() << missing;
  TempDir dir;
  std::string tune = Output("symtune", {Example("plain.str"), "1", "G", "120", "1/8"});
  std::string midi;
  EXPECT_EQ(testing_support::AbcToolComplaints(tune, dir.path(), "plain", &midi), "");

  // L: 1/8, so a length number k lasts k/2 beats; the second line plays twice.
  const double expected[] = {0.5, 1, 0.5, 1, 0.5, 1, 0.5, 1,  // 01234567 12
                             2,   2, 2,   2, 2,   2, 2,   2,  // 7654 4, twice
                             0.5, 1, 1.5, 2};                 // 0246 1234
  std::vector<testing_support::MidiNote> notes = testing_support::MidiNotes(midi);
  ASSERT_EQ(notes.size(), std::size(expected));
  for (size_t i = 0; i < notes.size(); ++i) {
    EXPECT_NEAR(notes[i].length, expected[i], 0.02) << "note " << i;
  }
  // C D E F G A B c in G major, then c B A G twice: pitches follow the pitch words.
  EXPECT_EQ(notes[0].pitch, 60);
  EXPECT_EQ(notes[7].pitch, 72);
  EXPECT_EQ(notes[8].pitch, 72);
  EXPECT_EQ(notes[3].pitch, 66);  // F is sharp in G
}

TEST(SymtuneAbc, ToolsAcceptTheExampleFileWhole) {
  std::string missing = testing_support::AbcToolsMissing();
  if (!missing.empty()) GTEST_SKIP() << missing;
  // Its empty string line is the comment line %, and the tune goes on after it.
  std::string tune = Output("symtune", {Example("study.str"), "1", "G", "120", "1/8"});
  TempDir dir;
  std::string midi;
  EXPECT_EQ(testing_support::AbcToolComplaints(tune, dir.path(), "study", &midi), "");
  EXPECT_EQ(testing_support::MidiNotes(midi).size(), 5u + 4u + 3u);
}

using testing_support::WrittenTune;

// symtune with options before the file, and 1 G 120 1/8 or the given settings after it.
std::string Symtune(const std::vector<std::string>& options, const std::string& file,
                    const std::vector<std::string>& settings = {"1", "G", "120", "1/8"}) {
  std::vector<std::string> args = options;
  args.push_back(file);
  args.insert(args.end(), settings.begin(), settings.end());
  return Output("symtune", args);
}

// The same on a symbol-string file of the text.
std::string SymtuneOn(const std::vector<std::string>& options, const std::string& file_text,
                      const std::vector<std::string>& settings = {"1", "G", "120", "1/8"}) {
  TempDir dir;
  return Symtune(options, dir.Write("t.str", file_text), settings);
}

// The worked example, the example files, every string line the tests play, and the tunes that
// the demo makes of the generators' output; written with the options.
std::vector<WrittenTune> Tunes(const std::vector<std::string>& options = {}) {
  std::string lines;
  for (const symtune_cases::StringLineCase& c : symtune_cases::kStringLines) {
    lines += std::string(c.line) + "\n";
  }
  std::string words;
  std::istringstream word_lines(Output("fsmwords", {Example("example.aut2"), "4", "0", "0", "2"}));
  for (std::string word; std::getline(word_lines, word);) words += word + " 2 1\n";
  std::string ring = Output("ringseq", {"4", "3", "0"});
  return {
      {"worked",
       SymtuneOn(options,
                 std::string(symtune_cases::kTitleAndNotes) + "01234 21 1\na7 4 2\n\nBa0 a 1\n"),
       120},
      {"study", Symtune(options, Example("study.str")), 120},
      {"plain", Symtune(options, Example("plain.str")), 120},
      {"lines", SymtuneOn(options, symtune_cases::kTitleAndNotes + lines), 120},
      {"words",
       SymtuneOn(options, "Automaton words\nfsmwords\nlength 4\n7\nC D E F G A B\n" + words,
                 {"74", "D", "100", "1/8"}),
       100},
      {"ring",
       SymtuneOn(options,
                 "Ring\nringseq\n4 symbols, order 3\n4\nC E G c\n" +
                     ring.substr(0, ring.size() - 1) + " 1 1\n",
                 {"12", "C", "160", "1/8"}),
       160},
  };
}

// With --bars every tune is read whole by all four clients: no complaint about a bar or a
// length, every note played; with --bars-per-line too, so that long lines wrap.
TEST(SymtuneAbc, WithBarsEveryClientReadsEveryTuneWhole) {
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"--bars"}, std::vector<std::string>{"--bars", "--bars-per-line=4"},
        std::vector<std::string>{"--bars", "--meter=3/4", "--bars-per-line=2"}}) {
    TempDir dir;
    std::string missing;
    EXPECT_EQ(testing_support::AllClientsComplaints(Tunes(options), dir.path(), &missing), "")
        << options.back();
    if (!missing.empty()) GTEST_SKIP() << missing;
  }
}

// Lengths that no staff shows as one note (5, 9, 10 and 11 eighths) are tied pieces that every
// client takes; a line of 100 eighths, barred, plays 100 in abc2svg.
TEST(SymtuneAbc, WithBarsLongLinesAndOddLengthsAreWhole) {
  const std::vector<WrittenTune> tunes = {
      {"lengths", SymtuneOn({"--bars"}, "t\nc\nz\n3\nC ^F z\n0120 59ab 3\n"), 120},
      {"beamed",
       SymtuneOn({"--bars", "--bars-per-line=4"}, "L\n-\n-\n2\nE D\n01 1 50\n",
                 {"0", "C", "120", "1/8"}),
       120},
  };
  TempDir dir;
  std::string missing;
  EXPECT_EQ(testing_support::AllClientsComplaints(tunes, dir.path(), &missing), "");
  if (!missing.empty()) GTEST_SKIP() << missing;
}

// A tune of about 1,900 notes, barred four measures a line, is read whole by every client, and
// abcm2ps writes its pages (-v); as one picture (-g) it is more than abcm2ps can hold, barred or
// not.
TEST(SymtuneAbc, WithBarsAVeryLongTuneIsWholeAndItsPagesAreWritten) {
  std::string missing = testing_support::AbcToolsMissing() + testing_support::AbcjsMissing() +
                        testing_support::Abc2svgMissing();
  if (!missing.empty()) GTEST_SKIP() << missing;
  const std::vector<WrittenTune> tunes = {
      {"long",
       SymtuneOn({"--bars", "--bars-per-line=4"}, "L\n-\n-\n3\nC G c\n011220210 1 211\n",
                 {"0", "C", "400", "1/4"}),
       400},
  };
  TempDir dir;
  EXPECT_EQ(testing_support::AbcToolComplaints(tunes[0].abc_text, dir.path(), "long"), "");
  EXPECT_EQ(testing_support::NotesLostByAbc2midi(tunes, dir.path()), "");
  EXPECT_EQ(testing_support::Abcm2psSheetComplaints(tunes, dir.path(), {"-v"}), "");
  EXPECT_EQ(testing_support::AbcjsComplaints(tunes, dir.path()), "");
  EXPECT_EQ(testing_support::Abc2svgComplaints(tunes, dir.path()), "");
}

// Two tunes with their numbers and a blank line after each are a tunebook of two tunes.
TEST(SymtuneAbc, TunesWithIndexesConcatenateIntoATunebook) {
  std::string book =
      Symtune({"--index=1"}, Example("study.str")) +
      Output("gridtune", {"--index=2", "--title=Walks", "0", "G", "120", Example("tune.lat")});
  TempDir dir;
  std::vector<WrittenTune> tunebook = {{"book", book, 120}};
  if (testing_support::AbcToolsMissing().empty()) {
    EXPECT_EQ(testing_support::AbcToolComplaints(book, dir.path(), "book"), "");
    EXPECT_EQ(testing_support::Abcm2psSheetComplaints(tunebook, dir.path()), "");
  }
  if (testing_support::AbcjsMissing().empty()) {
    EXPECT_EQ(testing_support::AbcjsComplaints(tunebook, dir.path(), 2), "");
  }
  if (testing_support::Abc2svgMissing().empty()) {
    EXPECT_EQ(testing_support::Abc2svgComplaints(tunebook, dir.path(), 2), "");
  }
}

// Keys with a clef, an octave, a transposition or accidentals after them, the bagpipe keys, the
// meter signs and lines that each start a measure: every client reads each tune whole.
TEST(SymtuneAbc, WithBarsKeysWithSettingsMeterSignsAndLinesOnBarsAreWhole) {
  const std::string notes = "t\nc\nz\n7\nC F ^F c _B G, A\n0121 2 1\n3456 312 2\n0123456 2 1\n";
  struct Case {
    const char* name;
    std::vector<std::string> options;
    std::string key;
  };
  const Case cases[] = {
      {"bass", {"--bars"}, "C clef=bass"},
      {"octave", {"--bars", "--line-on-bar"}, "Am bass octave=-1"},
      {"transposed", {"--bars", "--meter=7/8", "--line-on-bar"}, "G transpose=-12 treble"},
      {"explicit", {"--bars", "--meter=C"}, "D exp ^f"},
      {"changed", {"--bars", "--meter=C|", "--bars-per-line=2"}, "D =f _b"},
      {"pipes", {"--bars", "--meter=6/8", "--line-on-bar"}, "Hp"},
      {"bare-pipes", {"--bars", "--meter=3/4"}, "HP"},
      {"longest", {"--bars", "--meter=16/1"}, "C"},
  };
  std::vector<WrittenTune> tunes;
  for (const Case& c : cases) {
    tunes.push_back({c.name, SymtuneOn(c.options, notes, {"1", c.key, "120", "1/8"}), 120});
  }
  TempDir dir;
  std::string missing;
  EXPECT_EQ(testing_support::AllClientsComplaints(tunes, dir.path(), &missing), "");
  if (!missing.empty()) GTEST_SKIP() << missing;
}

// After exp the signature is the accidentals given: C is natural in D exp ^f, F sharp. The bar
// writer spells out C (abcjs reads the key as D's signature and ^f), and abc2midi plays C.
TEST(SymtuneAbc, WithBarsAnExplicitSignatureSoundsAsGiven) {
  std::string missing = testing_support::AbcToolsMissing();
  if (!missing.empty()) GTEST_SKIP() << missing;
  const std::string tune =
      SymtuneOn({"--bars"}, "t\nc\nz\n3\nC F c\n0120 2 1\n", {"1", "D exp ^f", "120", "1/8"});
  TempDir dir;
  std::string midi;
  EXPECT_EQ(testing_support::AbcToolComplaints(tune, dir.path(), "explicit", &midi), "");
  std::vector<int> pitches;
  for (const testing_support::MidiNote& note : testing_support::MidiNotes(midi)) {
    pitches.push_back(note.pitch);
  }
  EXPECT_EQ(pitches, (std::vector<int>{60, 66, 72, 60}));
  EXPECT_NE(tune.find("=C2F2=c2=C2|]"), std::string::npos) << tune;
}

// A title with % shows whole on the sheet: the writers escape it.
TEST(SymtuneAbc, APercentSignInATitleIsShown) {
  if (!testing_support::HaveProgram("abcm2ps")) GTEST_SKIP() << "abcm2ps is not installed";
  TempDir dir;
  testing_support::WriteFile(dir.path() + "/t.abc",
                             Symtune({"--title=50% grey"}, Example("study.str")));
  const std::string sheet =
      testing_support::Shell("abcm2ps -q -g '" + dir.path() + "/t.abc' -O -").out;
  EXPECT_NE(sheet.find(">50% grey</text>"), std::string::npos) << sheet.substr(0, 2000);
}

TEST(SymtuneAbc, EveryTunePlaysWholeInAbc2midi) {
  std::string missing = testing_support::AbcToolsMissing();
  if (!missing.empty()) GTEST_SKIP() << missing;
  TempDir dir;
  EXPECT_EQ(testing_support::NotesLostByAbc2midi(Tunes(), dir.path()), "");
}

TEST(SymtuneAbc, AbcjsReadsEveryTuneWhole) {
  std::string missing = testing_support::AbcjsMissing();
  if (!missing.empty()) GTEST_SKIP() << missing;
  TempDir dir;
  EXPECT_EQ(testing_support::AbcjsComplaints(Tunes(), dir.path()), "");
}

}  // namespace
