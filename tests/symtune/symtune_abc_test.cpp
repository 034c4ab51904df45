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

// symtune 1 G 120 1/8, or the given settings, on a symbol-string file.
std::string Symtune(const std::string& file_text,
                    const std::vector<std::string>& settings = {"1", "G", "120", "1/8"}) {
  TempDir dir;
  std::vector<std::string> args = {dir.Write("t.str", file_text)};
  args.insert(args.end(), settings.begin(), settings.end());
  return Output("symtune", args);
}

// The worked example, the example files, every string line the tests play, and the tunes that
// the demo makes of the generators' output.
std::vector<WrittenTune> Tunes() {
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
       Symtune(std::string(symtune_cases::kTitleAndNotes) + "01234 21 1\na7 4 2\n\nBa0 a 1\n"),
       120},
      {"study", Output("symtune", {Example("study.str"), "1", "G", "120", "1/8"}), 120},
      {"plain", Output("symtune", {Example("plain.str"), "1", "G", "120", "1/8"}), 120},
      {"lines", Symtune(symtune_cases::kTitleAndNotes + lines), 120},
      {"words",
       Symtune("Automaton words\nfsmwords\nlength 4\n7\nC D E F G A B\n" + words,
               {"74", "D", "100", "1/8"}),
       100},
      {"ring",
       Symtune("Ring\nringseq\n4 symbols, order 3\n4\nC E G c\n" + ring.substr(0, ring.size() - 1) +
                   " 1 1\n",
               {"12", "C", "160", "1/8"}),
       160},
  };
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
