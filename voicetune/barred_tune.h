// Reading back a tune that symtune or gridtune wrote with --bars: its header, then its measures
// one at a time, each checked to fill the meter's measure exactly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/input.h"
#include "common/options.h"
#include "common/refusal.h"
#include "common/tune_bars.h"

namespace voicetune {

// The longest header line read, its line end included: a title longer than this is not ours.
constexpr size_t kMostHeaderChars = size_t{1} << 16;
// The longest note or rest read, its length and tie included: accidentals, a letter, octave
// marks, a length of six digits a side.
constexpr size_t kMostNoteChars = 32;

// What a tune writer's header block says; texts without their "T: " and line end.
struct TuneHead {
  uint64_t index = 1;                        // X:
  std::string title;                         // T:, as read (a carriage return, say)
  std::optional<std::string> composer;       // C:
  std::optional<std::string> transcription;  // Z:
  common::Meter meter;                       // M:
  std::string key;                           // K:, as written
  common::KeySignature signature;            // of the key
  std::string tempo;                         // Q:, as written (1/4=120)
  std::optional<std::string> unit;           // L:, as written, when there is one
  uint32_t unit_denominator = 8;             // the unit is 1/unit_denominator: L:, or ABC's own
  int32_t inst = 0;                          // %%MIDI program
};

// One measure of a tune: its notes and rests as written, without bar lines or line ends.
struct Measure {
  std::string text;
  bool line_ends = false;  // a tune line ends inside it or right after its bar line
  bool last = false;       // the tune's last measure, closed by |]
};

// Reads one tune as symtune and gridtune write it with --bars, from in, naming file_name and the
// line in what it refuses.
class BarredTuneReader {
 public:
  BarredTuneReader(common::Input& in, std::string file_name);

  // The header block: X:, T:, C: and Z: (both or neither), M:, K:, Q:, L: (or none), and the
  // %%MIDI program line, each as the tune writers write it; refused, naming the line, otherwise.
  [[nodiscard]] common::Refusal ReadHead(TuneHead& head);

  // The next measure, after ReadHead. ended tells that the tune had ended before it (a tune of
  // no notes has no measure). Refused, naming the line: a measure that does not fill the meter,
  // text that is no note, rest or bar line, a note past kMostNoteChars, a tune that ends without
  // |], and text after the tune (a tunebook).
  [[nodiscard]] common::Refusal NextMeasure(Measure& measure, bool& ended);

  const std::string& file_name() const { return file_name_; }

 private:
  // What is refused at the current line.
  common::Refusal Refuse(const std::string& why) const;
  // Reads a header line that starts with field; its text after it, without the line end. Only
  // a text as_read (a title-block line, which the tune writers copy from their files) may hold
  // control characters.
  common::Refusal HeadLine(std::string_view field, std::string& text, bool as_read = false);
  // Reads one note or rest that begins with first into text; adds its length to ticks.
  common::Refusal ReadNote(int first, std::string& text, uint64_t& ticks);
  // The ticks of the length after a note's name, read from the input; 0 when it is none.
  uint64_t ReadLength(std::string& text);
  // After |]: a line end, a blank line, nothing more.
  common::Refusal ReadTuneEnd();
  // A note is longer than kMostNoteChars.
  common::Refusal TooLong() const;

  common::Input& in_;
  std::string file_name_;
  int64_t line_ = 0;                // the number of the line being read
  std::string line_text_;           // a header line read
  uint64_t ticks_per_whole_ = 512;  // kTicksPerUnit ticks to the unit
  uint64_t measure_ticks_ = 512;
  bool ended_ = false;      // the tune's |] is read
  bool any_notes_ = false;  // a note or rest is read
  bool line_start_ = true;  // nothing of the current line is read yet
};

}  // namespace voicetune
