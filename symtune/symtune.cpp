#include "symtune/symtune.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "common/char_class.h"
#include "common/decimal.h"
#include "common/options.h"
#include "common/tune_header.h"

namespace symtune {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

constexpr bool IsAlnum(unsigned char c) {
  return common::IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// IsAlnum looked up: words are scanned without a branch per character class (bench/tunes,
// looked-up-classes).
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

bool IsAlnumLookedUp(unsigned char c) {
  return kAlnum[c];
}

// The word from pos on: the characters for which InWord holds.
template <bool (*InWord)(unsigned char)>
std::string_view TakeWord(std::string_view line, size_t& pos) {
  size_t start = pos;
  while (pos < line.size() && InWord(static_cast<unsigned char>(line[pos]))) ++pos;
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
  if (!writer.Stretches()) {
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

// A string line taken apart, with InWord telling the characters of its words.
template <bool (*InWord)(unsigned char)>
StringLine ParseWith(std::string_view line) {
  // A line is a text: it ends at its first zero byte, which no word and no count goes past.
  StringLine parsed;
  size_t pos = 0;
  SkipBlanks(line, pos);
  parsed.pitch = TakeWord<InWord>(line, pos);
  SkipSeparator(line, pos);
  SkipBlanks(line, pos);
  parsed.rhythm = TakeWord<InWord>(line, pos);
  SkipSeparator(line, pos);
  parsed.repeats = common::LenientInt(line.substr(pos));
  return parsed;
}

}  // namespace

PitchTable::PitchTable(size_t note_count) {
  for (int c = 0; c < 256; ++c) {
    note_of_[c] = static_cast<uint8_t>(
        static_cast<size_t>(SymbolValue(static_cast<unsigned char>(c))) % note_count);
  }
}

StringLine ParseStringLine(std::string_view line, const Tuning& tuning) {
  return tuning.looked_up_classes ? ParseWith<IsAlnumLookedUp>(line) : ParseWith<IsAlnum>(line);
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

namespace {

// With --bars: the layout at the settings' unit, which must be 1/1, 1/2, 1/4 ... 1/64.
common::Refusal LayOutBars(const Settings& settings, common::BarLayout& layout) {
  const std::string_view unit = settings.unit;
  std::optional<uint64_t> denominator;
  if (unit.starts_with("1/")) denominator = common::ParseUnsigned(unit.substr(2));
  if (!denominator || *denominator == 0 || *denominator > 64 ||
      (*denominator & (*denominator - 1)) != 0) {
    return common::Refusal::Because(
        "with --bars, the unit must be one of 1/1, 1/2, 1/4, 1/8, 1/16, 1/32, 1/64: " +
        settings.unit);
  }
  layout.line_on_bar = settings.options.line_on_bar;
  return common::LayOutBars(settings.options.meter.value_or(common::Meter{}), settings.key,
                            *denominator, 1, settings.options.bars_per_line.value_or(0), layout);
}

// The note names that pitch characters can pick, as barred names (empty where one is none),
// over the texts they view.
struct BarredTable {
  std::vector<std::string> texts;
  std::vector<std::optional<common::BarredName>> names;

  explicit BarredTable(const common::TokenStore& notes) {
    const size_t picked = std::min(notes.size(), PitchTable::kMostPicked);
    for (size_t i = 0; i < picked; ++i) texts.push_back(notes.Text(i));
    for (const std::string& text : texts) names.push_back(common::ParseBarredName(text));
  }
};

// Why a string line cannot be barred; empty when it can.
std::string WhyNotBarred(const StringLine& line, const PitchTable& pitches,
                         const BarredTable& table) {
  for (char c : line.pitch) {
    const size_t note = pitches.NoteOf(c);
    if (!table.names[note]) {
      return "with --bars, the note name " + table.texts[note] + " is not a single note or a rest";
    }
  }
  for (size_t i = 0; i < line.pitch.size() && i < line.rhythm.size(); ++i) {
    if (SymbolValue(static_cast<unsigned char>(line.rhythm[i])) == 0) {
      return "with --bars, the rhythm character 0 gives a note no length";
    }
  }
  return {};
}

// The notes of a string line through the bar writer: the same notes and lengths as a tune line.
void WriteBarredLine(const StringLine& line, const PitchTable& pitches, const BarredTable& table,
                     common::BarWriter& writer) {
  for (int32_t repeat = 0; repeat < line.repeats; ++repeat) {
    for (size_t i = 0; i < line.pitch.size(); ++i) {
      const uint64_t length =
          line.rhythm.empty()
              ? 1
              : static_cast<uint64_t>(
                    SymbolValue(static_cast<unsigned char>(line.rhythm[i % line.rhythm.size()])));
      writer.Note(*table.names[pitches.NoteOf(line.pitch[i])], length);
    }
  }
  writer.EndLine();
}

// The string lines of the file as barred tune lines; returns the exit status.
int WriteBarredLines(common::Input& in, std::string_view file_name, const SymbolFile& file,
                     const common::BarLayout& layout, common::Output& out,
                     const common::Complainer& complain, const Tuning& tuning) {
  PitchTable pitches(file.notes.size());
  BarredTable table(file.notes);
  common::BarWriter writer(out, layout);
  int status = 0;
  std::string_view piece;
  int64_t last_complaint = 0;  // one complaint a line, however many pieces it has
  for (int64_t line_number = in.LinesRead() + 1; in.ReadLinePiece(piece, kPieceChars);
       line_number = in.LinesRead() + 1) {
    const StringLine line = ParseStringLine(piece, tuning);
    if (std::string why = WhyNotBarred(line, pitches, table); !why.empty()) {
      if (line_number != last_complaint) {
        complain(std::string(file_name) + ":" + std::to_string(line_number) +
                 ": string line skipped: " + why);
      }
      last_complaint = line_number;
      status = 1;
      continue;
    }
    WriteBarredLine(line, pitches, table, writer);
  }
  writer.End();
  return status;
}

}  // namespace

common::Refusal CheckSettings(const Settings& settings) {
  if (common::Refusal refusal = common::CheckHeaderSettings(
          settings.inst, settings.tempo, settings.key, settings.unit, settings.options.title)) {
    return refusal;
  }
  common::BarLayout layout;
  if (settings.options.bars) return LayOutBars(settings, layout);
  return {};
}

int Convert(common::Input& in, std::string_view file_name, const Settings& settings,
            common::Output& out, const common::Complainer& complain, const Tuning& tuning) {
  const common::Options& options = settings.options;
  common::BarLayout layout;
  if (options.bars) {
    if (common::Refusal refusal = LayOutBars(settings, layout)) {
      complain(refusal.reason());
      return 1;
    }
  }
  SymbolFile file;
  std::string fault = ReadSymbolFile(in, file);
  // A failed read explains whatever the reader then found missing.
  if (in.ReadError() != 0) fault = std::strerror(in.ReadError());
  if (!fault.empty()) {
    complain(std::string(file_name) + ": " + fault);
    return 1;
  }
  common::WriteHeader(
      {options.title ? *options.title + "\n" : file.title, file.composer, file.transcription,
       settings.key, settings.tempo, settings.unit, settings.inst, options.index.value_or(1),
       options.meter.value_or(common::Meter{})},
      out);
  int status = 0;
  if (options.bars) {
    status = WriteBarredLines(in, file_name, file, layout, out, complain, tuning);
  } else {
    PitchTable pitches(file.notes.size());
    common::TuneLineWriter writer(file.notes, PitchTable::kMostPicked, out, tuning);
    std::string_view piece;
    while (in.ReadLinePiece(piece, kPieceChars)) {
      WriteTuneLine(ParseStringLine(piece, tuning), pitches, writer);
    }
  }
  if (in.ReadError() != 0) {
    complain(std::string(file_name) + ": " + std::strerror(in.ReadError()));
    return 1;
  }
  // A blank line ends the tune, so that tunes written one after another make a tunebook.
  if (options.index || options.title) out.Put('\n');
  return status;
}

int RunCommandLine(common::Arguments args, common::Output& out, const Tuning& tuning) {
  common::Options options;
  if (std::optional<int> status = common::TakeTuneOptions(args, 5, kUsage, out, options)) {
    return *status;
  }
  Settings settings{common::LenientInt(args[1]), args[2], common::LenientInt(args[3]), args[4],
                    options};
  if (std::optional<int> status = common::RefuseOrWarn(CheckSettings(settings), settings.tempo)) {
    return *status;
  }
  std::unique_ptr<common::Input> in = common::OpenTuneFile(args[0], out);
  if (!in) return 1;
  return Convert(*in, args[0], settings, out, common::Complain, tuning);
}

}  // namespace symtune
