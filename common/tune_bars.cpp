#include "common/tune_bars.h"

#include <algorithm>
#include <bit>
#include <numeric>

namespace common {

namespace {

// The letters C D E F G A B as indexes of a key's alterations.
std::optional<size_t> LetterIndex(char letter) {
  constexpr std::string_view kLetters = "CDEFGAB";
  size_t at = kLetters.find(static_cast<char>(letter & ~0x20));
  if (at == std::string_view::npos) return std::nullopt;
  return at;
}

// Reads an unsigned number of at most six digits from text at pos; empty when none is there.
std::optional<uint64_t> TakeNumber(std::string_view text, size_t& pos) {
  size_t start = pos;
  uint64_t value = 0;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < 6) {
    value = value * 10 + static_cast<uint64_t>(text[pos++] - '0');
  }
  if (pos == start) return std::nullopt;
  return value;
}

// The words of a text between blanks.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  while (true) {
    const size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) return words;
    text.remove_prefix(start);
    const size_t end = std::min(text.find_first_of(" \t"), text.size());
    words.push_back(text.substr(0, end));
    text.remove_prefix(end);
  }
}

// The fifths that a mode adds to its tonic's major key, for a mode word (m, or the first three
// letters of a mode's name, in any case); empty for any other word.
std::optional<int> ModeFifths(std::string_view word) {
  std::string mode;
  for (char c : word) {
    if ((c | 0x20) < 'a' || (c | 0x20) > 'z') return std::nullopt;
    mode += static_cast<char>(c | 0x20);
  }
  if (mode == "m") return -3;
  struct Mode {
    std::string_view name;
    int fifths;
  };
  constexpr Mode kModes[] = {{"maj", 0},  {"ion", 0},  {"min", -3}, {"aeo", -3}, {"mix", -1},
                             {"dor", -2}, {"phr", -4}, {"lyd", 1},  {"loc", -5}};
  for (const Mode& m : kModes) {
    if (mode.size() >= 3 && std::string_view(mode).substr(0, 3) == m.name) return m.fifths;
  }
  return std::nullopt;
}

// The signature of so many fifths above C (below, when negative), from -7 to 7.
std::array<int8_t, 7> SignatureOfFifths(int fifths) {
  constexpr size_t kSharps[7] = {3, 0, 4, 1, 5, 2, 6};  // F C G D A E B
  constexpr size_t kFlats[7] = {6, 2, 5, 1, 4, 0, 3};   // B E A D G C F
  std::array<int8_t, 7> alter{};
  for (int i = 0; i < std::abs(fifths); ++i) {
    alter[fifths > 0 ? kSharps[i] : kFlats[i]] = static_cast<int8_t>(fifths > 0 ? 1 : -1);
  }
  return alter;
}

// The signature of a tonic word (a letter, # or b, and a mode joined to it) and, when the word
// has no mode, of the mode word after it, which is then taken: words[next] on is what follows.
std::optional<std::array<int8_t, 7>> TonicSignature(const std::vector<std::string_view>& words,
                                                    size_t& next) {
  constexpr int kFifthsOf[7] = {0, 2, 4, -1, 1, 3, 5};  // C D E F G A B
  std::string_view tonic = words[0];
  next = 1;
  if (tonic[0] < 'A' || tonic[0] > 'G') return std::nullopt;
  int fifths = kFifthsOf[*LetterIndex(tonic[0])];
  tonic.remove_prefix(1);
  if (!tonic.empty() && (tonic[0] == '#' || tonic[0] == 'b')) {
    fifths += tonic[0] == '#' ? 7 : -7;
    tonic.remove_prefix(1);
  }
  std::optional<int> mode = tonic.empty() ? 0 : ModeFifths(tonic);
  if (!mode) return std::nullopt;
  if (tonic.empty() && words.size() > 1) {
    if (std::optional<int> word_mode = ModeFifths(words[1])) {
      mode = word_mode;
      next = 2;
    }
  }
  fifths += *mode;
  if (fifths < -7 || fifths > 7) return std::nullopt;
  return SignatureOfFifths(fifths);
}

// Whether a word names a clef: treble, bass, alto or tenor, with a line number 1 to 5 and +8 or
// -8 after it.
bool IsClefName(std::string_view word) {
  for (std::string_view clef : {"treble", "bass", "alto", "tenor"}) {
    if (!word.starts_with(clef)) continue;
    std::string_view rest = word.substr(clef.size());
    if (!rest.empty() && rest[0] >= '1' && rest[0] <= '5') rest.remove_prefix(1);
    return rest.empty() || rest == "+8" || rest == "-8";
  }
  return false;
}

// A whole number with an optional minus sign.
bool IsWholeNumber(std::string_view text) {
  if (text.starts_with('-')) text.remove_prefix(1);
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// A note's pitch: a letter and octave marks.
bool IsPitch(std::string_view text) {
  return !text.empty() && LetterIndex(text[0]) &&
         text.find_first_not_of(",'", 1) == std::string_view::npos;
}

// The setting that a word gives: a clef name, or name=value with a value that every client
// takes (a clef name, perc or none; a whole number; a pitch); empty for any other word.
std::optional<KeySetting> SettingOf(std::string_view word) {
  if (IsClefName(word)) return KeySetting::kClef;
  const size_t equals = word.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  const std::string_view name = word.substr(0, equals);
  const std::string_view value = word.substr(equals + 1);
  if (name == "clef" && (IsClefName(value) || value == "perc" || value == "none")) {
    return KeySetting::kClef;
  }
  if (name == "octave" && IsWholeNumber(value)) return KeySetting::kOctave;
  if (name == "transpose" && IsWholeNumber(value)) return KeySetting::kTranspose;
  if (name == "middle" && IsPitch(value)) return KeySetting::kMiddle;
  return std::nullopt;
}

}  // namespace

bool IsNoteValue(uint64_t ticks, uint64_t ticks_per_whole) {
  const int shift = std::countr_zero(ticks);
  const uint64_t odd = ticks >> shift;
  int dots = 0;
  while (dots <= 3 && odd != (uint64_t{2} << dots) - 1) ++dots;
  if (dots > 3) return false;
  // The shortest part is 2^smallest of a whole note, the head 2^(smallest + dots).
  const int smallest = shift - std::countr_zero(ticks_per_whole);
  const int head = smallest + dots;
  return smallest >= -6 && (head <= 1 || (head == 2 && dots <= 1));
}

std::optional<KeySignature> ReadKeySignature(std::string_view key) {
  const std::vector<std::string_view> words = Words(key);
  if (words.empty()) return std::nullopt;
  KeySignature signature;
  // The signature of the tonic and mode, which abcjs keeps even after exp.
  std::array<int8_t, 7> tonic_signature{};
  size_t next = 1;
  if (words[0] == "HP" || words[0] == "Hp") {
    signature.alter[0] = signature.alter[3] = 1;  // the pipes' C and F sharp
    // Hp shows them in its signature, HP none, and abcjs plays what the signature shows.
    if (words[0] == "Hp") tonic_signature = signature.alter;
  } else if (words[0] != "none") {
    std::optional<std::array<int8_t, 7>> alter = TonicSignature(words, next);
    if (!alter) return std::nullopt;
    signature.alter = tonic_signature = *alter;
  }
  // Accidentals after the tonic change its signature; after exp, they are the signature.
  std::array<std::optional<int8_t>, 7> given{};
  bool explicit_only = false;
  for (; next < words.size(); ++next) {
    const std::string_view word = words[next];
    if (word == "exp") {
      explicit_only = true;
    } else if (word.size() == 2 && (word[0] == '^' || word[0] == '_' || word[0] == '=') &&
               LetterIndex(word[1])) {
      given[*LetterIndex(word[1])] = static_cast<int8_t>(word[0] == '^'   ? 1
                                                         : word[0] == '_' ? -1
                                                                          : 0);
    } else if (std::optional<KeySetting> setting = SettingOf(word)) {
      signature.settings.set(static_cast<size_t>(*setting));
      (signature.settings_text += ' ') += word;
    } else {
      return std::nullopt;
    }
  }
  if (explicit_only) signature.alter.fill(0);
  for (size_t letter = 0; letter < 7; ++letter) {
    if (given[letter]) signature.alter[letter] = tonic_signature[letter] = *given[letter];
    signature.spelled[letter] = signature.alter[letter] != tonic_signature[letter];
  }
  return signature;
}

Refusal LayOutBars(const Meter& meter, std::string_view key, uint64_t unit_denominator,
                   uint64_t ticks_per_unit, uint64_t bars_per_line, BarLayout& layout) {
  std::optional<KeySignature> signature = ReadKeySignature(key);
  if (!signature) {
    return Refusal::Because(
        "with --bars, the key must be a tonic and a mode, such as G, F#m or Bb dorian, or HP, Hp "
        "or none, then accidentals (^f, _b, =c, exp), clef names or clef=, octave=, transpose=, "
        "middle=: " +
        std::string(key));
  }
  layout.key_alter = signature->alter;
  layout.key_spelled = signature->spelled;
  layout.ticks_per_unit = ticks_per_unit;
  layout.ticks_per_whole = unit_denominator * ticks_per_unit;
  layout.bars_per_line = bars_per_line;
  if (layout.ticks_per_whole * meter.beats % meter.beat_value != 0) {
    return Refusal::Because("with --bars, a measure of " + std::to_string(meter.beats) + "/" +
                            std::to_string(meter.beat_value) + " is not a whole number of 1/" +
                            std::to_string(layout.ticks_per_whole) + " notes");
  }
  layout.measure_ticks = layout.ticks_per_whole * meter.beats / meter.beat_value;
  return {};
}

std::optional<BarredName> ParseBarredName(std::string_view name) {
  BarredName parsed;
  if (name == "z" || name == "x") {
    parsed.rest = true;
    parsed.letter = name[0];
    return parsed;
  }
  size_t pos = 0;
  for (std::string_view accidental : {"^^", "__", "^", "_", "="}) {
    if (name.starts_with(accidental)) {
      parsed.accidental = accidental;
      pos = accidental.size();
      break;
    }
  }
  if (pos >= name.size() || !LetterIndex(name[pos])) return std::nullopt;
  parsed.letter = name[pos++];
  parsed.octave = name.substr(pos);
  if (parsed.octave.find_first_not_of(",'") != std::string_view::npos) return std::nullopt;
  return parsed;
}

std::optional<uint64_t> LengthTicks(std::string_view length, const BarLayout& layout) {
  size_t pos = 0;
  uint64_t numerator = TakeNumber(length, pos).value_or(1);
  uint64_t denominator = 1;
  if (pos < length.size() && length[pos] == '/') {
    ++pos;
    denominator = TakeNumber(length, pos).value_or(2);
  }
  if (pos != length.size() || denominator == 0) return std::nullopt;
  const uint64_t scaled = numerator * layout.ticks_per_unit;
  if (scaled == 0 || scaled % denominator != 0) return std::nullopt;
  return scaled / denominator;
}

NotePieces::NotePieces(const BarLayout& layout)
    : ticks_per_unit_(layout.ticks_per_unit), longest_piece_(layout.measure_ticks + 1, 0) {
  // The fewest pieces for every length up to a measure, the longer piece first where two ways
  // take as many: every length has a way, since one tick is a note value.
  std::vector<uint64_t> values;
  for (uint64_t ticks = layout.measure_ticks; ticks > 0; --ticks) {
    if (IsNoteValue(ticks, layout.ticks_per_whole)) values.push_back(ticks);
  }
  std::vector<uint64_t> fewest(layout.measure_ticks + 1, UINT64_MAX);
  fewest[0] = 0;
  for (uint64_t ticks = 1; ticks <= layout.measure_ticks; ++ticks) {
    for (uint64_t value : values) {
      if (value > ticks || fewest[ticks - value] == UINT64_MAX) continue;
      if (fewest[ticks - value] + 1 < fewest[ticks]) {
        fewest[ticks] = fewest[ticks - value] + 1;
        longest_piece_[ticks] = value;
      }
    }
  }
}

std::vector<uint64_t> NotePieces::Pieces(uint64_t ticks) const {
  std::vector<uint64_t> pieces;
  while (ticks > 0 && longest_piece_[ticks] > 0) {
    pieces.push_back(longest_piece_[ticks]);
    ticks -= longest_piece_[ticks];
  }
  return pieces;
}

std::string NotePieces::LengthText(uint64_t ticks) const {
  const uint64_t unit = ticks_per_unit_;
  if (ticks % unit == 0) return std::to_string(ticks / unit);
  const uint64_t common = std::gcd(ticks, unit);
  return std::to_string(ticks / common) + "/" + std::to_string(unit / common);
}

BarWriter::BarWriter(Output& out, const BarLayout& layout)
    : out_(out), layout_(layout), pieces_(layout) {}

void BarWriter::Note(const BarredName& name, uint64_t ticks) {
  while (ticks > 0) {
    const uint64_t segment = std::min(ticks, layout_.measure_ticks - at_);
    ticks -= segment;
    const std::vector<uint64_t> pieces = pieces_.Pieces(segment);
    for (size_t i = 0; i < pieces.size(); ++i) {
      const bool more = i + 1 < pieces.size() || ticks > 0;
      Piece(name, pieces[i], more && !name.rest);
    }
    if (at_ == layout_.measure_ticks) BarLine();
  }
}

void BarWriter::EndLine() {
  if (layout_.line_on_bar) CompleteMeasure();
  if (layout_.bars_per_line != 0 || !line_has_notes_) return;
  waiting_ += '\n';
  line_has_notes_ = false;
}

void BarWriter::End() {
  if (!any_notes_) return;
  // The rest that completes the measure goes on the line of its last note.
  if (at_ > 0 && !waiting_.empty() && waiting_.back() == '\n') waiting_.pop_back();
  CompleteMeasure();
  waiting_.clear();
  out_.Write("|]\n");
}

void BarWriter::CompleteMeasure() {
  if (at_ == 0) return;
  BarredName rest;
  rest.rest = true;
  rest.letter = 'z';
  Note(rest, layout_.measure_ticks - at_);
}

void BarWriter::Piece(const BarredName& name, uint64_t ticks, bool tied) {
  std::string text;
  if (!name.rest) {
    const size_t letter = *LetterIndex(name.letter);
    const int8_t in_key = layout_.key_alter[letter];
    if (!name.accidental.empty()) {
      text = name.accidental;
      const int8_t alter = name.accidental[0] == '=' ? 0
                           : name.accidental[0] == '^'
                               ? static_cast<int8_t>(name.accidental.size())
                               : static_cast<int8_t>(-static_cast<int>(name.accidental.size()));
      if (alter != in_key) altered_[letter] = true;
    } else if (altered_[letter] || layout_.key_spelled[letter]) {
      // An accidental before it in this measure, or a key that clients read differently: the
      // key's own is written.
      text.push_back(in_key > 0 ? '^' : in_key < 0 ? '_' : '=');
    }
  }
  text += name.letter;
  text += name.octave;
  text += pieces_.LengthText(ticks);
  if (tied) text += '-';
  Emit(text);
  at_ += ticks;
}

void BarWriter::BarLine() {
  at_ = 0;
  ++bars_;
  altered_.fill(false);
  waiting_.assign(1, '|');
  if (layout_.bars_per_line != 0 && bars_ % layout_.bars_per_line == 0) {
    waiting_ += '\n';
    line_has_notes_ = false;
  }
}

void BarWriter::Emit(std::string_view text) {
  out_.Write(waiting_);
  waiting_.clear();
  out_.Write(text);
  line_has_notes_ = true;
  any_notes_ = true;
}

}  // namespace common
