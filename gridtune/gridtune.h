// Walks on a wrapping grid of note names become ABC tune lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/input.h"
#include "common/options.h"
#include "common/output.h"
#include "common/program.h"
#include "common/refusal.h"
#include "common/tune_bars.h"
#include "common/tune_line.h"

namespace gridtune {

// A line of a lattice file is read this many characters at a time at most, its line end
// included: a walk line's fields must lie within them.
constexpr size_t kPieceChars = 511;

// gridtune's speed mechanisms: the writer's, and its own; all on in the program, turned off one
// at a time by bench/tunes.
struct Tuning : common::TuneLineTuning {
  bool looked_up_steps = true;  // where each pair of steps leads from each point, looked up
};

struct Settings {
  int32_t inst = 0;         // MIDI program number
  std::string key;          // musical key, as given
  int32_t tempo = 0;        // beats per minute
  common::Options options;  // --bars, --meter, --bars-per-line, --index, --title, --walks ...
};

// Refuses settings that would break the tune: an instrument outside 0 to 127, a tempo below 1, a
// key or title with a control character; with --bars, a key that is no tonic and mode, or a
// measure that is not a whole number of sixteenths, the shortest length (the rhythm /), and with
// --walks a rhythm or rest of --rhythm and --rest that cannot be barred.
common::Refusal CheckSettings(const Settings& settings);

// A grid point.
struct Position {
  int32_t column = 0;
  int32_t row = 0;

  bool operator==(const Position&) const = default;
};

// The note mapping: rows x columns names, row 0 first, column 0 first within a row.
struct Grid {
  int32_t columns = 0;
  int32_t rows = 0;
  common::TokenStore notes;
  // Whether the one character skipped after the last name was a carriage return without a line
  // feed: a line end that the line count must take in.
  bool lone_return_skipped = false;
  // Where each pair of kinds of step leads from each point, kStepPairs entries a point, when
  // the grid is small enough for it (see LookUpSteps): the index of the point after the first
  // step in the low 16 bits, after both in the high 16. Empty, and each step worked out, when not.
  std::vector<uint32_t> step_pairs;

  // The index in notes of the name at a point inside the grid.
  size_t Index(Position at) const {
    return static_cast<size_t>(at.row) * static_cast<size_t>(columns) +
           static_cast<size_t>(at.column);
  }
};

// The kinds of step: the six letters that move, and every other letter, which stays.
constexpr size_t kStepKinds = 8;
constexpr size_t kStepPairs = kStepKinds * kStepKinds;
// The most points of a grid whose steps are looked up, so that the table stays small and the
// indexes fit in 16 bits.
constexpr size_t kMostLookedUpPoints = size_t{1} << 10;
static_assert(kMostLookedUpPoints <= size_t{1} << 16, "a point's index must fit in 16 bits");

// Fills grid.step_pairs, when the grid has at most kMostLookedUpPoints points: a walk then waits
// on one load for every two steps, not on the wrapping of both axes at each.
void LookUpSteps(Grid& grid);

// The most characters of the walk field of a lattice file's walk line. A walk of any length
// plays (--walks), in parts of this many steps, each going on where the one before ended.
constexpr size_t kMostSteps = 64;

// A walk to play, with what it is played with: from a walk line's six fields, or from a walk
// string on standard input and the options of --walks. The texts view the line read.
struct WalkLine {
  int32_t column = 0;
  int32_t row = 0;
  std::string_view walk;    // step letters: 1 to 64 in a lattice file, any number with --walks
  std::string_view rhythm;  // 1 or more length characters, one per note, cycled
  int32_t repeats = 0;
  std::string_view rest;    // written at the end of the tune line
  bool text_after = false;  // whether more than white space follows the rest
};

// What ReadWalkLine returns for a walk of more than 64 characters, which the format would cut
// and read on as the rhythm: such a line cannot be played.
constexpr int kWalkTooLong = -1;

// Reads the fields like the format "%d %d %64s %64s %d %32s" from a walk line and returns how
// many were read before the first that failed (6 when all were), or kWalkTooLong.
int ReadWalkLine(std::string_view line, WalkLine& fields);

// Reads the lattice size and the note mapping, then skips the one character after the last
// name; refused, with what is wrong with the file, when they are not there.
common::Refusal ReadGrid(common::Input& in, Grid& grid);

// Plays one walk on the grid: the starting note, then a note per step, repeats times, then the
// rest and a newline. A starting point outside the grid wraps into it.
void PlayWalk(const WalkLine& line, const Grid& grid, common::TuneLineWriter& writer);

// The usage text after "Usage: " and the program's name; an empty line goes before it.
constexpr std::string_view kUsage =
    " inst key tempo file.lat\n"
    "  Converts walks on a square or triangular lattice to\n"
    "  melodies in abc notation. Walks can be generated by\n"
    "  program quadpath, quadpath2, quadpaths or hexpath. Input file\n"
    "  specifies: lattice size, note mapping, and any number\n"
    "  of lines containing starting point, walk, rhythm,\n"
    "  repeats, and rest. Result is printed to stdout.\n"
    "  inst  = MIDI instrument (program) number\n"
    "  key  = musical key, e.g. C\n"
    "  tempo  = beats per minute, e.g. 180\n"
    "  file.lat  = name of lattice file\n";

// Converts a whole lattice file into one tune, with settings that CheckSettings takes; returns
// the exit status. A file that cannot become a tune writes nothing; walk lines that cannot be
// played (with --bars, barred) are skipped, reported through complain, and make the status 1;
// text after a walk line's rest is reported too. With --walks, the walks are read from walks, one
// a line, the file holds only the grid, and walks_name names their input in reports.
int Convert(common::Input& in, std::string_view file_name, const Settings& settings,
            common::Output& out, const common::Complainer& complain, const Tuning& tuning = {},
            common::Input* walks = nullptr, std::string_view walks_name = "standard input");

// The whole program on its arguments (those after its name): the usage text, the refused
// arguments, the file that cannot be opened, or the tune; returns the exit status.
int RunCommandLine(common::Arguments args, common::Output& out, const Tuning& tuning = {});

}  // namespace gridtune
