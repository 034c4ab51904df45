#include "symtune/symtune.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "common/char_class.h"
#include "common/decimal.h"
#include "common/tune_header.h"

namespace symtune {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

constexpr bool IsAlnum(unsigned char c) {
  return common::IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// IsAlnum looked up: words are scanned without a branch per character class.
constexpr std::array<bool, 256> kAlnum = [] {
  std::array<bool, 256> alnum{};
  for (int c = 0; c < 256; ++c)
    alnum[static_cast<size_t>(c)] = IsAlnum(static_cast<unsigned char>(c));
  return alnum;
}();

// The length number that a rhythm character gives, as text.
struct LengthText {
  char digits[common::TuneLineWriter::kFixedBytes] = {};
  uint8_t size = 0;
};

constexpr std::array<LengthText, 256> LengthTexts() {
  std::array<LengthText, 256> texts;
  for (int c = 0; c < 256; ++c) {
    int value = SymbolValue(static_cast<unsigned char>(c));
    LengthText& text = texts[static_cast<size_t>(c)];
    if (value >= 10) text.digits[text.size++] = static_cast<char>('0' + value / 10);
    text.digits[text.size++] = static_cast<char>('0' + value % 10);
  }
  return texts;
}

constexpr std::array<LengthText, 256> kLengthOf = LengthTexts();

std::string_view TakeWord(std::string_view line, size_t& pos) {
  size_t start = pos;
  while (pos < line.size() && kAlnum[static_cast<unsigned char>(line[pos])]) ++pos;
  return line.substr(start, pos - start);
}

void SkipBlanks(std::string_view line, size_t& pos) {
  while (pos < line.size() && IsBlank(line[pos])) ++pos;
}

// The one character after a word is a separator, whatever it is; but a zero byte ends the line.
void SkipSeparator(std::string_view line, size_t& pos) {
  if (pos < line.size() && line[pos] != '\0') ++pos;
}

// The most bytes a note takes: its name and a length number of two digits.
constexpr size_t kMostNoteBytes = common::TuneLineWriter::kFixedBytes + 2;

// The notes of the pitch characters from `from` to `to`, each with the length number of its
// rhythm character in beats, through notes: the writer, or a stretch of it.
template <typename Notes>
void WriteNotes(const StringLine& line, size_t from, size_t to, const PitchTable& pitches,
                Notes& notes) {
  // Held here, not read through line after every byte written.
  const std::string_view pitch = line.pitch;
  const std::string_view rhythm = line.rhythm;
  // Without a rhythm word a note takes the tune's unit length.
  if (rhythm.empty()) {
    for (size_t i = from; i < to; ++i) notes.Note(pitches.NoteOf(pitch[i]));
    return;
  }
  // The rhythm character of a note is the one at its place in the pitch word, cycled: stepped
  // along with the notes, not copied out first.
  size_t beat = from == 0 ? 0 : from % rhythm.size();
  for (size_t i = from; i < to; ++i) {
    notes.Note(pitches.NoteOf(pitch[i]));
    const LengthText& length = kLengthOf[static_cast<unsigned char>(rhythm[beat])];
    notes.Fixed(length.digits, length.size);
    beat = beat + 1 == rhythm.size() ? 0 : beat + 1;
  }
}

// The notes of one repetition of the pitch word.
void WriteRepetition(const StringLine& line, const PitchTable& pitches,
                     common::TuneLineWriter& writer) {
  if (!writer.AllSlotted()) {
    WriteNotes(line, 0, line.pitch.size(), pitches, writer);
    return;
  }
  constexpr size_t kPerStretch = common::TuneLineWriter::kMostStretch / kMostNoteBytes;
  for (size_t from = 0; from < line.pitch.size(); from += kPerStretch) {
    size_t to = std::min(line.pitch.size(), from + kPerStretch);
    common::TuneLineWriter::Stretch stretch(writer, (to - from) * kMostNoteBytes);
    WriteNotes(line, from, to, pitches, stretch);
  }
}

}  // namespace

PitchTable::PitchTable(size_t note_count) {
  for (int c = 0; c < 256; ++c) {
    note_of_[c] = static_cast<uint8_t>(
        static_cast<size_t>(SymbolValue(static_cast<unsigned char>(c))) % note_count);
  }
}

StringLine ParseStringLine(std::string_view line) {
  // A line is a text: it ends at its first zero byte, which no word and no count goes past.
  StringLine parsed;
  size_t pos = 0;
  SkipBlanks(line, pos);
  parsed.pitch = TakeWord(line, pos);
  SkipSeparator(line, pos);
  SkipBlanks(line, pos);
  parsed.rhythm = TakeWord(line, pos);
  SkipSeparator(line, pos);
  parsed.repeats = common::LenientInt(line.substr(pos));
  return parsed;
}

void WriteTuneLine(const StringLine& line, const PitchTable& pitches,
                   common::TuneLineWriter& writer) {
  // An empty line ends an ABC tune, and every note after it would be lost: a line without notes
  // is the comment line "%" instead.
  if (line.pitch.empty() || line.repeats <= 0) {
    writer.Write("%\n");
    return;
  }
  // All repetitions are alike.
  writer.Repeat(static_cast<uint64_t>(line.repeats), [&] {
    WriteRepetition(line, pitches, writer);
    return true;
  });
  writer.Put('\n');
}

std::string ReadSymbolFile(common::Input& in, SymbolFile& file) {
  for (std::string* title_line : {&file.title, &file.composer, &file.transcription}) {
    if (!in.ReadLinePiece(*title_line, kPieceChars)) {
      return "the file ends before its three title lines";
    }
  }
  std::optional<int32_t> count = in.ReadInt();
  if (!count) return "the note count after the title lines is missing or not a number";
  if (*count < 1) return "the note count is " + std::to_string(*count) + ", below 1";
  // The table grows with the names that are there, not with the count the file claims.
  while (file.notes.size() < static_cast<size_t>(*count)) {
    if (!in.ReadToken(file.notes)) {
      if (file.notes.full()) return std::string(common::kNoteTextTooLong);
      return "the file holds " + std::to_string(file.notes.size()) +
             " note names, fewer than its count " + std::to_string(*count);
    }
  }
  in.Get();
  return {};
}

int Convert(common::Input& in, std::string_view file_name, const Settings& settings,
            common::Output& out, const Complainer& complain, common::TuneLineSwitches switches) {
  SymbolFile file;
  std::string fault = ReadSymbolFile(in, file);
  // A failed read explains whatever the reader then found missing.
  if (in.ReadError() != 0) fault = std::strerror(in.ReadError());
  if (!fault.empty()) {
    complain(std::string(file_name) + ": " + fault);
    return 1;
  }
  common::WriteHeader({file.title, file.composer, file.transcription, settings.key, settings.tempo,
                       settings.unit, settings.inst},
                      out);
  PitchTable pitches(file.notes.size());
  common::TuneLineWriter writer(file.notes, PitchTable::kMostPicked, out, switches);
  std::string_view piece;
  while (in.ReadLinePiece(piece, kPieceChars)) {
    WriteTuneLine(ParseStringLine(piece), pitches, writer);
  }
  if (in.ReadError() != 0) {
    complain(std::string(file_name) + ": " + std::strerror(in.ReadError()));
    return 1;
  }
  return 0;
}

}  // namespace symtune
