// Symbol-string files to ABC tunes: every character of a pitch word picks a note, the rhythm
// word gives the note lengths.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/input.h"
#include "common/output.h"
#include "common/program.h"
#include "common/refusal.h"
#include "common/tune_bars.h"
#include "common/tune_line.h"

namespace symtune {

// Lines arrive in pieces of this many characters at most, the line end included.
constexpr size_t kPieceChars = 16383;

// What the command line gives besides the file.
struct Settings {
  int32_t inst = 0;         // MIDI program number
  std::string key;          // musical key, as given
  int32_t tempo = 0;        // beats per minute
  std::string unit;         // unit note length, as given
  common::Options options;  // --bars, --meter, --bars-per-line, --index, --title
};

// Refuses settings that would break the tune: an instrument outside 0 to 127, a tempo below 1, a
// key, unit or title with a control character; with --bars, a unit other than 1/1, 1/2 ... 1/64,
// a key that is no tonic and mode, or a measure that is not a whole number of units.
common::Refusal CheckSettings(const Settings& settings);

// The three title-block lines and the note table.
struct SymbolFile {
  std::string title, composer, transcription;  // each with its line end, as read
  common::TokenStore notes;                    // the note table, indexed by symbol value
};

// symtune's speed mechanisms: the writer's, and its own; all on in the program, turned off one at
// a time by bench/tunes.
struct Tuning : common::TuneLineTuning {
  bool looked_up_classes = true;  // the letters and digits of the words found by a table
};

// One string line taken apart.
struct StringLine {
  std::string_view pitch;       // alphanumeric, possibly empty
  std::string_view rhythm;      // alphanumeric, possibly empty
  std::string_view count_text;  // the rest of the line, which the repeat count is read from
  int32_t repeats = 0;
  // Whether a word, or a count without digits, ended at a character that is neither a blank, a
  // line end, a letter nor a digit: where words may have been cut short.
  bool punctuated = false;
};

// 0-9, a-z, A-Z give 0 to 61; any other character 0.
constexpr int SymbolValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - 48;
  if (c >= 'a' && c <= 'z') return c - 87;
  if (c >= 'A' && c <= 'Z') return c - 29;
  return 0;
}

// The note that each pitch character picks: its symbol value modulo the note count.
class PitchTable {
 public:
  // The notes beyond the first 62 are never picked.
  static constexpr size_t kMostPicked = 62;

  explicit PitchTable(size_t note_count);
  size_t NoteOf(char c) const { return note_of_[static_cast<unsigned char>(c)]; }

 private:
  uint8_t note_of_[256];
};

StringLine ParseStringLine(std::string_view line, const Tuning& tuning = {});

// Writes the notes of one string line and its newline; a line without notes is "%".
void WriteTuneLine(const StringLine& line, const PitchTable& pitches,
                   common::TuneLineWriter& writer);

// Reads the title block and the note table, then skips the one character after the last
// name; refused, with what is wrong with the file, when they are not there.
common::Refusal ReadSymbolFile(common::Input& in, SymbolFile& file);

// The usage text after "Usage: " and the program's name; an empty line goes before it.
constexpr std::string_view kUsage =
    " file.str inst key tempo unit\n"
    "  Converts strings in a file into abc notation.\n"
    "  Result is printed to stdout.\n"
    "  file.str = input file\n"
    "  inst = MIDI instrument (program) number\n"
    "  key = musical key, e.g. C\n"
    "  tempo = beats per minute, e.g. 180\n"
    "  unit = unit note length, e.g. 1/4 is a quarter note\n";

// Converts a whole symbol-string file into one tune, with settings that CheckSettings takes;
// returns the exit status. A file that cannot become a tune writes nothing and is reported
// through complain, naming file_name; with --bars, a string line that cannot be barred is
// skipped, reported naming the file and line, and makes the status 1. What a line loses as it
// is read (a line read in pieces, words cut short by punctuation, notes of no length, a % in a
// title line) is reported too, once a line, and the status stays.
int Convert(common::Input& in, std::string_view file_name, const Settings& settings,
            common::Output& out, const common::Complainer& complain, const Tuning& tuning = {});

// The whole program on its arguments (those after its name): the usage text, the refused
// arguments, the file that cannot be opened, or the tune; returns the exit status.
int RunCommandLine(common::Arguments args, common::Output& out, const Tuning& tuning = {});

}  // namespace symtune
