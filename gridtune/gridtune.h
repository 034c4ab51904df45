// Walks on a wrapping grid of note names become ABC tune lines.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/input.h"
#include "common/output.h"

namespace gridtune {

// Walk lines arrive in pieces of this many characters at most, the line end included.
constexpr size_t kPieceChars = 511;

struct Settings {
  int32_t inst = 0;   // MIDI program number
  std::string key;    // musical key, as given
  int32_t tempo = 0;  // beats per minute
};

// The note mapping: rows x columns names, row 0 first, column 0 first within a row.
struct Grid {
  int32_t columns = 0;
  int32_t rows = 0;
  std::vector<std::string> notes;

  const std::string& At(int32_t column, int32_t row) const {
    return notes[static_cast<size_t>(row) * static_cast<size_t>(columns) +
                 static_cast<size_t>(column)];
  }
};

// The six fields of a walk line.
struct WalkLine {
  int32_t column = 0;
  int32_t row = 0;
  std::string walk;    // 1 to 64 step letters
  std::string rhythm;  // 1 to 64 length characters, one per note
  int32_t repeats = 0;
  std::string rest;  // 1 to 32 characters, written at the end of the tune line
};

// Reads the fields like the format "%d %d %64s %64s %d %32s" and returns how many were read
// before the first that failed (6 when all were).
int ReadWalkLine(std::string_view line, WalkLine& fields);

// Reads the lattice size and the note mapping, then skips the one character after the last
// name. Returns an empty text on success, else what is wrong with the file.
std::string ReadGrid(common::Input& in, Grid& grid);

// Plays one walk line on the grid: the starting note, then a note per step, repeats times,
// then the rest and a newline. A starting point outside the grid wraps into it.
void PlayWalk(const WalkLine& line, const Grid& grid, common::Output& out);

void WriteUsage(std::string_view program, common::Output& out);

using Complainer = std::function<void(std::string_view)>;

// Converts a whole lattice file into one tune; returns the exit status. A file that cannot
// become a tune writes nothing; walk lines that cannot be played are skipped, reported through
// complain, and make the status 1.
int Convert(common::Input& in, std::string_view file_name, const Settings& settings,
            common::Output& out, const Complainer& complain);

}  // namespace gridtune
