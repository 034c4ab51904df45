// symtune as a user runs it: files, arguments, standard output, standard error, status.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/run.h"
#include "tests/symtune/string_line_cases.h"

namespace {

using testing_support::Bin;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::TempDir;

// What symtune prints before the tune lines for kTitleAndNotes with the arguments 1 G 120 1/8. The
// three title lines become T:, C: and Z:. Tests that compare with it must keep to these arguments.
const char kHeader[] =
    "X: 1\nT: Little study\nC: Anon\nZ: generated\nM: 4/4\nK: G\nQ: 1/4=120\nL: 1/8\n"
    "%%MIDI program 1\n";
using symtune_cases::kTitleAndNotes;

// The tune writers' options, listed after the usage text.
const char kOptionsUsage[] =
    "  Options, before the arguments:\n"
    "  --bars             a bar line at every measure; notes that cross one are tied\n"
    "  --meter=N/D        the meter, and the measure of --bars (4/4 when not given)\n"
    "  --bars-per-line=K  with --bars, a line break after every K measures\n"
    "  --line-on-bar      with --bars, every tune line starts a measure\n"
    "  --index=N          the tune's number in a tunebook, and a blank line after it\n"
    "  --title=T          the tune's title, and a blank line after it\n";

// The invoked name is fixed because error messages start with it; the tests expect "symtune: " and
// not the path in the build folder.
RunResult RunSymtune(const std::vector<std::string>& args) {
  RunOptions options;
  options.argv0 = "symtune";
  return Run(Bin("symtune"), args, options);
}

// Runs symtune 1 G 120 1/8 on a file made of the title block, the five notes C D E G A and
// the given string lines.
RunResult RunOnLines(const std::string& lines) {
  // The folder lives until the function returns, so the file is still there while symtune runs.
  TempDir dir;
  return RunSymtune({dir.Write("t.str", kTitleAndNotes + lines), "1", "G", "120", "1/8"});
}

TEST(Symtune, WorkedExample) {
  // The empty string line becomes the comment line %, so the tune goes on after it.
  RunResult result = RunOnLines("01234 21 1\na7 4 2\n\nBa0 a 1\n");
  EXPECT_EQ(result.out, std::string(kHeader) + "C2D1E2G1A2\nC4E4C4E4\n%\nE10C10C10\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
  // The example file ends with plain lengths, which every ABC tool takes.
  result =
      RunSymtune({std::string(TOOLKIT_SOURCE_DIR) + "/examples/study.str", "1", "G", "120", "1/8"});
  EXPECT_EQ(result.out, std::string(kHeader) + "C2D1E2G1A2\nC4E4C4E4\n%\nE4C4C4\n");
}

TEST(Symtune, UsageNamesTheInvokedProgram) {
  RunOptions options;
  options.argv0 = "./my-symtune";
  RunResult result = testing_support::Run(Bin("symtune"), {"a", "b", "c", "d"}, options);
  EXPECT_EQ(result.out,
            "\nUsage: ./my-symtune file.str inst key tempo unit\n"
            "  Converts strings in a file into abc notation.\n"
            "  Result is printed to stdout.\n"
            "  file.str = input file\n"
            "  inst = MIDI instrument (program) number\n"
            "  key = musical key, e.g. C\n"
            "  tempo = beats per minute, e.g. 180\n"
            "  unit = unit note length, e.g. 1/4 is a quarter note\n" +
                std::string(kOptionsUsage));
  EXPECT_EQ(result.status, 255);
}

TEST(Symtune, FileThatCannotBeOpened) {
  // The second path is a folder: on Linux it can be opened for reading and fails only when read,
  // yet the same message is expected. The message belongs on standard output, so standard error
  // stays empty.
  for (const std::string path : {"/nonexistent/study.str", "/"}) {
    RunResult result = RunSymtune({path, "1", "G", "120", "1/8"});
    EXPECT_EQ(result.out, "Error opening " + path + "\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 1);
  }
}

TEST(Symtune, HeaderTakesTheArgumentsAsTheyCome) {
  TempDir dir;
  std::string file = dir.Write("t.str", "\n\n\n1 C\n");
  RunResult result = RunSymtune({file, "0", "D minor", "1", "1/4", "ignored"});
  EXPECT_EQ(result.out,
            "X: 1\nT: \nC: \nZ: \nM: 4/4\nK: D minor\nQ: 1/4=1\nL: 1/4\n"
            "%%MIDI program 0\n");
  EXPECT_EQ(result.status, 0);
  result = RunSymtune({file, "+7x", "C", " 120bpm", ""});
  EXPECT_EQ(result.out, "X: 1\nT: \nC: \nZ: \nM: 4/4\nK: C\nQ: 1/4=120\nL: \n%%MIDI program 7\n");
  result = RunSymtune({file, "127", "C", "60000000", "1/8"});
  EXPECT_EQ(result.out,
            "X: 1\nT: \nC: \nZ: \nM: 4/4\nK: C\nQ: 1/4=60000000\nL: 1/8\n"
            "%%MIDI program 127\n");
}

// Refused before the file is opened: the file here does not even exist.
TEST(Symtune, RefusesInstrumentsOutsideMidiAndTemposBelowOne) {
  struct Case {
    const char* inst;
    const char* tempo;
    const char* complaint;
  };
  const Case cases[] = {
      {"-1", "120", "the instrument is -1, outside 0 to 127"},
      {"128", "120", "the instrument is 128, outside 0 to 127"},
      {"1000", "0", "the instrument is 1000, outside 0 to 127"},  // the instrument first
      {"1", "0", "the tempo is 0, below 1"},
      {"1", "fast", "the tempo is 0, below 1"},
      {"1", "-5", "the tempo is -5, below 1"},
      // A quarter note shorter than a microsecond, which MIDI writes as no time at all.
      {"1", "60000001",
       "the tempo is 60000001, above 60000000: MIDI holds no quarter note shorter than a "
       "microsecond"},
      {"1", "2147483647",
       "the tempo is 2147483647, above 60000000: MIDI holds no quarter note shorter than a "
       "microsecond"},
  };
  for (const Case& c : cases) {
    RunResult result = RunSymtune({"/nonexistent/t.str", c.inst, "G", c.tempo, "1/8"});
    EXPECT_EQ(result.out, "") << c.complaint;
    EXPECT_EQ(result.err, "symtune: " + std::string(c.complaint) + "\n");
    EXPECT_EQ(result.status, 1);
  }
}

TEST(Symtune, StringLinesBecomeTuneLines) {
  for (const symtune_cases::StringLineCase& c : symtune_cases::kStringLines) {
    // Each case gets a run of its own, so the expected output is the header and exactly one tune
    // line. For "01,23;2" the pitches 01 take the lengths 2 and 3 and are played twice, giving
    // C2D3C2D3.
    RunResult result = RunOnLines(std::string(c.line) + "\n");
    EXPECT_EQ(result.out, kHeader + std::string(c.tune_line) + "\n") << '"' << c.line << '"';
    EXPECT_EQ(result.status, 0);
  }
}

TEST(Symtune, ZeroByteEndsTheLineForParsing) {
  // The length 8 is given because a string built from the bare literal would stop at the zero
  // byte. What is parsed is "01 1", which has no count, so the line becomes %; the 3 behind the
  // zero byte is not seen.
  RunResult result = RunOnLines(std::string("01 1\0 3\n", 8));
  EXPECT_EQ(result.out, kHeader + std::string("%\n"));
}

TEST(Symtune, OnlyOneCharacterIsSkippedAfterTheNoteNames) {
  TempDir dir;
  // Two blanks follow the D. One is skipped, and the other is read with its line end as a blank
  // string line, which gives the % in front. The last line has no line end and is still played.
  std::string file = dir.Write("t.str", "a\nb\nc\n2 C\n D  \n01 1 1\n01 2 1");
  RunResult result = RunSymtune({file, "1", "G", "120", "1/8"});
  // The text searched for is 17 characters long, so the comparison starts with the first tune
  // line.
  EXPECT_EQ(result.out.substr(result.out.find("%%MIDI program 1\n") + 17), "%\nC1D1\nC2D2\n");
}

TEST(Symtune, LongLinesArriveInPieces) {
  std::string first_piece = "01 1 1";
  // The padding fills one piece of 16383 characters exactly, so "2 3 1" arrives as a line of its
  // own: symbol 2 is E with length 3. Read as one line, the text would give no E3.
  first_piece.resize(16383, ' ');
  RunResult result = RunOnLines(first_piece + "2 3 1\n");
  EXPECT_EQ(result.out, kHeader + std::string("C1D1\nE3\n"));

  // The rest of an overlong title line becomes the second title line.
  TempDir dir;
  std::string title(16383, 'T');
  result = RunSymtune({dir.Write("t.str", title + "more\nc\n1 C\n"), "1", "G", "120", "1/8"});
  // No line break stands between the title and "C: more", because the first piece was cut before
  // its line end and none is added.
  std::string expected = "X: 1\nT: " + title + "C: more\nZ: c\nM: 4/4\n";
  EXPECT_EQ(result.out.substr(0, expected.size()), expected);
}

// The line is read as before; what it loses is said, once a line, naming the file and the line,
// and the status stays 0.
TEST(Symtune, SaysWhatALineLosesAsItIsRead) {
  const std::string cut = "the character ";
  const std::string lost =
      " cuts the line's words short: what follows is lost or read as the rhythm or the repeat "
      "count";
  const std::string no_length =
      "the rhythm character 0 gives notes of no length, which no ABC tool plays";
  struct Case {
    std::string line;
    std::string said;  // after "symtune: <file>:6: "; empty for nothing
  };
  const Case cases[] = {
      // ringseq's symbols from 10 on, as the byte codes after 9.
      {"0112233445566778899::;;0;1;2 1 1", cut + "':' at column 20" + lost},
      {"012:345 1 1", cut + "':' at column 4" + lost},
      {",01 1 1", cut + "',' at column 1" + lost},
      {"01 1 ;3", cut + "';' at column 6" + lost},
      {"0\x01" "1 1 1", cut + "the byte 0x01 at column 2" + lost},
      {std::string("01 1\0 3", 8), cut + "the byte 0x00 at column 5" + lost},
      {"0 0 1", no_length},
      {"01 10 1", no_length},
      // Read as their writer meant: punctuation as separators, no rhythm word, text after the
      // count, a rhythm 0 that no note takes, a line without notes.
      {"01,23;2", ""},
      {"01,,2", ""},
      {"01 1 2x", ""},
      {"01 1 1.", ""},
      {"0 10 1", ""},
      {"01 0 0", ""},
      {"01 1 1\r", ""},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string file = dir.Write("t.str", std::string(kTitleAndNotes) + c.line + "\n");
    RunResult result = RunSymtune({file, "1", "G", "120", "1/8"});
    EXPECT_EQ(result.err, c.said.empty() ? "" : "symtune: " + file + ":6: " + c.said + "\n")
        << c.line;
    EXPECT_EQ(result.status, 0);
  }
  // A line longer than the line buffer, in pieces: said once, for its line.
  TempDir dir;
  const std::string file =
      dir.Write("t.str", std::string(kTitleAndNotes) + "01 1 1" + std::string(40000, ' ') + "\n0 1 1\n");
  RunResult result = RunSymtune({file, "1", "G", "120", "1/8"});
  EXPECT_EQ(result.out, kHeader + std::string("C1D1\n%\n%\nC1\n"));
  EXPECT_EQ(result.err, "symtune: " + file +
                            ":6: a line of more than 16383 characters is read in pieces, each a "
                            "string line of its own\n");
}

// ABC starts a comment at %, so a title shows only what comes before it: --title is escaped,
// a title line of the file is written as it stands, with a warning.
TEST(Symtune, PercentSignsInTitles) {
  TempDir dir;
  const std::string file = dir.Write("t.str", "t\n50% grey\nz\n1 C\n0 1 1\n");
  RunResult result = RunSymtune({"--title=50% grey, 100\\% sure", file, "1", "G", "120", "1/8"});
  EXPECT_EQ(result.out.substr(0, 42), "X: 1\nT: 50\\% grey, 100\\% sure\nC: 50% grey\n");
  EXPECT_EQ(result.err, "");
  result = RunSymtune({file, "1", "G", "120", "1/8"});
  EXPECT_EQ(result.out.substr(0, 22), "X: 1\nT: t\nC: 50% grey\n");
  EXPECT_EQ(result.err, "symtune: " + file +
                            ":2: the title line holds %, where ABC tools end the line: they show "
                            "only what comes before it\n");
  EXPECT_EQ(result.status, 0);
}

TEST(Symtune, NoteNamesOfAnyLengthAreTakenWhole) {
  // Longer than the 16383 characters at which lines are cut, so a name read through that same
  // limit would come out split.
  std::string name(20000, 'c');
  TempDir dir;
  RunResult result =
      RunSymtune({dir.Write("t.str", "a\nb\nc\n1\n" + name + "\n0 1 1\n"), "1", "G", "120", "1/8"});
  EXPECT_EQ(result.out.substr(result.out.find("%%MIDI program 1\n") + 17), name + "1\n");
}

TEST(Symtune, RefusesFilesThatCannotBecomeATune) {
  struct Case {
    const char* content;
    const char* complaint;
  };
  // The cases follow the order of the file: title lines, then the note count, then the names. Each
  // must be refused before any header is printed, as the check for empty output shows.
  const Case cases[] = {
      {"", "the file ends before its three title lines"},
      {"title\ncomposer\n", "the file ends before its three title lines"},
      {"t\nc\nz\n", "the note count after the title lines is missing or not a number"},
      {"t\nc\nz\nfive C D\n", "the note count after the title lines is missing or not a number"},
      {"t\nc\nz\n0\nC\n0 1 1\n", "the note count is 0, below 1"},
      {"t\nc\nz\n-3 C D E\n", "the note count is -3, below 1"},
      {"t\nc\nz\n5\nC D E\n", "the file holds 3 note names, fewer than its count 5"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::string file = dir.Write("bad.str", c.content);
    RunResult result = RunSymtune({file, "1", "G", "120", "1/8"});
    EXPECT_EQ(result.out, "") << c.content;
    EXPECT_EQ(result.err, "symtune: " + file + ": " + c.complaint + "\n");
    EXPECT_EQ(result.status, 1);
  }
}

TEST(Symtune, ClaimedNoteCountDoesNotAllocate) {
  TempDir dir;
  std::string file = dir.Write("huge.str", "t\nc\nz\n2000000000\nC D E\n");
  RunOptions options;
  options.argv0 = "symtune";
  // Two billion entries of even one byte each would need far more than 64 MiB, so memory reserved
  // for the claimed count would break the limit. The expected complaint names the 3 notes really
  // found. Under the address sanitizer this limit is not set.
  options.memory_limit = size_t{64} << 20;
  options.timeout_seconds = 10;
  RunResult result = testing_support::Run(Bin("symtune"), {file, "1", "G", "120", "1/8"}, options);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "symtune: " + file +
                            ": the file holds 3 note names, fewer than its count 2000000000\n");
  EXPECT_EQ(result.status, 1);
}

}  // namespace

namespace {

using testing_support::Bin;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::TempDir;

RunResult RunWith(const std::vector<std::string>& args) {
  RunOptions options;
  options.argv0 = "symtune";
  return testing_support::Run(Bin("symtune"), args, options);
}

std::string Study() {
  return std::string(TOOLKIT_SOURCE_DIR) + "/examples/study.str";
}

TEST(SymtuneOptions, IndexTitleAndMeterGoInTheHeaderAndABlankLineEndsTheTune) {
  RunResult result =
      RunWith({"--index=7", "--title=Études", "--meter=3/4", Study(), "1", "G", "120", "1/8"});
  EXPECT_EQ(result.out,
            "X: 7\nT: Études\nC: Anon\nZ: generated\nM: 3/4\nK: G\nQ: 1/4=120\nL: 1/8\n"
            "%%MIDI program 1\nC2D1E2G1A2\nC4E4C4E4\n%\nE4C4C4\n\n");
  EXPECT_EQ(result.status, 0);
  // A meter alone changes only its line, and "--" ends the options.
  result = RunWith({"--meter=6/8", "--", Study(), "1", "G", "120", "1/8"});
  EXPECT_EQ(result.out.substr(0, 56),
            "X: 1\nT: Little study\nC: Anon\nZ: generated\nM: 6/8\nK: G\nQ:");
  EXPECT_EQ(result.out.substr(result.out.size() - 7), "E4C4C4\n");
}

TEST(SymtuneOptions, BarsWriteMeasuresAndCompleteTheLast) {
  RunResult result = RunWith({"--bars", Study(), "1", "G", "120", "1/8"});
  EXPECT_EQ(result.out.substr(result.out.find("program 1\n") + 10),
            "C2D1E2G1A2|\nC4E4|C4E4|\nE4C4|C4z4|]\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
  result = RunWith({"--bars", "--meter=3/4", "--bars-per-line=2", Study(), "1", "G", "120", "1/4"});
  EXPECT_EQ(result.out.substr(result.out.find("program 1\n") + 10),
            "C2D1|E2G1|\nA2C1-|C3|\nE3-|E1C2-|\nC2E1-|E3|\nE3-|E1C2-|\nC2C1-|C3|]\n");
}

TEST(SymtuneOptions, BarsSkipLinesThatCannotBeBarred) {
  TempDir dir;
  // Lines that play no note have nothing to bar: they are not skipped.
  std::string file = dir.Write(
      "t.str", "t\nc\nz\n3\nC [CEG] D2\n0 1 1\n1 1 1\n2 1 1\n0 0 1\n0 2 1\n1 1 0\n21 0 -1\n");
  RunResult result = RunWith({"--bars", file, "1", "C", "120", "1/8"});
  EXPECT_EQ(result.out.substr(result.out.find("program 1\n") + 10), "C1\nC2z4z1|]\n");
  EXPECT_EQ(result.err,
            "symtune: " + file + ":7: string line skipped: with --bars, the note name [CEG] is " +
                "not a single note or a rest\nsymtune: " + file +
                ":8: string line skipped: with --bars, the note name D2 is not a single note or "
                "a rest\nsymtune: " +
                file + ":9: string line skipped: with --bars, the rhythm character 0 gives a " +
                "note no length\n");
  EXPECT_EQ(result.status, 1);
}

// Keys with settings after them and the meter signs go into the header as given; the bar
// writer reads the key signature from the accidentals given, and spells out the letters that
// clients read differently in it.
TEST(SymtuneOptions, BarsTakeKeysWithSettingsAndTheMeterSigns) {
  struct Case {
    std::vector<std::string> options;
    std::string key;
    std::string meter_line;
    std::string notes;  // C F ^F F, a quarter each
  };
  const Case cases[] = {
      {{"--bars"}, "C clef=bass", "M: 4/4", "C2F2^F2=F2|]"},
      {{"--bars"}, "Am bass octave=-1", "M: 4/4", "C2F2^F2=F2|]"},
      {{"--bars"}, "G transpose=-12 middle=d", "M: 4/4", "C2F2^F2F2|]"},
      {{"--bars"}, "G =f", "M: 4/4", "C2F2^F2=F2|]"},
      {{"--bars"}, "D exp ^f", "M: 4/4", "=C2F2^F2F2|]"},
      {{"--bars"}, "HP", "M: 4/4", "^C2^F2^F2^F2|]"},
      {{"--bars"}, "Hp", "M: 4/4", "C2F2^F2F2|]"},
      {{"--bars", "--meter=C"}, "C", "M: C", "C2F2^F2=F2|]"},
      {{"--bars", "--meter=C|"}, "C", "M: C|", "C2F2^F2=F2|]"},
      {{"--bars", "--meter=16/1"}, "C", "M: 16/1", "C2F2^F2=F2z48z48z24|]"},
      {{"--meter=C|"}, "C", "M: C|", "C2F2^F2F2"},
  };
  TempDir dir;
  const std::string file = dir.Write("t.str", "t\nc\nz\n3\nC F ^F\n0121 2 1\n");
  for (const Case& c : cases) {
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {file, "1", c.key, "120", "1/8"});
    RunResult result = RunWith(args);
    EXPECT_EQ(result.out, "X: 1\nT: t\nC: c\nZ: z\n" + c.meter_line + "\nK: " + c.key +
                              "\nQ: 1/4=120\nL: 1/8\n%%MIDI program 1\n" + c.notes + "\n")
        << c.key;
    EXPECT_EQ(result.err, "") << c.key;
    EXPECT_EQ(result.status, 0) << c.key;
  }
}

// With --line-on-bar every string line starts a measure: the one before it ends with a rest, so
// that 7/8 lines no longer start wherever the last one ended.
TEST(SymtuneOptions, LineOnBarStartsEveryStringLineOnAMeasure) {
  struct Case {
    std::vector<std::string> options;
    std::string lines;
  };
  const Case cases[] = {
      {{"--bars", "--meter=7/8"}, "C2D1E2G1A1-|A1\nC4E2-|E2C4E1-|E3\nE4|C4C3-|C1z6|]\n"},
      {{"--bars", "--meter=7/8", "--line-on-bar"},
       "C2D1E2G1A1-|A1z6|\nC4E3-|E1C4E2-|E2z4z1|\nE4C3-|C1C4z2|]\n"},
      // Lines of whole measures are as they were.
      {{"--bars", "--line-on-bar"}, "C2D1E2G1A2|\nC4E4|C4E4|\nE4C4|C4z4|]\n"},
      // With --bars-per-line the measures set the line breaks, and each string line still starts
      // a measure.
      {{"--bars", "--meter=3/4", "--bars-per-line=2", "--line-on-bar"},
       "C2D1E2G1|A2z4|\nC4E2-|E2C4|\nE4z2|E4C2-|\nC2C4|]\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {Study(), "1", "G", "120", "1/8"});
    RunResult result = RunWith(args);
    EXPECT_EQ(result.out.substr(result.out.find("program 1\n") + 10), c.lines) << c.lines;
    EXPECT_EQ(result.status, 0);
  }
}

// Refused before the file is opened, with one line and nothing on standard output.
TEST(SymtuneOptions, RefusesWhatBarsCannotCount) {
  struct Case {
    std::vector<std::string> args;
    std::string complaint;
  };
  const Case cases[] = {
      {{"--bars", "x.str", "1", "G", "120", "3/8"},
       "with --bars, the unit must be one of 1/1, 1/2, 1/4, 1/8, 1/16, 1/32, 1/64: 3/8"},
      {{"--bars", "x.str", "1", "G", "120", "eighth"},
       "with --bars, the unit must be one of 1/1, 1/2, 1/4, 1/8, 1/16, 1/32, 1/64: eighth"},
      {{"--bars", "--meter=3/16", "x.str", "1", "G", "120", "1/8"},
       "with --bars, a measure of 3/16 is not a whole number of 1/8 notes"},
      {{"--bars", "x.str", "1", "H", "120", "1/8"},
       "with --bars, the key must be a tonic and a mode, such as G, F#m or Bb dorian, or HP, Hp "
       "or none, then accidentals (^f, _b, =c, exp), clef names or clef=, octave=, transpose=, "
       "middle=: H"},
      {{"--bars", "x.str", "1", "G size=3", "120", "1/8"},
       "with --bars, the key must be a tonic and a mode, such as G, F#m or Bb dorian, or HP, Hp "
       "or none, then accidentals (^f, _b, =c, exp), clef names or clef=, octave=, transpose=, "
       "middle=: G size=3"},
  };
  for (const Case& c : cases) {
    RunResult result = RunWith(c.args);
    EXPECT_EQ(result.out, "") << c.complaint;
    EXPECT_EQ(result.err, "symtune: " + c.complaint + "\n");
    EXPECT_EQ(result.status, 1);
  }
}

TEST(SymtuneOptions, RefusedOptionsShowTheUsage) {
  for (const std::string option :
       {"--bars=1", "--meter=3", "--meter=0/4", "--meter=3/5", "--meter=65/4", "--meter=3/128",
        "--bars-per-line=0", "--bars-per-line=2", "--index=0", "--index=2147483648", "--seed=1",
        "--count", "--title", "--meter=17/1", "--meter=64/2", "--meter=c", "--line-on-bar"}) {
    RunResult result = RunWith({option, Study(), "1", "G", "120", "1/8"});
    EXPECT_EQ(result.out.substr(0, 9), "\nUsage: s") << option;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << option;
    EXPECT_NE(result.err.find(option.substr(0, option.find('='))), std::string::npos) << result.err;
    EXPECT_EQ(result.status, 255) << option;
  }
}

// A MIDI file holds at most about 16.8 s a quarter note: below 4 beats a minute the tune is
// written as asked, with a warning.
TEST(SymtuneOptions, TemposBelowFourAreWrittenWithAWarning) {
  for (const std::string tempo : {"1", "2", "3", "4"}) {
    RunResult result = RunWith({Study(), "1", "G", tempo, "1/8"});
    EXPECT_NE(result.out.find("Q: 1/4=" + tempo + "\n"), std::string::npos);
    EXPECT_EQ(result.err, tempo == "4" ? ""
                                       : "symtune: the tempo is " + tempo +
                                             ", below 4: the tune is written so, but MIDI "
                                             "converters cannot hold a quarter note that long "
                                             "and write another tempo\n");
    EXPECT_EQ(result.status, 0);
  }
}

}  // namespace
