// Checks a tune with the real ABC tools, abc2midi and abcm2ps.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

// Empty when both tools are installed, else why the ABC checks are skipped.
std::string AbcToolsMissing();

// What the tools said about a tune: empty when abc2midi printed no "Error" or "Warning" line
// and abcm2ps exited with 0. midi_file, when given, receives the MIDI file's path.
std::string AbcToolComplaints(const std::string& abc_text, const std::string& folder,
                              const std::string& name, std::string* midi_file = nullptr);

// The notes in a tune's text, rests not counted: in the tune lines (neither fields like K: nor
// comments), each accidental-letter-octave group, as the tune writers write them; a note tied to
// the one before it (C4-|C2) sounds on, and is not counted again.
size_t NotesInText(const std::string& abc_text);

// A tune as a tune writer wrote it, with the tempo it was given.
struct WrittenTune {
  std::string name;
  std::string abc_text;
  int tempo = 0;
};

// Empty when abc2midi writes a MIDI file of each tune that holds every note of its text; else a
// line for each tune that has no notes or loses some.
std::string NotesLostByAbc2midi(const std::vector<WrittenTune>& tunes, const std::string& folder);

// Empty when node and abcjs (installed by `make test` into the build folder) are there, else why
// the abcjs checks are skipped.
std::string AbcjsMissing();

// What abcjs said about the tunes (tests/support/abcjs_check.js): empty when it parsed each tune
// without a warning, saw every note and rest of every tune line, and read its tempo. A text that
// holds several tunes (a tunebook) gives their number as tunes_in_text.
std::string AbcjsComplaints(const std::vector<WrittenTune>& tunes, const std::string& folder,
                            int tunes_in_text = 1);

// Empty when node and abc2svg (installed by `make test` beside abcjs) are there, else why the
// abc2svg checks are skipped.
std::string Abc2svgMissing();

// What abc2svg said about the tunes (tests/support/abc2svg_check.js): empty when it read each
// without a message, played every note, and read its tempo.
std::string Abc2svgComplaints(const std::vector<WrittenTune>& tunes, const std::string& folder,
                              int tunes_in_text = 1);

// What abcm2ps says about the tunes written as one SVG file (-g) and as one a page (-v), or the
// ways given: empty when it ends with 0 without an error each way.
std::string Abcm2psSheetComplaints(const std::vector<WrittenTune>& tunes, const std::string& folder,
                                   const std::vector<std::string>& ways = {"-g", "-v"});

// Every complaint of the four clients about the tunes: abc2midi (a warning or error, a note
// lost), abcm2ps (-g and -v), abcjs and abc2svg; a client that is not installed is left out,
// and named in missing.
std::string AllClientsComplaints(const std::vector<WrittenTune>& tunes, const std::string& folder,
                                 std::string* missing);

}  // namespace testing_support

namespace testing_support {

struct MidiNote {
  int pitch = 0;      // MIDI note number
  double start = 0;   // in beats
  double length = 0;  // in beats
};

// The notes of a MIDI file in the order they start, read with midi2abc -mftext.
std::vector<MidiNote> MidiNotes(const std::string& midi_file);

// The notes of each track of a MIDI file, the tracks in order (abc2midi writes a track of tempo
// and meter first, then one a voice), the notes of each in the order they start.
std::vector<std::vector<MidiNote>> MidiTracks(const std::string& midi_file);

// A tune of voices (V: lines) taken apart: the tune lines of each voice, in the order of its
// number, each body the lines of its systems joined by line ends; fields and comments left out.
std::vector<std::string> VoiceBodies(const std::string& abc_text);

// What a client finds in each voice of a tune, in the order of the voices.
struct VoiceCount {
  size_t notes = 0;  // notes (abc2svg: notes it plays, a note tied to the one before not again)
  size_t rests = 0;  // rests (abcjs only)
  bool operator==(const VoiceCount&) const = default;
};

// What abcjs finds in each voice of a tune (tests/support/abcjs_voices.js): its notes and rests;
// a warning, or a line of music without a staff for every voice, goes into complaints.
std::vector<VoiceCount> AbcjsVoices(const std::string& abc_text, const std::string& folder,
                                    std::string* complaints);

// What abc2svg plays of each voice of a tune (tests/support/abc2svg_voices.js): its notes, as its
// player plays them, a note tied on from the one before not again; a message goes into
// complaints.
std::vector<VoiceCount> Abc2svgVoices(const std::string& abc_text, const std::string& folder,
                                      std::string* complaints);

}  // namespace testing_support
