// Tune lines with bar lines (--bars): notes and rests counted into measures, tied across bar lines,
// written in lengths that every ABC tool takes, with accidentals that hold to their bar line.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/options.h"
#include "common/output.h"
#include "common/refusal.h"

namespace common {

// Lengths are counted in ticks, each a fixed note value 1/ticks_per_whole of a whole note.
struct BarLayout {
  uint64_t ticks_per_whole = 16;
  uint64_t ticks_per_unit = 2;        // the unit note length (L:) in ticks
  uint64_t measure_ticks = 16;        // the meter's measure
  uint64_t bars_per_line = 0;         // a line break after so many measures; 0: at line ends
  bool line_on_bar = false;           // every tune line starts a measure (--line-on-bar)
  std::array<int8_t, 7> key_alter{};  // C D E F G A B: -1 flat, 0 natural, +1 sharp in the key
  std::array<bool, 7> key_spelled{};  // letters always written with the key's accidental
};

// The layout of --bars for a meter, a key and a unit of 1/unit_denominator of a whole note, with
// ticks_per_unit ticks to the unit; refused, with why, when ReadKeySignature cannot read the
// key, or the measure is not a whole number of ticks.
Refusal LayOutBars(const Meter& meter, std::string_view key, uint64_t unit_denominator,
                   uint64_t ticks_per_unit, uint64_t bars_per_line, BarLayout& layout);

// The settings after a key's signature that change how its staff is drawn or sounded, not
// which notes it alters.
enum class KeySetting { kClef, kOctave, kTranspose, kMiddle, kCount };

// A key as a K: line holds it.
struct KeySignature {
  std::array<int8_t, 7> alter{};  // C D E F G A B: -1 flat, 0 natural, +1 sharp in the key
  // The letters whose plain names ABC clients sound differently in this key: abcjs reads a key
  // after exp as the tonic's signature and the accidentals given, and gives HP no sharps.
  std::array<bool, 7> spelled{};
  std::bitset<static_cast<size_t>(KeySetting::kCount)> settings;  // the settings it gives
  std::string settings_text;  // those settings as written, each after a blank: " clef=bass"
};

// A key such as G, F#m, Bb dorian, "D minor", none, or the bagpipe keys HP and Hp (F and C
// sharp, as the pipes sound), each followed by any of: accidentals that change the signature
// (^f, _b, =c; after exp, the signature is only the accidentals given), clef names (treble, bass,
// alto, tenor, with a line number and +8 or -8), and clef= (a clef name, perc or none), octave=
// and transpose= (whole numbers) and middle= (a pitch); empty for any other text.
std::optional<KeySignature> ReadKeySignature(std::string_view key);

// Whether ticks / ticks_per_whole of a whole note (ticks > 0, ticks_per_whole a power of two) is
// a note value that every ABC tool takes: a note of 1/64 to a breve with up to three dots, or a
// longa with up to one; the shortest part of a dotted note is no shorter than 1/64.
bool IsNoteValue(uint64_t ticks, uint64_t ticks_per_whole);

// A note name that can be barred: a single note (accidental, letter, octave marks) or a rest.
struct BarredName {
  bool rest = false;
  std::string_view accidental;  // "", "^", "^^", "_", "__" or "="
  char letter = 0;              // A to G, a to g, or the rest's z or x
  std::string_view octave;      // the marks , and ' after the letter
};

// name taken apart; empty when it is not a single note or rest (a chord, a name with a length).
std::optional<BarredName> ParseBarredName(std::string_view name);

// The ticks of a length written after a name in ABC at the layout's unit (2, /, 3/2 ...): at
// least one, or empty.
std::optional<uint64_t> LengthTicks(std::string_view length, const BarLayout& layout);

// The fewest pieces of note values, the longest first, that every length up to a layout's
// measure is written in, and their lengths as ABC writes them.
class NotePieces {
 public:
  explicit NotePieces(const BarLayout& layout);

  // The lengths of the pieces of a length of ticks, 1 to the measure's.
  std::vector<uint64_t> Pieces(uint64_t ticks) const;
  // A length of ticks as ABC writes it after a name, in units: 2, 1/2, 3/2 ...
  std::string LengthText(uint64_t ticks) const;

 private:
  uint64_t ticks_per_unit_;
  std::vector<uint64_t> longest_piece_;  // for each length up to a measure, its first piece
};

// Writes notes and rests into measures: a bar line after every measure, counted from the start
// of the tune across tune lines; a note that crosses one is written as tied pieces, a rest as
// rests; every length as the fewest pieces of note values that ABC tools take. An accidental
// holds to its bar line, and a plain name that an accidental before it in the bar would alter
// gets the key's own accidental, so that every name sounds as it reads.
class BarWriter {
 public:
  BarWriter(Output& out, const BarLayout& layout);

  // A note or rest of ticks > 0.
  void Note(const BarredName& name, uint64_t ticks);
  // A tune line of the input ends: with line_on_bar, its last measure is completed with a rest;
  // a line break, unless measures set them.
  void EndLine();
  // The tune ends: the last measure is completed with a rest, and the tune closed with |].
  void End();

  // The lengths of the pieces that a length of ticks (1 to measure_ticks) is written in.
  std::vector<uint64_t> Pieces(uint64_t ticks) const { return pieces_.Pieces(ticks); }

 private:
  void Piece(const BarredName& name, uint64_t ticks, bool tied);
  // A rest to the end of the measure, when one has begun.
  void CompleteMeasure();
  void BarLine();
  // Writes what waits (a bar line, a line break), then text.
  void Emit(std::string_view text);

  Output& out_;
  BarLayout layout_;
  NotePieces pieces_;
  uint64_t at_ = 0;                // ticks into the current measure
  uint64_t bars_ = 0;              // measures completed
  std::array<bool, 7> altered_{};  // letters given another accidental in this measure
  std::string waiting_;            // bar line and line break not yet written
  bool line_has_notes_ = false;    // the current line of output holds a note or rest
  bool any_notes_ = false;
};

}  // namespace common
