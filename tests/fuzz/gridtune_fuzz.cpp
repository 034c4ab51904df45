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

// A walk line as the rules read it: a line of the file, as a line feed, a carriage return and
// a line feed, or a carriage return alone ends it; or a piece of a line longer than a piece
// whose six fields do not lie in its first piece.
struct WalkLinePiece {
  std::string text;
  int64_t line;    // its number in the file
  bool ends_line;  // whether the line ends with it, not in the next piece
  bool in_pieces;  // whether its line is read piece by piece
  bool tail_text;  // a line played whole: whether more than white space follows its piece
};

// The lines after the grid, each with its line end.
std::vector<std::string> FileLines(std::string_view rest) {
  std::vector<std::string> lines;
  while (!rest.empty()) {
    size_t end = rest.find_first_of("\r\n");
    if (end == std::string_view::npos) {
      end = rest.size();
    } else if (rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n') {
      end += 2;
    } else {
      end += 1;
    }
    lines.emplace_back(rest.substr(0, end));
    rest.remove_prefix(end);
  }
  return lines;
}

bool HasText(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    return c != '\0' && !common::IsSpace(static_cast<unsigned char>(c));
  });
}

// The walk lines after the grid, read from the text that follows it.
std::vector<WalkLinePiece> WalkLinePieces(std::string_view rest, const gridtune::Grid& grid,
                                          int64_t first_line) {
  const size_t room = gridtune::kPieceChars;
  std::vector<WalkLinePiece> pieces;
  int64_t number = first_line;
  for (const std::string& line : FileLines(rest)) {
    // A piece that ends in a carriage return ends its line there; its line feed, one over the
    // room, stands alone as white space.
    if (line.size() <= room || line[room - 1] == '\r') {
      pieces.push_back({line.substr(0, room), number++, true, false, false});
      continue;
    }
    gridtune::WalkLine fields;
    const std::string first = line.substr(0, room);
    if (gridtune::ReadWalkLine(first, fields) == 6 &&
        fields.rest.data() + fields.rest.size() < first.data() + first.size()) {
      pieces.push_back(
          {first, number++, true, false, HasText(std::string_view(line).substr(room))});
      continue;
    }
    for (size_t at = 0; at < line.size(); at += room) {
      std::string piece = line.substr(at, room);
      const bool last = at + room >= line.size() || piece.back() == '\r';
      pieces.push_back({piece, number, last, true, false});
      if (last) break;
    }
    ++number;
  }
  (void)grid;
  return pieces;
}

// gridtune::Convert over a lattice file alone.
int ConvertLattice(common::Input& in, std::string_view file_name,
                   const gridtune::Settings& settings, common::Output& out,
                   const common::Complainer& complain, const gridtune::Tuning& tuning) {
  return gridtune::Convert(in, file_name, settings, out, complain, tuning);
}

// --walks: the grid from grid_text, the walks from walks_text, one a line, each played from (0,0)
// with rhythm 1, once, with the rest z; walk lines after the grid are said once and not played.
int FuzzWalks(std::string_view grid_text, std::string_view walks_text,
              const gridtune::Settings& settings) {
  common::Input probe(grid_text);
  gridtune::Grid grid;
  const bool grid_read = !gridtune::ReadGrid(probe, grid);
  std::string rest;
  for (int c = probe.Get(); c != common::Input::kEnd; c = probe.Get()) rest += static_cast<char>(c);
  std::string expected;
  for (const std::string& line : FileLines(walks_text)) {
    std::string_view walk = std::string_view(line).substr(0, line.find('\0'));
    while (!walk.empty() && common::IsSpace(static_cast<unsigned char>(walk.back()))) {
      walk.remove_suffix(1);
    }
    while (!walk.empty() && common::IsSpace(static_cast<unsigned char>(walk.front()))) {
      walk.remove_prefix(1);
    }
    gridtune::WalkLine fields;
    fields.walk = walk;
    fields.rhythm = "1";
    fields.repeats = 1;
    fields.rest = "z";
    if (grid_read) expected += PlainTuneLine(fields, grid);
    if (static_cast<int64_t>(expected.size()) > kMaxOutput) return 0;
  }
  const size_t block_bytes = 1 + walks_text.size() % 600;
  auto convert = [&](common::Input& in, std::string_view file_name, const gridtune::Settings& with,
                     common::Output& out, const common::Complainer& complain,
                     const gridtune::Tuning& tuning) {
    common::Input walks(walks_text, block_bytes);
    return gridtune::Convert(in, file_name, with, out, complain, tuning, &walks);
  };
  fuzzing::Conversion conversion =
      fuzzing::ConvertTune(convert, grid_text, "fuzz.lat", settings, kMechanisms);
  const std::string& complaints = conversion.complaints;
  if (!grid_read) {
    FUZZ_CHECK(conversion.status == 1 && conversion.tune.empty());
    FUZZ_CHECK(std::count(complaints.begin(), complaints.end(), '\n') == 1);
    return 0;
  }
  FUZZ_CHECK(conversion.status == 0);
  FUZZ_CHECK(std::count(complaints.begin(), complaints.end(), '\n') ==
             (IsWhiteSpaceOnly(rest) ? 0 : 1));
  std::string header;
  {
    common::Output out(&header);
    common::WriteHeader(
        {"gridtune\n", {}, {}, settings.key, settings.tempo, {}, settings.inst, 1, {}}, out);
    out.Flush();
  }
  FUZZ_CHECK(conversion.tune.compare(0, header.size(), header) == 0);
  FUZZ_CHECK(std::string_view(conversion.tune).substr(header.size()) == expected);
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  std::string_view data(reinterpret_cast<const char*>(bytes), size);
  std::string_view inst = fuzzing::TakeLine(data);
  std::string_view key = fuzzing::TakeLine(data);
  std::string_view tempo = fuzzing::TakeLine(data);
  // An instrument line that begins with w: walks on standard input, after the first form feed.
  if (inst.starts_with('w')) {
    gridtune::Settings settings{
        common::LenientInt(inst.substr(1)), std::string(key), common::LenientInt(tempo), {}};
    settings.options.walks = true;
    const size_t feed = data.find('\f');
    return FuzzWalks(data.substr(0, feed),
                     feed == std::string_view::npos ? std::string_view() : data.substr(feed + 1),
                     settings);
  }

  // Read the grid and the walk lines once beside the program, to know what it must do.
  common::Input probe(data);
  gridtune::Grid grid;
  bool grid_read = !gridtune::ReadGrid(probe, grid);
  size_t longest_note = 0;
  for (size_t i = 0; i < grid.notes.size(); ++i) {
    longest_note = std::max(longest_note, grid.notes.Length(i));
  }
  size_t played = 0;
  std::set<int64_t> skipped;  // the lines with a piece that cannot be played, each reported once
  std::set<int64_t> noted;    // the lines read in pieces or with text after the rest, each once
  int64_t total = 0;
  gridtune::WalkLine fields;
  std::vector<std::string> plain;  // the tune lines of the lines played
  std::vector<WalkLinePiece> pieces;
  if (grid_read) {
    // Where the grid ends: the lines counted so far, and a lone carriage return skipped after it.
    const int64_t first_line =
        probe.LinesRead() + probe.LoneReturnsSkipped() + (grid.lone_return_skipped ? 1 : 0) + 1;
    std::string rest;
    for (int c = probe.Get(); c != common::Input::kEnd; c = probe.Get())
      rest += static_cast<char>(c);
    pieces = WalkLinePieces(rest, grid, first_line);
  }
  for (const WalkLinePiece& piece : pieces) {
    if (piece.in_pieces) noted.insert(piece.line);
    if (IsWhiteSpaceOnly(piece.text)) continue;
    if (gridtune::ReadWalkLine(piece.text, fields) < 6) {
      skipped.insert(piece.line);
      continue;
    }
    if (piece.tail_text) fields.text_after = true;
    if (fields.text_after && piece.ends_line) noted.insert(piece.line);
    ++played;
    int64_t notes = 1 + std::max<int64_t>(0, fields.repeats) * int64_t(fields.walk.size());
    total += notes * int64_t(longest_note + 1) + int64_t(fields.rest.size());
    if (total > kMaxOutput) return 0;  // a repeat count in the millions teaches nothing
    plain.push_back(PlainTuneLine(fields, grid));
  }

  gridtune::Settings settings{
      common::LenientInt(inst), std::string(key), common::LenientInt(tempo), {}};
  fuzzing::Conversion conversion =
      fuzzing::ConvertTune(ConvertLattice, data, "fuzz.lat", settings, kMechanisms);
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
  // reported once, and each line read in pieces or with text after its rest once more.
  FUZZ_CHECK(status == (skipped.empty() ? 0 : 1));
  FUZZ_CHECK(static_cast<size_t>(std::count(complaints.begin(), complaints.end(), '\n')) ==
             skipped.size() + noted.size());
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
  FUZZ_CHECK(!gridtune::ReadGrid(again, same_grid));
  std::string written;
  {
    common::Output out(&written);
    {
      common::TuneLineWriter writer(same_grid.notes, same_grid.notes.size(), out);
      for (const WalkLinePiece& piece : pieces) {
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
