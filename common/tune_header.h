// The header block that opens every ABC tune the tune writers print, and the command-line steps
// the two tune writers share.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/input.h"
#include "common/options.h"
#include "common/output.h"
#include "common/program.h"
#include "common/refusal.h"

namespace common {

struct TuneHeader {
  std::string title;                         // after "T: ", carries its own line end
  std::optional<std::string> composer;       // after "C: ", carries its own line end
  std::optional<std::string> transcription;  // after "Z: ", carries its own line end
  std::string key;                           // musical key, as given
  int32_t tempo = 0;                         // quarter-note beats per minute
  std::optional<std::string> unit;           // unit note length, as given
  int32_t inst = 0;                          // MIDI program number
  uint64_t index = 1;                        // the reference number, after "X: "
  Meter meter;                               // after "M: "
};

// The fastest tempo: a quarter note of one microsecond, the shortest a MIDI file holds.
constexpr int32_t kFastestTempo = 60'000'000;

// Refuses an instrument outside the MIDI program numbers 0 to 127, which ABC tools turn into a
// broken MIDI file, a tempo below 1, which they refuse or misread, and a tempo above
// kFastestTempo, which MIDI converters write as a quarter note of no time; the instrument first.
Refusal CheckInstrumentAndTempo(int32_t inst, int32_t tempo);

// A text for a header line as ABC reads it: each % that is not yet escaped as \% is, since a
// bare one starts a comment that cuts the line there.
std::string AbcText(std::string_view text);

// Refuses a text for a header line (what names it: "the key", say) that holds a control
// character: a line end would end the header line there and make the rest a line of its own.
Refusal CheckHeaderText(std::string_view what, std::string_view text);

// Refuses the header settings both tune writers take: CheckInstrumentAndTempo, then a key, unit
// (when given) or title (when given) with a control character.
Refusal CheckHeaderSettings(int32_t inst, int32_t tempo, std::string_view key,
                            std::optional<std::string_view> unit,
                            const std::optional<std::string>& title);

// After the settings are checked: a refusal is said on standard error and ends the run with
// status 1 (returned); a tempo that MIDI cannot hold is warned of, and the run goes on (empty).
std::optional<int> RefuseOrWarn(const Refusal& refusal, int32_t tempo);

// What to warn of about a tempo that the tune can be written with but MIDI cannot hold: empty
// for a tempo of 4 or more.
std::optional<std::string> TempoWarning(int32_t tempo);

// Writes the block in its fixed order: X, T, C, Z, M, K, Q (as "Q: 1/4=tempo"), L, then the
// MIDI program line.
// Texts go out unchanged; no line end is added to the title-block texts.
void WriteHeader(const TuneHeader& header, Output& out);

// Takes a tune writer's options (the set's) off args; when one is refused (said on standard
// error) or fewer than `positionals` arguments are left, writes the usage text (an empty line,
// "Usage: ", the program's name, usage, the options) and returns the usage status; --help writes
// it for status 0, --version the program's name and version.
std::optional<int> TakeTuneOptions(Arguments& args, size_t positionals, std::string_view usage,
                                   Output& out, Options& options, OptionSet set = OptionSet::kTune);

// The steps of a tune writer's conversion that differ between the two.
struct TuneSteps {
  std::function<Refusal()> lay_out;    // the layout of the options; refused: nothing is read
  std::function<Refusal()> read_file;  // what comes before the lines: title block and table,
                                       // or the grid
  std::function<void()> write_header;  // the header block, once the file is read
  std::function<int()> write_lines;    // every tune line; returns the status
};

// Converts a tune writer's file in its steps: a refused layout is said and ends the run, a file
// that cannot be read or refused (what read_file says, or the read error that explains it) is
// said naming file_name, with nothing written; then the header and the lines; a read error
// among the lines ends the run with status 1; with --index or --title a blank line ends the
// tune, so that tunes written one after another make a tunebook. Returns the exit status.
int ConvertTune(Input& in, std::string_view file_name, const Options& options, Output& out,
                const Complainer& complain, const TuneSteps& steps);

// Opens a tune writer's input file, or writes "Error opening <path>" and returns null.
std::unique_ptr<Input> OpenTuneFile(const char* path, Output& out);

}  // namespace common
