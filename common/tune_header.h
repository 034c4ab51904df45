// The header block that opens every ABC tune the tune writers print.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/output.h"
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
};

// Refuses an instrument outside the MIDI program numbers 0 to 127, which ABC tools turn into a
// broken MIDI file, and a tempo below 1, which they refuse or misread; the instrument first.
Refusal CheckInstrumentAndTempo(int32_t inst, int32_t tempo);

// Writes the block in its fixed order: X, T, C, Z, M, K, Q (as "Q: 1/4=tempo"), L, then the
// MIDI program line.
// Texts go out unchanged; no line end is added to the title-block texts.
void WriteHeader(const TuneHeader& header, Output& out);

}  // namespace common
