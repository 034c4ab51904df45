// voicetune as a user runs it: tune files and standard input in, the tune of voices, standard
// error and the status out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run.h"

namespace {

using testing_support::Bin;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::TempDir;

// A tune as the tune writers write it with --bars: X, T, M, K, Q, L and the MIDI line, then the
// measures.
std::string Tune(const std::string& title, const std::string& body, const std::string& key = "C",
                 const std::string& unit = "1/8", int inst = 0, const std::string& meter = "4/4") {
  std::string tune = "X: 1\nT: " + title + "\nM: " + meter + "\nK: " + key + "\nQ: 1/4=120\n";
  if (!unit.empty()) tune += "L: " + unit + "\n";
  return tune + "%%MIDI program " + std::to_string(inst) + "\n" + body;
}

// The header voicetune writes of the first tune of Tune's making.
std::string Header(const std::string& title = "A", const std::string& key = "C",
                   const std::string& unit = "1/8", const std::string& meter = "4/4") {
  // The lines and their order are those of Tune without the %%MIDI line, which voicetune writes
  // under each voice and not in the header. An empty unit leaves out L: here too, as the header
  // follows the first tune.
  std::string header = "X: 1\nT: " + title + "\nM: " + meter + "\nK: " + key + "\nQ: 1/4=120\n";
  return unit.empty() ? header : header + "L: " + unit + "\n";
}

// The caller's options are copied so that argv0 can be set while the rest, such as the text for
// standard input, is kept.
RunResult RunVoicetune(const std::vector<std::string>& args, const RunOptions& given = {}) {
  RunOptions options = given;
  options.argv0 = "voicetune";
  return testing_support::Run(Bin("voicetune"), args, options);
}

// voicetune with the options, on files of the tunes, in order.
RunResult RunOnTunes(const std::vector<std::string>& options,
                     const std::vector<std::string>& tunes) {
  // The files last as long as dir does. The run ends before this function returns, so voicetune
  // can read them all, and the result does not depend on them.
  TempDir dir;
  std::vector<std::string> args = options;
  for (size_t i = 0; i < tunes.size(); ++i) {
    args.push_back(dir.Write("voice" + std::to_string(i + 1) + ".abc", tunes[i]));
  }
  return RunVoicetune(args);
}

// Four measures over two lines, one measure, and a measure tied into the next.
const std::string kFour = Tune("A", "C8|D8|\nE8|F8|]\n");
// One measure against kFour's four, with another instrument, so that filling out and looping show
// and the voices can be told apart.
const std::string kOne = Tune("B", "G,8|]\n", "C", "1/8", 32);
// Two measures joined by a tie. Played over an odd number of measures, the loop is cut right after
// the tied note.
const std::string kTied = Tune("B", "G,8-|G,4z4|]\n", "C", "1/8", 32);

// Each case compares the whole output, so the order of the lines inside a system is checked along
// with the notes. The name and instrument stand only at a voice's first system; later ones have a
// bare V: line unless keys or units must be restated.
TEST(Voicetune, LaysOutTheVoicesInSystems) {
  struct Case {
    const char* what;
    std::vector<std::string> options;
    std::vector<std::string> tunes;
    std::string tune;
  };
  // In the looped tie case the two measures fill three as G,8- then G,4z4 then G,8, and the last
  // loses its tie because nothing follows it. Where the first voice ends after one measure, the
  // second's lines of two and one measures give systems of one, one and one, since the first cut
  // falls inside its first line. A 5/4 measure is 10 eighths, which no single rest fills, hence
  // z8z2. In --names=Walks, the second name is empty, so that voice keeps its title, and % is
  // written as \%.
  const Case cases[] = {
      {"a shorter voice is filled out with rests, a system a line of the first voice",
       {},
       {kFour, kOne},
       Header() + "V: 1 name=\"A\"\n%%MIDI program 0\nC8|D8|\nV: 2 name=\"B\"\n%%MIDI program 32\n"
                  "G,8|z8|\nV: 1\nE8|F8|]\nV: 2\nz8|z8|]\n"},
      {"with --loop it is played again, as often as it fits",
       {"--loop"},
       {kFour, kOne},
       Header() + "V: 1 name=\"A\"\n%%MIDI program 0\nC8|D8|\nV: 2 name=\"B\"\n%%MIDI program 32\n"
                  "G,8|G,8|\nV: 1\nE8|F8|]\nV: 2\nG,8|G,8|]\n"},
      {"a tie over the cut ends there",
       {"--loop", "--bars-per-line=3"},
       {Tune("A", "C8|D8|E8|]\n"), kTied},
       Header() +
           "V: 1 name=\"A\"\n%%MIDI program 0\nC8|D8|E8|]\nV: 2 name=\"B\"\n%%MIDI program 32\n"
           "G,8-|G,4z4|G,8|]\n"},
      {"a tie across systems holds",
       {"--bars-per-line=1"},
       {Tune("A", "C8|D8|]\n"), kTied},
       Header() + "V: 1 name=\"A\"\n%%MIDI program 0\nC8|\nV: 2 name=\"B\"\n%%MIDI program 32\n"
                  "G,8-|\nV: 1\nD8|]\nV: 2\nG,4z4|]\n"},
      {"when the first voice ends, the next one's lines make the systems",
       {},
       {Tune("A", "C8|]\n"), Tune("B", "G,8|A,8|\nB,8|]\n")},
       Header() + "V: 1 name=\"A\"\n%%MIDI program 0\nC8|\nV: 2 name=\"B\"\n%%MIDI program 0\n"
                  "G,8|\nV: 1\nz8|\nV: 2\nA,8|\nV: 1\nz8|]\nV: 2\nB,8|]\n"},
      {"a measure that runs across lines ends a system, which holds it whole",
       {},
       {Tune("A", "C6\nD2-|D2z6|]\n"), kOne},
       Header() + "V: 1 name=\"A\"\n%%MIDI program 0\nC6D2-|\nV: 2 name=\"B\"\n%%MIDI program 32\n"
                  "G,8|\nV: 1\nD2z6|]\nV: 2\nz8|]\n"},
      {"keys that differ are restated in every system, with the clef a key without one lacks",
       {"--bars-per-line=1"},
       {Tune("A", "C8|D8|]\n", "G"), Tune("B", "C,8|]\n", "C clef=bass octave=-1")},
       Header("A", "G") +
           "V: 1 name=\"A\"\nK: G clef=treble octave=0\n%%MIDI program 0\nC8|\nV: 2 name=\"B\" "
           "clef=bass octave=-1\n"
           "K: C clef=bass octave=-1\n%%MIDI program 0\nC,8|\nV: 1\nK: G clef=treble "
           "octave=0\nD8|]\nV: 2\nK: C clef=bass octave=-1\nz8|]\n"},
      {"units that differ are restated in every system; a tune without L: is in eighths",
       {"--bars-per-line=1"},
       {Tune("A", "C8|D8|]\n", "C", ""), Tune("B", "C,4|]\n", "C", "1/4")},
       Header("A", "C", "") +
           "V: 1 name=\"A\"\nL: 1/8\n%%MIDI program 0\nC8|\nV: 2 name=\"B\"\nL: 1/4\n"
           "%%MIDI program 0\nC,4|\nV: 1\nL: 1/8\nD8|]\nV: 2\nL: 1/4\nz4|]\n"},
      {"three voices, one of them without notes; the rest of a 5/4 measure in note values",
       {"--bars-per-line=2", "--loop"},
       {Tune("A", "C8-C2|D8D2|E4E4E2|]\n", "C", "1/8", 0, "5/4"),
        Tune("B", "G,8G,2|]\n", "C", "1/8", 0, "5/4"), Tune("C", "", "C", "1/8", 0, "5/4")},
       Header("A", "C", "1/8", "5/4") +
           "V: 1 name=\"A\"\n%%MIDI program 0\nC8-C2|D8D2|\nV: 2 name=\"B\"\n%%MIDI program 0\n"
           "G,8G,2|G,8G,2|\nV: 3 name=\"C\"\n%%MIDI program 0\nz8z2|z8z2|\nV: 1\nE4E4E2|]\n"
           "V: 2\nG,8G,2|]\nV: 3\nz8z2|]\n"},
      {"the meter signs share the meter of their fractions",
       {},
       {Tune("A", "C8|]\n", "C", "1/8", 0, "C"), kOne},
       Header("A", "C", "1/8", "C") +
           "V: 1 name=\"A\"\n%%MIDI program 0\nC8|]\nV: 2 name=\"B\"\n%%MIDI program 32\n"
           "G,8|]\n"},
      {"names, number and title given, and a blank line after the tune",
       {"--names=Walks,", "--index=5", "--title=50% grey"},
       {kOne, Tune("Low 50% part", "C,8|]\n")},
       "X: 5\nT: 50\\% grey\nM: 4/4\nK: C\nQ: 1/4=120\nL: 1/8\nV: 1 name=\"Walks\"\n"
       "%%MIDI program 32\nG,8|]\nV: 2 name=\"Low 50\\% part\"\n%%MIDI program 0\nC,8|]\n\n"},
      {"tunes without notes make a header alone", {}, {Tune("A", ""), Tune("B", "")}, Header()},
  };
  // The cases share nothing, as RunOnTunes makes new files for each. The text in what is the label
  // that tells which one failed.
  for (const Case& c : cases) {
    RunResult result = RunOnTunes(c.options, c.tunes);
    EXPECT_EQ(result.out, c.tune) << c.what;
    EXPECT_EQ(result.err, "") << c.what;
    EXPECT_EQ(result.status, 0) << c.what;
  }
}

// The tune writers' own tunes, read whole: symtune's header with C: and Z:, gridtune's without
// an L: line, the blank line after a tune of a tunebook, and standard input.
TEST(Voicetune, ReadsTheTuneWritersTunesAndStandardInput) {
  const std::string examples = std::string(TOOLKIT_SOURCE_DIR) + "/examples/";
  // gridtune writes this tune with number 2 and a blank line after it. It goes to voicetune on
  // standard input, so that one run covers the blank line, the missing L: and the - argument.
  const std::string melody = testing_support::Run(Bin("gridtune"), {"--bars", "--index=2", "0", "D",
                                                                    "160", examples + "tune.lat"})
                                 .out;
  TempDir dir;
  RunOptions from_stdin;
  from_stdin.input = melody;
  // The - stands for the first voice and the file is the second, so the header below comes from
  // gridtune's tune.
  RunResult result = RunVoicetune(
      {"--bars-per-line=2", "-",
       dir.Write("study.abc",
                 testing_support::Run(Bin("symtune"),
                                      {"--bars", examples + "study.str", "1", "D", "160", "1/4"})
                     .out)},
      from_stdin);
  // The number 2 is the first tune's own, as no --index is given here. Both keys are D, so K: is
  // not restated, but the units differ, so L: is in every system, with 1/8 for the tune that has
  // none. The voices have 5 and 9 measures: two to a system makes four systems and a last one of a
  // single measure, and the first voice rests from its sixth measure on.
  EXPECT_EQ(result.out,
            "X: 2\nT: gridtune\nM: 4/4\nK: D\nQ: 1/4=160\n"
            "V: 1 name=\"gridtune\"\nL: 1/8\n%%MIDI program 0\nC1D2E2A1z2|A2G4E2|\n"
            "V: 2 name=\"Little study\"\nL: 1/4\n%%MIDI program 1\nC2D1E1-|E1G1A2|\n"
            "V: 1\nL: 1/8\nD4A2z2|z2D3F3|\nV: 2\nL: 1/4\nC4|E4|\n"
            "V: 1\nL: 1/8\nF3E4z1|z8|\nV: 2\nL: 1/4\nC4|E4|\n"
            "V: 1\nL: 1/8\nz8|z8|\nV: 2\nL: 1/4\nE4|C4|\n"
            "V: 1\nL: 1/8\nz8|]\nV: 2\nL: 1/4\nC4|]\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
}

// What cannot be read as a tune that a tune writer wrote with --bars is refused in one line that
// names the file and line, with status 1 and nothing on standard output.
TEST(Voicetune, RefusesWhatItCannotReadAsATuneWritersBarredTune) {
  const std::string plain = "X: 1\nT: A\nM: 4/4\nK: C\nQ: 1/4=120\nL: 1/8\n%%MIDI program 0\n";
  struct Case {
    std::string first;    // the first tune; kOne is the second
    std::string refusal;  // after "voicetune: <the first file>:"
  };
  const Case cases[] = {
      {plain + "C2D1E2G1A2\nC4E4C4E4\n",
       "9: a measure longer than the meter's, with no bar line where it ends: is it a tune that "
       "symtune or gridtune wrote with --bars?"},
      {plain + "C2D2|]\n",
       "8: a measure shorter than the meter's: is it a tune that symtune or gridtune wrote with "
       "--bars?"},
      {plain + "C8|\nD4D4\n",
       "9: the tune ends without |]: is it a tune that symtune or gridtune wrote with --bars?"},
      {plain + "C8|]\n\nX: 2\n",
       "10: a second tune: the file is a tunebook, and each voice must be a file of its own"},
      {plain + "C8|]\n%\n",
       "9: text after the tune's end (|]): is it a tune that symtune or gridtune wrote with "
       "--bars?"},
      {plain + "C8|\n\nD8|]\n",
       "9: an empty line inside the tune: is it a tune that symtune or gridtune wrote with "
       "--bars?"},
      {plain + "[CEG]8|]\n",
       "8: [ is no note, rest or bar line: is it a tune that symtune or gridtune wrote with "
       "--bars?"},
      {plain + "C5D3|]\n",
       "8: the note C5 has a length that a tune writer does not write: is it a tune that symtune "
       "or gridtune wrote with --bars?"},
      {plain + "C" + std::string(40, ',') + "8|]\n",
       "8: a note of more than 32 characters: is it a tune that symtune or gridtune wrote with "
       "--bars?"},
      {plain + "C4D4|\r\n",
       "8: the byte 13 is no note, rest or bar line: is it a tune that symtune or gridtune wrote "
       "with --bars?"},
      {"T: A\n",
       "1: no X: line where a tune writer writes it: is it a tune that symtune or gridtune wrote "
       "with --bars?"},
      {"X: 1\nT: A\nM: 4/4\nK: C\nQ: 120\n",
       "5: the tempo 120 is not written as a tune writer writes it"},
      {"X: 1\nT: A\nM: 4/4\nK: C\nQ: 1/4=120\nL: 1/8\n",
       "7: the file ends before its %% line: is it a tune that symtune or gridtune wrote with "
       "--bars?"},
      {"X: 1\nT: A\nM: 7/12\nK: C\n", "3: the meter 7/12 is none that --meter takes"},
      {"X: 1\nT: A\nM: 4/4\nK: C dorian minor\n",
       "4: the key C dorian minor is none that --bars takes"},
      {"X: 1\nT: A\nM: 4/4\nK: C\nQ: 1/4=120\nL: 3/8\n",
       "6: the unit 3/8 is none that --bars takes"},
      {plain.substr(0, plain.size() - 2) + "128\n",
       "7: the instrument 128 is no MIDI program number"},
      {"X: 1\nT: " + std::string(70000, 'a') + "\n",
       "2: a header line of more than 65536 characters"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string first = dir.Write("first.abc", c.first);
    // Systems long enough that each fault lies in the first.
    RunResult result = RunVoicetune({"--bars-per-line=100", first, dir.Write("second.abc", kOne)});
    // Nothing may be printed, not even the header. This holds because the fault is met before the
    // first system is written; a later fault leaves output behind.
    EXPECT_EQ(result.out, "") << c.refusal;
    EXPECT_EQ(result.err, "voicetune: " + first + ":" + c.refusal + "\n");
    EXPECT_EQ(result.status, 1) << c.refusal;
  }
}

// These refusals come from comparing the tunes or from the options, not from a fault in the music.
// Only those about a file name its path, and only the one about a title adds a line number.
TEST(Voicetune, RefusesVoicesThatCannotLineUpAndNamesItCannotWrite) {
  struct Case {
    std::vector<std::string> options;
    std::vector<std::string> tunes;
    std::string refusal;  // {1} and {2} stand for the files' paths
  };
  // C| is refused against 4/4, while C against 4/4 is accepted in LaysOutTheVoicesInSystems. A
  // title with a quotation mark matters only because it becomes the voice's name, so the message
  // points to --names. Names are counted from 1, so the quoted one is name 2.
  const Case cases[] = {
      {{},
       {kOne, Tune("C", "C6|]\n", "C", "1/8", 0, "3/4")},
       "{1} and {2} are in different meters (4/4 and 3/4): their measures cannot line up"},
      {{},
       {kOne, Tune("C", "C8|]\n", "C", "1/8", 0, "C|")},
       "{1} and {2} are in different meters (4/4 and C|): their measures cannot line up"},
      {{},
       {kOne, Tune("The \"big\" one", "C8|]\n")},
       "{2}:2: the title holds a \", which would end the name in its V: line: give the voice a "
       "name with --names"},
      {{"--names=a,b,c"}, {kOne, kOne}, "--names gives more names than the 2 voices"},
      {{"--names=a,\"b\""},
       {kOne, kOne},
       "the name 2 holds a \", which would end the name in its V: line"},
      {{"--title=a\tb"},
       {kOne, kOne},
       "the title holds a control character, which would break the tune's header"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::vector<std::string> args = c.options;
    std::vector<std::string> paths;
    for (size_t i = 0; i < c.tunes.size(); ++i) {
      // The paths are known only once the files are written, so they are kept here for both the
      // arguments and the expected message.
      paths.push_back(dir.Write(std::to_string(i + 1) + ".abc", c.tunes[i]));
    }
    args.insert(args.end(), paths.begin(), paths.end());
    RunResult result = RunVoicetune(args);
    std::string refusal = c.refusal;
    for (size_t i = 0; i < paths.size(); ++i) {
      // Inserting the number between the braces gives {1} for the first file and {2} for the
      // second, the marks used in the refusals.
      std::string mark = "{}";
      mark.insert(1, std::to_string(i + 1));
      // Every place of the mark is replaced, each search starting again from the beginning. It
      // comes to an end only because the path put in does not hold the mark itself.
      for (size_t at; (at = refusal.find(mark)) != std::string::npos;) {
        refusal.replace(at, mark.size(), paths[i]);
      }
    }
    EXPECT_EQ(result.out, "") << c.refusal;
    EXPECT_EQ(result.err, "voicetune: " + refusal + "\n");
    EXPECT_EQ(result.status, 1) << c.refusal;
  }
}

// A fault past the first system is found only when its measures are read: the systems before it
// stay written, and the tune is not closed.
TEST(Voicetune, AFaultPastTheFirstSystemEndsTheTuneThere) {
  TempDir dir;
  const std::string second = dir.Write("b.abc", Tune("B", "G,8|A,8|B,8|]\n\nX: 2\n"));
  RunResult result = RunVoicetune({"--bars-per-line=1", dir.Write("a.abc", kFour), second});
  // The output stops after whole systems and its last bar line is a plain | without the closing ],
  // though the first voice still has two measures left.
  EXPECT_EQ(result.out, Header() +
                            "V: 1 name=\"A\"\n%%MIDI program 0\nC8|\nV: 2 name=\"B\"\n"
                            "%%MIDI program 0\nG,8|\nV: 1\nD8|\nV: 2\nA,8|\n");
  EXPECT_EQ(result.err, "voicetune: " + second +
                            ":10: a second tune: the file is a tunebook, and each voice must be a "
                            "file of its own\n");
  EXPECT_EQ(result.status, 1);
}

TEST(Voicetune, FilesThatCannotBeOpenedAndStandardInputTwice) {
  TempDir dir;
  const std::string tune = dir.Write("a.abc", kOne);
  // One path does not exist and the other is a folder. Both are refused alike, after a first file
  // that can be read.
  for (const std::string path : {"/nonexistent/a.abc", "/"}) {
    RunResult result = RunVoicetune({tune, path});
    // Unlike the other refusals, this message goes to standard output, without the program's name,
    // and standard error stays empty.
    EXPECT_EQ(result.out, "Error opening " + path + "\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 1);
  }
  // The two - arguments need not stand side by side: a file between them does not hide the repeat.
  // The usage is not printed, and the status is 1, not the 255 of a wrong option.
  RunResult result = RunVoicetune({"-", tune, "-"});
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "voicetune: standard input (-) is given twice: it holds one tune\n");
  EXPECT_EQ(result.status, 1);
}

TEST(Voicetune, UsageHelpAndVersion) {
  // The text starts with an empty line, which is part of what is compared.
  const std::string usage =
      "\nUsage: voicetune tune.abc tune.abc ...\n"
      "  Combines tunes that symtune and gridtune wrote with --bars\n"
      "  into one tune in which each is a voice, in the order given,\n"
      "  their measures lined up. Result is printed to stdout.\n"
      "  tune.abc = a tune written with --bars; - for standard input\n"
      "  Options, before the arguments:\n"
      "  --names=A,B,...    the voices' names in order (when not given, their titles)\n"
      "  --loop             a voice that ends before the longest starts again\n"
      "  --bars-per-line=K  K measures a line in every voice (when not given, a line\n"
      "                     ends where one of the first voice does)\n"
      "  --index=N          the tune's number in a tunebook, and a blank line after it\n"
      "  --title=T          the tune's title, and a blank line after it\n";
  struct Case {
    std::vector<std::string> args;
    std::string out;
    std::string err;
    int status;
  };
  // A single tune is too few and gets the usage with no line on standard error. --help wins over
  // an unknown option after it. --bars belongs to the programs that write the tunes, so it is
  // unknown here. Both number options start at 1, so 0 is refused, and the message repeats the
  // argument as it was given.
  const Case cases[] = {
      {{}, usage, "", 255},
      {{"a.abc"}, usage, "", 255},
      {{"--help", "--bogus"}, usage, "", 0},
      {{"--version"}, "voicetune (algotunes) 0.1.0\n", "", 0},
      {{"--bogus", "a", "b"}, usage, "voicetune: unknown option: --bogus\n", 255},
      {{"--bars", "a", "b"}, usage, "voicetune: unknown option: --bars\n", 255},
      {{"--bars-per-line=0", "a", "b"},
       usage,
       "voicetune: --bars-per-line takes a whole number from 1 to 4294967295: "
       "--bars-per-line=0\n",
       255},
      {{"--index=0", "a", "b"},
       usage,
       "voicetune: --index takes a whole number from 1 to 2147483647: --index=0\n",
       255},
  };
  for (const Case& c : cases) {
    RunResult result = RunVoicetune(c.args);
    // The case without arguments needs a label of its own, since there is no args[0] to read.
    const std::string what = c.args.empty() ? "no arguments" : c.args[0];
    EXPECT_EQ(result.out, c.out) << what;
    EXPECT_EQ(result.err, c.err) << what;
    EXPECT_EQ(result.status, c.status) << what;
  }
}

}  // namespace
