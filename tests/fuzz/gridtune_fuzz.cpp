// gridtune's lattice reader and walk playback. The first three lines of the input are the
// command-line values inst, key and tempo; the rest is the lattice file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/char_class.h"
#include "common/decimal.h"
#include "common/tune_header.h"
#include "gridtune/gridtune.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/tune_fuzz.h"

namespace {

// Each turned off in turn, beside the run with all on.
bool gridtune::Tuning::*const kMechanisms[] = {
    &gridtune::Tuning::fixed_copies, &gridtune::Tuning::copy_repeats, &gridtune::Tuning::stretches,
    &gridtune::Tuning::looked_up_steps};

constexpr int64_t kMaxOutput = int64_t{1} << 16;

bool IsWhiteSpaceOnly(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return common::IsSpace(static_cast<unsigned char>(c)); });
}

// The tune line of a walk line, played by the rules one step at a time.
std::string PlainTuneLine(const gridtune::WalkLine& line, const gridtune::Grid& grid) {
  auto wrap = [](int64_t value, int64_t count) { return (value % count + count) % count; };
  int64_t column = wrap(line.column, grid.columns);
  int64_t row = wrap(line.row, grid.rows);
  auto note = [&] { return grid.notes.Text(static_cast<size_t>(row * grid.columns + column)); };
  std::string tune = note() + line.rhythm[0];
  for (int32_t repeat = 0; repeat < line.repeats; ++repeat) {
    for (size_t p = 0; p < line.walk.size(); ++p) {
      char letter = line.walk[p];
      if (letter == 'r' || letter == 'v') column = wrap(column + 1, grid.columns);
      if (letter == 'l' || letter == 'e') column = wrap(column - 1, grid.columns);
      if (letter == 'u' || letter == 'v') row = wrap(row + 1, grid.rows);
      if (letter == 'd' || letter == 'e') row = wrap(row - 1, grid.rows);
      tune += note() + line.rhythm[(p + 1) % line.rhythm.size()];
    }
  }
  tune += line.rest;
  return tune + "\n";
}

// A walk line, or the piece of one, as a line feed or a lone carriage return ends it.
struct WalkLinePiece {
  std::string text;
  int64_t line;    // its number in the file
  bool ends_line;  // whether the line ends with it, not in the next piece
};

// The walk lines after the grid, read in pieces, each piece cut at its lone carriage returns.
std::vector<WalkLinePiece> WalkLinePieces(common::Input& in, const gridtune::Grid& grid) {
  std::vector<WalkLinePiece> pieces;
  int64_t lone = grid.lone_returns;
  std::string piece;
  for (int64_t line = in.LinesRead() + 1; in.ReadLinePiece(piece, gridtune::kPieceChars);
       line = in.LinesRead() + 1) {
    const bool cut = piece.size() == gridtune::kPieceChars && piece.back() != '\n';
    std::string_view rest = piece;
    while (!rest.empty()) {
      const size_t size = gridtune::WalkLineChars(rest);
      pieces.push_back(
          {std::string(rest.substr(0, size)), line + lone, size < rest.size() || !cut});
      rest.remove_prefix(size);
      if (!rest.empty()) ++lone;
    }
  }
  return pieces;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  std::string_view data(reinterpret_cast<const char*>(bytes), size);
  std::string_view inst = fuzzing::TakeLine(data);
  std::string_view key = fuzzing::TakeLine(data);
  std::string_view tempo = fuzzing::TakeLine(data);

  // Read the grid and the walk lines once beside the program, to know what it must do.
  common::Input probe(data);
  gridtune::Grid grid;
  bool grid_read = gridtune::ReadGrid(probe, grid).empty();
  size_t longest_note = 0;
  for (size_t i = 0; i < grid.notes.size(); ++i) {
    longest_note = std::max(longest_note, grid.notes.Length(i));
  }
  size_t played = 0, skipped = 0;  // skipped: lines with a piece that cannot be played
  std::set<int64_t> complained;    // the lines reported: skipped, or with text after the rest
  int64_t total = 0;
  gridtune::WalkLine fields;
  std::vector<std::string> plain;  // the tune lines of the lines played
  std::vector<WalkLinePiece> pieces;
  if (grid_read) pieces = WalkLinePieces(probe, grid);
  for (const WalkLinePiece& piece : pieces) {
    if (IsWhiteSpaceOnly(piece.text)) continue;
    if (gridtune::ReadWalkLine(piece.text, fields) < 6) {
      if (complained.insert(piece.line).second) ++skipped;
      continue;
    }
    if (fields.text_after && piece.ends_line) complained.insert(piece.line);
    ++played;
    int64_t notes = 1 + std::max<int64_t>(0, fields.repeats) * int64_t(fields.walk.size());
    total += notes * int64_t(longest_note + 1) + int64_t(fields.rest.size());
    if (total > kMaxOutput) return 0;  // a repeat count in the millions teaches nothing
    plain.push_back(PlainTuneLine(fields, grid));
  }

  gridtune::Settings settings{
      common::LenientInt(inst), std::string(key), common::LenientInt(tempo), {}};
  fuzzing::Conversion conversion =
      fuzzing::ConvertTune(gridtune::Convert, data, "fuzz.lat", settings, kMechanisms);
  const int status = conversion.status;
  const std::string& tune = conversion.tune;
  const std::string& complaints = conversion.complaints;

  if (!grid_read) {
    FUZZ_CHECK(status == 1);
    FUZZ_CHECK(tune.empty());
    FUZZ_CHECK(std::count(complaints.begin(), complaints.end(), '\n') == 1);
    return 0;
  }
  // Every walk line that has its six fields is played; each line with a piece that has not is
  // reported once.
  FUZZ_CHECK(status == (skipped > 0 ? 1 : 0));
  FUZZ_CHECK(static_cast<size_t>(std::count(complaints.begin(), complaints.end(), '\n')) ==
             complained.size());
  std::string header;
  {
    common::Output out(&header);
    common::WriteHeader(
        {"gridtune\n", {}, {}, settings.key, settings.tempo, {}, settings.inst, 1, {}}, out);
    out.Flush();
  }
  FUZZ_CHECK(tune.compare(0, header.size(), header) == 0);
  // Then each walk line played, as the rules play it.
  std::string_view body = std::string_view(tune).substr(header.size());
  std::string expected;
  for (const std::string& line : plain) expected += line;
  FUZZ_CHECK(body == expected);

  // The writer's bookkeeping holds after every line.
  common::Input again(data);
  gridtune::Grid same_grid;
  FUZZ_CHECK(gridtune::ReadGrid(again, same_grid).empty());
  std::string written;
  {
    common::Output out(&written);
    {
      common::TuneLineWriter writer(same_grid.notes, same_grid.notes.size(), out);
      for (const WalkLinePiece& piece : WalkLinePieces(again, same_grid)) {
        if (IsWhiteSpaceOnly(piece.text) || gridtune::ReadWalkLine(piece.text, fields) < 6) {
          continue;
        }
        gridtune::PlayWalk(fields, same_grid, writer);
        FUZZ_CHECK(writer.OK());
      }
    }
    out.Flush();
  }
  FUZZ_CHECK(written == expected);
  return 0;
}
