#include "voicetune/barred_tune.h"

#include <cstring>

#include "common/char_class.h"

namespace voicetune {

namespace {

// Lengths are counted in 1/kTicksPerUnit of the unit: the shortest length a tune writer writes
// is 1/2 of its unit, the shortest ABC takes 1/64 of one.
constexpr uint64_t kTicksPerUnit = 64;

// Why a tune that is not ours is refused, after what was found.
constexpr std::string_view kNotBarred =
    ": is it a tune that symtune or gridtune wrote with --bars?";

bool IsNoteLetter(int c) {
  return (c >= 'A' && c <= 'G') || (c >= 'a' && c <= 'g');
}

bool IsDigit(int c) {
  return c >= '0' && c <= '9';
}

// A character as a refusal shows it: itself, or its code when it does not print.
std::string Shown(int c) {
  if (c >= 0x21 && c < 0x7f) return std::string(1, static_cast<char>(c));
  return "the byte " + std::to_string(c);
}

// 1/D with D a power of two from 1 to 64; empty otherwise.
std::optional<uint32_t> UnitDenominator(std::string_view unit) {
  if (!unit.starts_with("1/")) return std::nullopt;
  std::optional<uint64_t> denominator = common::ParseUnsigned(unit.substr(2));
  if (!denominator || *denominator == 0 || *denominator > 64 ||
      (*denominator & (*denominator - 1)) != 0) {
    return std::nullopt;
  }
  return static_cast<uint32_t>(*denominator);
}

// A whole number from low to high, digits alone.
std::optional<uint64_t> NumberIn(std::string_view text, uint64_t low, uint64_t high) {
  std::optional<uint64_t> number = common::ParseUnsigned(text);
  if (!number || *number < low || *number > high) return std::nullopt;
  return number;
}

}  // namespace

BarredTuneReader::BarredTuneReader(common::Input& in, std::string file_name)
    : in_(in), file_name_(std::move(file_name)) {}

common::Refusal BarredTuneReader::Refuse(const std::string& why) const {
  return common::Refusal::Because(file_name_ + ":" + std::to_string(line_) + ": " + why);
}

common::Refusal BarredTuneReader::HeadLine(std::string_view field, std::string& text,
                                           bool as_read) {
  ++line_;
  const bool read = in_.ReadLinePiece(line_text_, kMostHeaderChars);
  // A failed read explains whatever is then found missing.
  if (in_.ReadError() != 0) {
    return common::Refusal::Because(file_name_ + ": " + std::strerror(in_.ReadError()));
  }
  if (!read) {
    return Refuse("the file ends before its " + std::string(field.substr(0, 2)) + " line" +
                  std::string(kNotBarred));
  }
  if (line_text_.back() != '\n') {
    if (line_text_.size() == kMostHeaderChars) {
      return Refuse("a header line of more than " + std::to_string(kMostHeaderChars) +
                    " characters");
    }
    return Refuse("the file ends inside its header" + std::string(kNotBarred));
  }
  if (!std::string_view(line_text_).starts_with(field)) {
    return Refuse("no " + std::string(field.substr(0, field.find(' '))) + " line where a tune " +
                  "writer writes it" + std::string(kNotBarred));
  }
  text.assign(line_text_, field.size(), line_text_.size() - field.size() - 1);
  if (as_read) return {};
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      return Refuse("a control character in the header" + std::string(kNotBarred));
    }
  }
  return {};
}

common::Refusal BarredTuneReader::ReadHead(TuneHead& head) {
  std::string text;
  if (common::Refusal why = HeadLine("X: ", text)) return why;
  std::optional<uint64_t> index = NumberIn(text, 1, INT32_MAX);
  if (!index) return Refuse("the X: line holds no tune number" + std::string(kNotBarred));
  head.index = *index;
  if (common::Refusal why = HeadLine("T: ", head.title, true)) return why;
  // symtune writes C: and Z: both, gridtune neither.
  if (in_.Peek() == 'C') {
    if (common::Refusal why = HeadLine("C: ", head.composer.emplace(), true)) return why;
    if (common::Refusal why = HeadLine("Z: ", head.transcription.emplace(), true)) return why;
  }
  if (common::Refusal why = HeadLine("M: ", text)) return why;
  std::optional<common::Meter> meter = common::ParseMeter(text);
  if (!meter) return Refuse("the meter " + text + " is none that --meter takes");
  head.meter = *meter;
  if (common::Refusal why = HeadLine("K: ", head.key)) return why;
  std::optional<common::KeySignature> signature = common::ReadKeySignature(head.key);
  if (!signature) return Refuse("the key " + head.key + " is none that --bars takes");
  head.signature = *signature;
  if (common::Refusal why = HeadLine("Q: ", head.tempo)) return why;
  if (!head.tempo.starts_with("1/4=") || !NumberIn(head.tempo.substr(4), 1, INT32_MAX)) {
    return Refuse("the tempo " + head.tempo + " is not written as a tune writer writes it");
  }
  // Without an L: line the unit is ABC's own: an eighth, or a sixteenth in meters below 3/4.
  head.unit_denominator = 4 * head.meter.beats < 3 * head.meter.beat_value ? 16 : 8;
  if (in_.Peek() == 'L') {
    if (common::Refusal why = HeadLine("L: ", head.unit.emplace())) return why;
    std::optional<uint32_t> denominator = UnitDenominator(*head.unit);
    if (!denominator) return Refuse("the unit " + *head.unit + " is none that --bars takes");
    head.unit_denominator = *denominator;
  }
  if (common::Refusal why = HeadLine("%%MIDI program ", text)) return why;
  std::optional<uint64_t> inst = NumberIn(text, 0, 127);
  if (!inst) return Refuse("the instrument " + text + " is no MIDI program number");
  head.inst = static_cast<int32_t>(*inst);

  ++line_;  // the first line of the measures
  ticks_per_whole_ = kTicksPerUnit * head.unit_denominator;
  measure_ticks_ = ticks_per_whole_ * head.meter.beats / head.meter.beat_value;
  return {};
}

common::Refusal BarredTuneReader::NextMeasure(Measure& measure, bool& ended) {
  measure.text.clear();
  measure.line_ends = false;
  measure.last = false;
  ended = ended_;
  if (ended_) return {};
  uint64_t ticks = 0;
  for (;;) {
    const int c = in_.Get();
    if (c == common::Input::kEnd) {
      if (in_.ReadError() != 0) {
        return common::Refusal::Because(file_name_ + ": " + std::strerror(in_.ReadError()));
      }
      // A tune without notes is its header alone.
      if (!any_notes_ && measure.text.empty()) {
        ended = ended_ = true;
        return {};
      }
      // Named at its last line, not the one after its line end.
      if (line_start_) --line_;
      return Refuse("the tune ends without |]" + std::string(kNotBarred));
    }
    if (c == '\n') {
      // An empty line would end the tune for every ABC client.
      if (line_start_) return Refuse("an empty line inside the tune" + std::string(kNotBarred));
      measure.line_ends = line_start_ = true;
      ++line_;
      continue;
    }
    line_start_ = false;
    if (c != '|') {
      if (common::Refusal why = ReadNote(c, measure.text, ticks)) return why;
      if (ticks > measure_ticks_) {
        return Refuse("a measure longer than the meter's, with no bar line where it ends" +
                      std::string(kNotBarred));
      }
      continue;
    }
    if (ticks < measure_ticks_) {
      return Refuse("a measure shorter than the meter's" + std::string(kNotBarred));
    }
    if (in_.Peek() == ']') {
      in_.Get();
      measure.last = measure.line_ends = true;
      ended_ = true;
      return ReadTuneEnd();
    }
    if (in_.Peek() == '\n') {
      in_.Get();
      measure.line_ends = line_start_ = true;
      ++line_;
    }
    return {};
  }
}

common::Refusal BarredTuneReader::ReadNote(int first, std::string& text, uint64_t& ticks) {
  const size_t start = text.size();
  int c = first;
  const bool rest = c == 'z' || c == 'x';
  if (!rest) {
    if (c == '^' || c == '_' || c == '=') {
      text += static_cast<char>(c);
      if (c != '=' && in_.Peek() == c) text += static_cast<char>(in_.Get());
      c = in_.Get();
    }
    if (!IsNoteLetter(c)) {
      return Refuse(Shown(c) + " is no note, rest or bar line" + std::string(kNotBarred));
    }
  }
  text += static_cast<char>(c);
  while (!rest && (in_.Peek() == ',' || in_.Peek() == '\'')) {
    if (text.size() - start == kMostNoteChars) return TooLong();
    text += static_cast<char>(in_.Get());
  }
  const uint64_t length = ReadLength(text);
  if (length == 0 || !common::IsNoteValue(length, ticks_per_whole_)) {
    return Refuse("the note " + text.substr(start) + " has a length that a tune writer does not " +
                  "write" + std::string(kNotBarred));
  }
  if (!rest && in_.Peek() == '-') text += static_cast<char>(in_.Get());
  if (text.size() - start > kMostNoteChars) return TooLong();
  any_notes_ = true;
  ticks += length;
  return {};
}

common::Refusal BarredTuneReader::TooLong() const {
  return Refuse("a note of more than " + std::to_string(kMostNoteChars) + " characters" +
                std::string(kNotBarred));
}

uint64_t BarredTuneReader::ReadLength(std::string& text) {
  // N, N/D, /D or / of the unit; six digits a side at most, as a tune writer writes none longer.
  auto digits = [&](uint64_t& value) {
    size_t count = 0;
    for (value = 0; IsDigit(in_.Peek()) && count < 6; ++count) {
      const int digit = in_.Get();
      text += static_cast<char>(digit);
      value = value * 10 + static_cast<uint64_t>(digit - '0');
    }
    return count > 0 && !IsDigit(in_.Peek());
  };
  uint64_t numerator = 1;
  uint64_t denominator = 1;
  if (IsDigit(in_.Peek()) && !digits(numerator)) return 0;
  if (in_.Peek() == '/') {
    text += static_cast<char>(in_.Get());
    denominator = 2;
    if (IsDigit(in_.Peek()) && !digits(denominator)) return 0;
  }
  const uint64_t scaled = numerator * kTicksPerUnit;
  if (denominator == 0 || scaled % denominator != 0) return 0;
  return scaled / denominator;
}

common::Refusal BarredTuneReader::ReadTuneEnd() {
  // The line end after |], and the blank line after a tune with --index or --title.
  int c = in_.Get();
  if (c == '\n') {
    ++line_;
    c = in_.Get();
  }
  if (c == '\n') {
    ++line_;
    c = in_.Get();
  }
  if (c == common::Input::kEnd) {
    if (in_.ReadError() == 0) return {};
    return common::Refusal::Because(file_name_ + ": " + std::strerror(in_.ReadError()));
  }
  if (c == 'X' && in_.Peek() == ':') {
    return Refuse(
        "a second tune: the file is a tunebook, and each voice must be a file of its own");
  }
  return Refuse("text after the tune's end (|])" + std::string(kNotBarred));
}

}  // namespace voicetune
