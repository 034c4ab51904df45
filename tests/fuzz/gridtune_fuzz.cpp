// gridtune's lattice reader and walk playback. The first three lines of the input are the
// command-line values inst, key and tempo; the rest is the lattice file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/decimal.h"
#include "common/tune_header.h"
#include "gridtune/gridtune.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

constexpr int64_t kMaxOutput = int64_t{1} << 16;

bool IsWhiteSpaceOnly(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return common::IsSpace(static_cast<unsigned char>(c)); });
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
  int64_t total = 0, last_skipped = 0;
  std::string piece;
  gridtune::WalkLine fields;
  for (int64_t line = probe.LinesRead() + 1;
       grid_read && probe.ReadLinePiece(piece, gridtune::kPieceChars);
       line = probe.LinesRead() + 1) {
    if (IsWhiteSpaceOnly(piece)) continue;
    if (gridtune::ReadWalkLine(piece, fields) < 6) {
      if (line != last_skipped) ++skipped;
      last_skipped = line;
      continue;
    }
    ++played;
    int64_t notes = 1 + std::max<int64_t>(0, fields.repeats) * int64_t(fields.walk.size());
    total += notes * int64_t(longest_note + 1) + int64_t(fields.rest.size());
    if (total > kMaxOutput) return 0;  // a repeat count in the millions teaches nothing
  }

  gridtune::Settings settings{common::LenientInt(inst), std::string(key),
                              common::LenientInt(tempo)};
  common::Input in(data);
  std::string tune, complaints;
  int status;
  {
    common::Output out(&tune);
    status = gridtune::Convert(in, "fuzz.lat", settings, out, [&](std::string_view complaint) {
      complaints.append(complaint).push_back('\n');
    });
    out.Flush();
  }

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
             skipped);
  std::string header;
  {
    common::Output out(&header);
    common::WriteHeader({"gridtune\n", {}, {}, settings.key, settings.tempo, {}, settings.inst},
                        out);
    out.Flush();
  }
  FUZZ_CHECK(tune.compare(0, header.size(), header) == 0);
  std::string_view body = std::string_view(tune).substr(header.size());
  size_t lines = static_cast<size_t>(std::count(body.begin(), body.end(), '\n'));
  // A key with line feeds in it does not change the number of tune lines.
  FUZZ_CHECK(lines == played);
  return 0;
}
