// The tunes voicetune writes, checked by the real ABC clients: abc2midi plays each voice as its
// own tune plays, abcm2ps draws every voice, abcjs reads every voice and abc2svg plays it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/abc.h"
#include "tests/support/run.h"

namespace {

using testing_support::MidiNote;
using testing_support::RunResult;
using testing_support::TempDir;

// A shell command line run with the built programs first on PATH, in folder; its output.
std::string Built(const std::string& command, const std::string& folder) {
  RunResult result = testing_support::Shell(
      "cd '" + folder + "' && PATH='" + std::string(TOOLKIT_BIN_DIR) + ":'\"$PATH\" && " + command);
  EXPECT_EQ(result.status, 0) << command << ": " << result.err;
  return result.out;
}

// The tune lines of a tune: the lines after its header that are no field or comment.
std::vector<std::string> TuneLines(const std::string& abc_text) {
  std::vector<std::string> lines;
  std::istringstream stream(abc_text);
  for (std::string line; std::getline(stream, line);) {
    const bool field =
        line.size() >= 2 && std::isalpha(static_cast<unsigned char>(line[0])) && line[1] == ':';
    if (!line.empty() && line[0] != '%' && !field) lines.push_back(line);
  }
  return lines;
}

// The measures of a tune: a bar line ends each.
size_t Measures(const std::string& abc_text) {
  size_t bars = 0;
  for (const std::string& line : TuneLines(abc_text))
    bars += std::count(line.begin(), line.end(), '|');
  return bars;
}

// The beats (quarter notes) of a measure of the tune's meter.
double MeasureBeats(const std::string& abc_text) {
  const size_t at = abc_text.find("\nM: ") + 4;
  const std::string meter = abc_text.substr(at, abc_text.find('\n', at) - at);
  if (meter == "C") return 4;
  if (meter == "C|") return 4;
  return 4.0 * std::stod(meter) / std::stod(meter.substr(meter.find('/') + 1));
}

// What abc2midi plays of a tune alone.
std::vector<MidiNote> PlayedAlone(const std::string& abc_text, const std::string& folder,
                                  const std::string& name) {
  std::string midi;
  EXPECT_EQ(testing_support::AbcToolComplaints(abc_text, folder, name, &midi), "") << name;
  return testing_support::MidiNotes(midi);
}

// The notes of a voice's own tune as the tune of voices should play them over beats: its own
// notes, again and again when it loops, cut where the tune ends.
std::vector<MidiNote> Expected(const std::vector<MidiNote>& own, double pass_beats, bool loops,
                               double tune_beats) {
  std::vector<MidiNote> expected;
  for (double from = 0; from < tune_beats; from += pass_beats) {
    for (MidiNote note : own) {
      note.start += from;
      if (note.start >= tune_beats - 1e-6) break;
      note.length = std::min(note.length, tune_beats - note.start);
      expected.push_back(note);
    }
    if (!loops) break;
  }
  return expected;
}

// Whether two lists of notes are the same: pitches, starts and lengths.
std::string Differences(const std::vector<MidiNote>& played,
                        const std::vector<MidiNote>& expected) {
  if (played.size() != expected.size()) {
    return "plays " + std::to_string(played.size()) + " notes, not " +
           std::to_string(expected.size());
  }
  for (size_t i = 0; i < played.size(); ++i) {
    if (played[i].pitch != expected[i].pitch ||
        std::abs(played[i].start - expected[i].start) > 0.02 ||
        std::abs(played[i].length - expected[i].length) > 0.02) {
      return "note " + std::to_string(i) + " is " + std::to_string(played[i].pitch) + " at " +
             std::to_string(played[i].start) + " for " + std::to_string(played[i].length) +
             ", not " + std::to_string(expected[i].pitch) + " at " +
             std::to_string(expected[i].start) + " for " + std::to_string(expected[i].length);
    }
  }
  return {};
}

// A tune of voices and the tunes it was made of.
struct Merged {
  std::string name;
  std::vector<std::string> voices;  // the tunes, in order
  bool loop = false;
  std::string abc_text;
};

// The tune writers' tunes that the tests combine, written in folder.
struct Parts {
  std::string walks;    // quadpath | randpick | gridtune --walks --bars, 10 measures
  std::string ring;     // ringseq | symtune --bars in a bass clef at L: 1/4, 4 measures
  std::string study;    // symtune --bars on study.str in D, 9 measures
  std::string tune;     // gridtune --bars on tune.lat in G, without L:, 5 measures
  std::string seven;    // gridtune --bars --line-on-bar in 7/8
  std::string sevens;   // symtune --bars --line-on-bar in 7/8 in a bass clef an octave down
  std::string eighths;  // symtune --bars on study.str at L: 1/8, 5 measures
  std::string tied;     // symtune --bars: notes of a measure and a half, tied, 3 measures
};

Parts MakeParts(const std::string& folder) {
  const std::string examples = std::string(TOOLKIT_SOURCE_DIR) + "/examples/";
  testing_support::WriteFile(folder + "/grid.lat", "4 4\nC D E G\nD E G A\nE G A c\nG A c d\n");
  testing_support::WriteFile(folder + "/ring.str",
                             "Ring\nringseq\n4 symbols, order 2\n4\nC, F, G, A,\n" +
                                 Built("ringseq 4 2 0", folder).substr(0, 16) + " 1 1\n");
  testing_support::WriteFile(folder + "/322.lat",
                             "7 1\nC D E F G A B\n0 0 rrr 322 1 |\n3 0 rrrrr 322 1 |\n");
  Parts parts;
  parts.walks = Built(
      "quadpath 4 4 0 0 3 3 8 | randpick --seed=2 336 5 | gridtune --walks --bars "
      "--bars-per-line=4 --rhythm=2112 --rest=z2 --title=Walks 0 C 120 grid.lat",
      folder);
  parts.ring = Built("symtune --bars --bars-per-line=4 ring.str 32 'C clef=bass' 120 1/4", folder);
  parts.study = Built("symtune --bars " + examples + "study.str 1 D 120 1/4", folder);
  parts.tune = Built("gridtune --bars 71 G 120 " + examples + "tune.lat", folder);
  parts.seven = Built("gridtune --bars --meter=7/8 --line-on-bar 0 C 120 322.lat", folder);
  testing_support::WriteFile(folder + "/tied.str", "Tied\n-\n-\n2\nC, G,\n01 c 1\n");
  parts.eighths = Built("symtune --bars " + examples + "study.str 1 G 120 1/8", folder);
  parts.tied = Built("symtune --bars tied.str 33 'C bass' 120 1/8", folder);
  parts.sevens = Built("symtune --bars --meter=7/8 --line-on-bar " + examples +
                           "study.str 42 'Am bass octave=-1' 120 1/8",
                       folder);
  return parts;
}

// voicetune with the options on the voices, written in folder.
std::string Voicetune(const std::vector<std::string>& options,
                      const std::vector<std::string>& voices, const std::string& folder) {
  std::vector<std::string> args = options;
  for (size_t i = 0; i < voices.size(); ++i) {
    const std::string path = folder + "/voice" + std::to_string(i + 1) + ".abc";
    testing_support::WriteFile(path, voices[i]);
    args.push_back(path);
  }
  RunResult result = testing_support::Run(testing_support::Bin("voicetune"), args);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  return result.out;
}

// The tunes of voices: the duet of the demo, voices of unequal length with rests and looped,
// keys and units that differ, three voices, 7/8 with lines on bars, a loop cut inside a tie.
std::vector<Merged> MergedTunes(const Parts& parts, const std::string& folder) {
  std::vector<Merged> merged = {
      {"duet", {parts.walks, parts.ring}, true, ""},
      {"rests", {parts.walks, parts.ring}, false, ""},
      {"keys-and-units", {parts.study, parts.tune, parts.ring}, false, ""},
      {"three-looped", {parts.ring, parts.study, parts.tune}, true, ""},
      {"sevens", {parts.seven, parts.sevens}, true, ""},
      {"cut-tie", {parts.eighths, parts.tied}, true, ""},
  };
  for (Merged& tune : merged) {
    std::vector<std::string> options = {"--bars-per-line=4"};
    if (tune.loop) options.push_back("--loop");
    tune.abc_text = Voicetune(options, tune.voices, folder);
  }
  return merged;
}

class VoicetuneAbc : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempDir;
    merged_ = new std::vector<Merged>(MergedTunes(MakeParts(folder_->path()), folder_->path()));
  }
  static void TearDownTestSuite() {
    delete merged_;
    delete folder_;
  }

  static TempDir* folder_;
  static std::vector<Merged>* merged_;
};

TempDir* VoicetuneAbc::folder_ = nullptr;
std::vector<Merged>* VoicetuneAbc::merged_ = nullptr;

// abc2midi writes one track a voice, after its track of tempo and meter, without a warning; each
// plays exactly the notes of the voice's own tune, a tied note once, a looped voice as often as
// it loops, its last pass cut where the tune ends.
TEST_F(VoicetuneAbc, Abc2midiPlaysEachVoiceAsItsOwnTune) {
  std::string missing = testing_support::AbcToolsMissing();
  if (!missing.empty()) GTEST_SKIP() << missing;
  TempDir scratch;
  for (const Merged& tune : *merged_) {
    std::string midi;
    EXPECT_EQ(testing_support::AbcToolComplaints(tune.abc_text, scratch.path(), tune.name, &midi),
              "")
        << tune.name;
    const std::vector<std::vector<MidiNote>> tracks = testing_support::MidiTracks(midi);
    ASSERT_EQ(tracks.size(), tune.voices.size() + 1) << tune.name;
    const double measure = MeasureBeats(tune.voices[0]);
    size_t longest = 0;
    for (const std::string& voice : tune.voices) longest = std::max(longest, Measures(voice));
    for (size_t v = 0; v < tune.voices.size(); ++v) {
      const std::string& own = tune.voices[v];
      const std::vector<MidiNote> expected =
          Expected(PlayedAlone(own, scratch.path(), tune.name + "-own"),
                   static_cast<double>(Measures(own)) * measure, tune.loop,
                   static_cast<double>(longest) * measure);
      EXPECT_EQ(Differences(tracks[v + 1], expected), "") << tune.name << ", voice " << v + 1;
    }
  }
}

// abcm2ps draws every voice, as one picture (-g) and a page a file (-v), without an error and
// without a warning but about the fill of its lines; each voice's name is on the sheet.
TEST_F(VoicetuneAbc, Abcm2psDrawsEveryVoice) {
  if (!testing_support::HaveProgram("abcm2ps")) GTEST_SKIP() << "abcm2ps is not installed";
  TempDir scratch;
  for (const Merged& tune : *merged_) {
    const std::string abc = scratch.path() + "/" + tune.name + ".abc";
    testing_support::WriteFile(abc, tune.abc_text);
    for (const std::string way : {"-g", "-v"}) {
      RunResult sheet = testing_support::Shell("cd '" + scratch.path() + "' && abcm2ps " + way +
                                               " '" + abc + "' -O " + tune.name + ".svg");
      EXPECT_EQ(sheet.status, 0) << tune.name << " " << way;
      std::istringstream said(sheet.out + sheet.err);
      for (std::string line; std::getline(said, line);) {
        const bool about_music = line.find("rror") != std::string::npos ||
                                 (line.find("arning") != std::string::npos &&
                                  line.find("Line underfull") == std::string::npos &&
                                  line.find("Line overfull") == std::string::npos);
        EXPECT_FALSE(about_music) << tune.name << " " << way << ": " << line;
      }
    }
    const std::string svg = testing_support::ReadFile(scratch.path() + "/" + tune.name + "001.svg");
    std::istringstream header(tune.abc_text);
    for (std::string line; std::getline(header, line);) {
      const size_t name = line.find(" name=\"");
      if (line.rfind("V: ", 0) != 0 || name == std::string::npos) continue;
      const std::string shown = line.substr(name + 7, line.find('"', name + 7) - name - 7);
      EXPECT_NE(svg.find(">" + shown + "<"), std::string::npos) << tune.name << ": " << shown;
    }
  }
}

// abcjs reads every voice without a warning, on a staff of its own in every line of music, with
// every note and rest of its lines.
TEST_F(VoicetuneAbc, AbcjsReadsEveryVoiceWhole) {
  std::string missing = testing_support::AbcjsMissing();
  if (!missing.empty()) GTEST_SKIP() << missing;
  TempDir scratch;
  for (const Merged& tune : *merged_) {
    std::vector<testing_support::VoiceCount> expected;
    for (const std::string& body : testing_support::VoiceBodies(tune.abc_text)) {
      testing_support::VoiceCount count;
      for (char c : body) {
        count.notes += (c >= 'A' && c <= 'G') || (c >= 'a' && c <= 'g');
        count.rests += c == 'z' || c == 'x';
      }
      expected.push_back(count);
    }
    ASSERT_EQ(expected.size(), tune.voices.size()) << tune.name;
    std::string complaints;
    EXPECT_EQ(testing_support::AbcjsVoices(tune.abc_text, scratch.path(), &complaints), expected)
        << tune.name;
    EXPECT_EQ(complaints, "") << tune.name;
  }
}

// abc2svg plays every voice's notes, a tied note once.
TEST_F(VoicetuneAbc, Abc2svgPlaysEveryVoice) {
  std::string missing = testing_support::Abc2svgMissing();
  if (!missing.empty()) GTEST_SKIP() << missing;
  TempDir scratch;
  for (const Merged& tune : *merged_) {
    std::vector<testing_support::VoiceCount> expected;
    for (const std::string& body : testing_support::VoiceBodies(tune.abc_text)) {
      expected.push_back({testing_support::NotesInText(body), 0});
    }
    std::string complaints;
    EXPECT_EQ(testing_support::Abc2svgVoices(tune.abc_text, scratch.path(), &complaints), expected)
        << tune.name;
    EXPECT_EQ(complaints, "") << tune.name;
  }
}

}  // namespace
