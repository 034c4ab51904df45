// Walks on a wrapping grid of note names become ABC tune lines.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/input.h"
#include "common/output.h"
#include "common/tune_line.h"

namespace gridtune {

// Walk lines arrive in pieces of this many characters at most, the line end included.
constexpr size_t kPieceChars = 511;

struct Settings {
  int32_t inst = 0;   // MIDI program number
  std::string key;    // musical key, as given
  int32_t tempo = 0;  // beats per minute
};

// A grid point.
struct Position {
  int32_t column = 0;
  int32_t row = 0;

  bool operator==(const Position&) const = default;
};

// The most characters of a walk field.
constexpr size_t kMostSteps = 64;

// The note mapping: rows x columns names, row 0 first, column 0 first within a row.
struct Grid {
  int32_t columns = 0;
  int32_t rows = 0;
  common::TokenStore notes;

  // The index in notes of the name at a point inside the grid.
  size_t Index(Position at) const {
    return static_cast<size_t>(at.row) * static_cast<size_t>(columns) +
           static_cast<size_t>(at.column);
  }
};

// Plays the steps of a round as offsets from where the round starts, wrapped by lookup: the
// places of a round's steps do not wait on one another. For grids of at most kMostSide columns
// and rows, whose two lookup tables stay small.
class OffsetRounds {
 public:
  static constexpr int32_t kMostSide = int32_t{1} << 16;
  static bool Fits(const Grid& grid) { return grid.columns <= kMostSide && grid.rows <= kMostSide; }

  // grid fits.
  explicit OffsetRounds(const Grid& grid);

  // Takes the steps of a walk of 1 to kMostSteps letters.
  void Load(std::string_view walk);

  // The places of the steps of one round, held by value where the round is played, so that
  // they stay in registers while notes are written.
  struct Places {
    const uint32_t* column_at;   // by column offset: the column
    const size_t* row_start_at;  // by row offset: the index of the row's first note
    const uint8_t* column_offsets;
    const uint8_t* row_offsets;

    // The index in the grid's notes of the place after step p.
    size_t Index(size_t p) const {
      return column_at[column_offsets[p]] + row_start_at[row_offsets[p]];
    }
  };
  // Those of a round that starts at `start`.
  Places PlacesFrom(Position start) const {
    return {&column_at_[static_cast<size_t>(start.column)],
            &row_start_at_[static_cast<size_t>(start.row)], column_offsets_.data(),
            row_offsets_.data()};
  }
  // Where a round that starts at `start` ends.
  Position End(Position start) const;
  size_t Steps() const { return steps_; }

  // Whether the tables hold: each offset place is the place wrapped into the grid, and each
  // offset of the walk loaded lies within the walk's reach.
  bool OK() const;

 private:
  int32_t columns_;
  int32_t rows_;
  // Indexed by a place plus kMostSteps, for places kMostSteps either side of the grid.
  std::vector<uint32_t> column_at_;   // the column wrapped into the grid
  std::vector<size_t> row_start_at_;  // the index of the first note of the row wrapped into it
  // Per step, kMostSteps plus how far the round has moved from its start.
  std::array<uint8_t, kMostSteps> column_offsets_{};
  std::array<uint8_t, kMostSteps> row_offsets_{};
  size_t steps_ = 0;
};

// The six fields of a walk line; the texts view the line read.
struct WalkLine {
  int32_t column = 0;
  int32_t row = 0;
  std::string_view walk;    // 1 to 64 step letters
  std::string_view rhythm;  // 1 to 64 length characters, one per note
  int32_t repeats = 0;
  std::string_view rest;  // 1 to 32 characters, written at the end of the tune line
};

// What ReadWalkLine returns for a walk of more than 64 characters, which the format would cut
// and read on as the rhythm: such a line cannot be played.
constexpr int kWalkTooLong = -1;

// Reads the fields like the format "%d %d %64s %64s %d %32s" and returns how many were read
// before the first that failed (6 when all were), or kWalkTooLong.
int ReadWalkLine(std::string_view line, WalkLine& fields);

// Reads the lattice size and the note mapping, then skips the one character after the last
// name. Returns an empty text on success, else what is wrong with the file.
std::string ReadGrid(common::Input& in, Grid& grid);

// Plays one walk line on the grid: the starting note, then a note per step, repeats times,
// then the rest and a newline. A starting point outside the grid wraps into it.
// With rounds, the rounds are played through it (rounds built for grid).
void PlayWalk(const WalkLine& line, const Grid& grid, common::TuneLineWriter& writer,
              OffsetRounds* rounds = nullptr);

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

using Complainer = std::function<void(std::string_view)>;

// Converts a whole lattice file into one tune; returns the exit status. A file that cannot
// become a tune writes nothing; walk lines that cannot be played are skipped, reported through
// complain, and make the status 1. Switches other than all on are for benchmarks.
int Convert(common::Input& in, std::string_view file_name, const Settings& settings,
            common::Output& out, const Complainer& complain,
            common::TuneLineSwitches switches = {});

}  // namespace gridtune
