#include "symtune/symtune.h"

#include <algorithm>
#include <array>
#include <cstdio>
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

// Whether c ends a word without being a blank or a line end: punctuation, a control character,
// a byte above ASCII, or the zero byte that ends the line's text. Looked up, as it is asked of
// every line.
constexpr std::array<bool, 256> kCutsWords = [] {
  std::array<bool, 256> cuts{};
  for (int c = 0; c < 256; ++c) {
    cuts[static_cast<size_t>(c)] =
        !IsAlnum(static_cast<unsigned char>(c)) && c != ' ' && c != '\t' && c != '\r' && c != '\n';
  }
  return cuts;
}();

bool CutsWords(char c) {
  return kCutsWords[static_cast<unsigned char>(c)];
}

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
  parsed.punctuated = pos < line.size() && CutsWords(line[pos]);
  SkipSeparator(line, pos);
  SkipBlanks(line, pos);
  parsed.rhythm = TakeWord<InWord>(line, pos);
  parsed.punctuated = parsed.punctuated || (pos < line.size() && CutsWords(line[pos]));
  SkipSeparator(line, pos);
  parsed.count_text = line.substr(pos);
  const common::DecimalScan count = common::ScanDecimal(parsed.count_text);
  parsed.repeats = count.value;
  // A count without digits may have been cut short too; the sign of one that has is no cut.
  parsed.punctuated = parsed.punctuated ||
                      (!count.has_digits && count.end < parsed.count_text.size() &&
                       parsed.count_text[count.end] != '+' && parsed.count_text[count.end] != '-' &&
                       CutsWords(parsed.count_text[count.end]));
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

common::Refusal ReadSymbolFile(common::Input& in, SymbolFile& file) {
  using common::Refusal;
  for (std::string* title_line : {&file.title, &file.composer, &file.transcription}) {
    if (!in.ReadLinePiece(*title_line, kPieceChars)) {
      return Refusal::Because("the file ends before its three title lines");
    }
  }
  std::optional<int32_t> count = in.ReadInt();
  if (!count) {
    return Refusal::Because("the note count after the title lines is missing or not a number");
  }
  if (*count < 1) {
    return Refusal::Because("the note count is " + std::to_string(*count) + ", below 1");
  }
  // The table grows with the names that are there, not with the count the file claims.
  while (file.notes.size() < static_cast<size_t>(*count)) {
    if (!in.ReadToken(file.notes)) {
      if (file.notes.full()) return Refusal::Because(std::string(common::kNoteTextTooLong));
      return Refusal::Because("the file holds " + std::to_string(file.notes.size()) +
                              " note names, fewer than its count " + std::to_string(*count));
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

// Whether a string line writes notes: a pitch word played at least once.
bool PlaysNotes(const StringLine& line) {
  return !line.pitch.empty() && line.repeats > 0;
}

// Whether a note of the line takes the rhythm character 0, a length of nothing.
bool PlaysNoLength(const StringLine& line) {
  if (!PlaysNotes(line)) return false;
  // Rhythm words are short: a loop, not a search.
  const size_t used = std::min(line.pitch.size(), line.rhythm.size());
  bool zero = false;
  for (size_t i = 0; i < used; ++i) zero = zero || line.rhythm[i] == '0';
  return zero;
}

// Why a string line cannot be barred; empty when it can.
std::string WhyNotBarred(const StringLine& line, const PitchTable& pitches,
                         const BarredTable& table) {
  if (!PlaysNotes(line)) return {};
  for (char c : line.pitch) {
    const size_t note = pitches.NoteOf(c);
    if (!table.names[note]) {
      return "with --bars, the note name " + table.texts[note] + " is not a single note or a rest";
    }
  }
  if (PlaysNoLength(line)) return "with --bars, the rhythm character 0 gives a note no length";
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

// Whether the count's text is a count and nothing but white space: optional white space, an
// optional sign, digits, white space to the end.
bool IsCountAlone(std::string_view text) {
  const common::DecimalScan scan = common::ScanDecimal(text);
  if (!scan.has_digits) return false;
  for (char c : text.substr(scan.end)) {
    if (!common::IsSpace(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Where a character that cuts words (CutsWords) cut the line short, so that what follows was
// lost or read as the rhythm or the count; npos when none did. A line whose words and count are
// separated by such characters (01,23;2) and end there was read as its writer meant.
size_t CutShortAt(std::string_view piece, const StringLine& line) {
  if (!line.punctuated) return std::string_view::npos;
  const char* const end = piece.data() + piece.size();
  const char* const after_pitch = line.pitch.data() + line.pitch.size();
  const char* const after_rhythm = line.rhythm.data() + line.rhythm.size();
  const char* count_at = line.count_text.data();
  while (count_at < end && common::IsSpace(static_cast<unsigned char>(*count_at))) ++count_at;
  const bool count_cut =
      count_at < end && *count_at != '+' && *count_at != '-' && CutsWords(*count_at);
  for (const char* at : {after_pitch, after_rhythm}) {
    if (at < end && CutsWords(*at)) {
      return IsCountAlone(line.count_text) ? std::string_view::npos
                                           : static_cast<size_t>(at - piece.data());
    }
  }
  if (!count_cut) return std::string_view::npos;
  return IsCountAlone(line.count_text) ? std::string_view::npos
                                       : static_cast<size_t>(count_at - piece.data());
}

// A character as a report shows it.
std::string Shown(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte > 0x20 && byte < 0x7f) return std::string("'") + c + "'";
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02x", byte);
  return std::string("the byte ") + hex;
}

// What is said about the lines of the file, each kind once a line, naming the file and line.
class Reports {
 public:
  Reports(std::string_view file_name, const common::Complainer& complain)
      : file_name_(file_name), complain_(complain) {}

  enum Kind { kInPieces, kCutShort, kNoLength, kSkipped, kKinds };

  void Say(Kind kind, int64_t line, const std::string& what) {
    if (last_[kind] == line) return;
    last_[kind] = line;
    if (kind == kSkipped) status_ = 1;
    complain_(std::string(file_name_) + ":" + std::to_string(line) + ": " + what);
  }
  int status() const { return status_; }

 private:
  std::string_view file_name_;
  const common::Complainer& complain_;
  std::array<int64_t, kKinds> last_{};
  int status_ = 0;
};

// A title-block line that holds %: ABC tools read the rest of its header line as a comment.
void SayPercentInTitles(const SymbolFile& file, Reports& reports) {
  int64_t line = 1;
  for (const std::string* title : {&file.title, &file.composer, &file.transcription}) {
    if (title->find('%') != std::string::npos) {
      reports.Say(Reports::kCutShort, line,
                  "the title line holds %, where ABC tools end the line: they show only what "
                  "comes before it");
    }
    if (!title->empty() && title->back() == '\n') ++line;
  }
}

// What a piece of the file says, before it is written.
// Said out of the line's way, as it is seldom said.
[[gnu::noinline]] void SayLost(std::string_view piece, int64_t number, bool in_pieces,
                               size_t cut_at, bool no_length, Reports& reports) {
  if (in_pieces) {
    reports.Say(Reports::kInPieces, number,
                "a line of more than " + std::to_string(kPieceChars) +
                    " characters is read in pieces, each a string line of its own");
  }
  if (cut_at != std::string_view::npos) {
    reports.Say(Reports::kCutShort, number,
                "the character " + Shown(piece[cut_at]) + " at column " +
                    std::to_string(cut_at + 1) +
                    " cuts the line's words short: what follows is lost or read as the rhythm "
                    "or the repeat count");
  }
  if (no_length) {
    reports.Say(Reports::kNoLength, number,
                "the rhythm character 0 gives notes of no length, which no ABC tool plays");
  }
}

// What a piece of the file loses as it is read, said before it is written: its line read in
// pieces, words cut short, and with no_lengths notes of no length (the bar writer skips those).
void SayWhatIsLost(std::string_view piece, const StringLine& line, int64_t number, bool in_pieces,
                   bool no_lengths, Reports& reports) {
  const size_t cut_at = CutShortAt(piece, line);
  const bool no_length = no_lengths && PlaysNoLength(line);
  if (in_pieces || cut_at != std::string_view::npos || no_length) {
    SayLost(piece, number, in_pieces, cut_at, no_length, reports);
  }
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

namespace {

// The string lines of the file as tune lines, through the plain writer or, with --bars, the bar
// writer; returns the exit status.
int WriteStringLines(common::Input& in, const SymbolFile& file, const Settings& settings,
                     const common::BarLayout& layout, common::Output& out, Reports& reports,
                     const Tuning& tuning) {
  const bool bars = settings.options.bars;
  PitchTable pitches(file.notes.size());
  std::optional<BarredTable> table;
  std::optional<common::BarWriter> bar_writer;
  std::optional<common::TuneLineWriter> writer;
  if (bars) {
    table.emplace(file.notes);
    bar_writer.emplace(out, layout);
  } else {
    writer.emplace(file.notes, PitchTable::kMostPicked, out, tuning);
  }
  std::string_view piece;
  bool in_pieces = false;  // the line read goes on from an earlier piece
  for (int64_t number = in.LinesRead() + 1; in.ReadLinePiece(piece, kPieceChars);) {
    const bool cut = piece.size() == kPieceChars && piece.back() != '\n';
    const StringLine line = ParseStringLine(piece, tuning);
    SayWhatIsLost(piece, line, number, cut || in_pieces, !bars, reports);
    if (!bars) {
      WriteTuneLine(line, pitches, *writer);
    } else if (std::string why = WhyNotBarred(line, pitches, *table); !why.empty()) {
      reports.Say(Reports::kSkipped, number, "string line skipped: " + why);
    } else {
      WriteBarredLine(line, pitches, *table, *bar_writer);
    }
    in_pieces = cut;
    if (!cut) number = in.LinesRead() + 1;
  }
  if (bar_writer) bar_writer->End();
  return reports.status();
}

}  // namespace

int Convert(common::Input& in, std::string_view file_name, const Settings& settings,
            common::Output& out, const common::Complainer& complain, const Tuning& tuning) {
  const common::Options& options = settings.options;
  common::BarLayout layout;
  SymbolFile file;
  Reports reports(file_name, complain);
  return common::ConvertTune(
      in, file_name, options, out, complain,
      {[&] { return options.bars ? LayOutBars(settings, layout) : common::Refusal(); },
       [&] { return ReadSymbolFile(in, file); },
       [&] {
         if (!options.title) SayPercentInTitles(file, reports);
         common::WriteHeader(
             {options.title ? common::AbcText(*options.title) + "\n" : file.title, file.composer,
              file.transcription, settings.key, settings.tempo, settings.unit, settings.inst,
              options.index.value_or(1), options.meter.value_or(common::Meter{})},
             out);
       },
       [&] { return WriteStringLines(in, file, settings, layout, out, reports, tuning); }});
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
