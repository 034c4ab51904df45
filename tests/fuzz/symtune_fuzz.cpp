// symtune's reader and tune line writer. The first four lines of the input are the command-line
// values inst, key, tempo and unit; the rest is the symbol-string file.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "common/decimal.h"
#include "common/tune_header.h"
#include "symtune/symtune.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/tune_fuzz.h"

namespace {

// Each turned off in turn, beside the run with all on.
bool symtune::Tuning::*const kMechanisms[] = {
    &symtune::Tuning::fixed_copies, &symtune::Tuning::copy_repeats, &symtune::Tuning::stretches,
    &symtune::Tuning::looked_up_classes};

constexpr int64_t kMaxOutput = int64_t{1} << 16;

// Inputs whose tune would be huge (a repeat count in the millions) teach the fuzzer nothing.
bool TuneTooLong(std::string_view file_text) {
  common::Input in(file_text);
  symtune::SymbolFile file;
  if (symtune::ReadSymbolFile(in, file)) return false;
  size_t longest_note = 0;
  for (size_t i = 0; i < file.notes.size(); ++i) {
    longest_note = std::max(longest_note, file.notes.Length(i));
  }
  int64_t total = 0;
  std::string piece;
  while (in.ReadLinePiece(piece, symtune::kPieceChars)) {
    symtune::StringLine line = symtune::ParseStringLine(piece);
    if (line.repeats > 0) {
      total += int64_t{line.repeats} * static_cast<int64_t>(line.pitch.size() * (longest_note + 2));
    }
    if (total > kMaxOutput) return true;
  }
  return false;
}

// A string line, parsed and played by the rules one step at a time, and what is said of it.
struct PlainLine {
  std::string tune;
  bool cut_short = false;  // punctuation cut its words short, and its count is not alone
  bool no_length = false;  // a note played takes the rhythm character 0
};

bool IsCountAlone(std::string_view text) {
  size_t pos = text.find_first_not_of(" \t\n\v\f\r");
  if (pos == std::string_view::npos) return false;
  if (text[pos] == '+' || text[pos] == '-') ++pos;
  const size_t digits = pos;
  while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) ++pos;
  return pos > digits && text.find_first_not_of(" \t\n\v\f\r", pos) == std::string_view::npos;
}

PlainLine PlayPlainLine(std::string_view piece, const common::TokenStore& notes) {
  const std::string_view line = piece.substr(0, piece.find('\0'));
  size_t pos = 0;
  bool cutting = false;  // a word ended at a character other than a blank or a line end
  auto ends_word = [&](size_t at) {
    const char c = at < piece.size() ? piece[at] : ' ';
    cutting = cutting || (c != ' ' && c != '\t' && c != '\r' && c != '\n');
  };
  auto word = [&] {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    size_t start = pos;
    while (pos < line.size() && std::isalnum(static_cast<unsigned char>(line[pos]))) ++pos;
    std::string_view taken = line.substr(start, pos - start);
    ends_word(pos);
    if (pos < line.size()) ++pos;
    return taken;
  };
  std::string_view pitch = word();
  std::string_view rhythm = word();
  // The count's text: the rest of the line, up to a zero byte, which ends it too.
  const std::string_view count = piece.substr(std::min(pos, line.size()));
  const size_t first = count.find_first_not_of(" \t\n\v\f\r");
  if (first != std::string_view::npos && count[first] != '+' && count[first] != '-' &&
      !std::isalnum(static_cast<unsigned char>(count[first]))) {
    cutting = true;
  }
  int32_t repeats = common::LenientInt(line.substr(pos));
  PlainLine plain;
  plain.cut_short = cutting && !IsCountAlone(count);
  if (pitch.empty() || repeats <= 0) {
    plain.tune = "%\n";
    return plain;
  }
  for (int32_t repeat = 0; repeat < repeats; ++repeat) {
    for (size_t i = 0; i < pitch.size(); ++i) {
      plain.tune += notes.Text(static_cast<size_t>(symtune::SymbolValue(pitch[i])) % notes.size());
      if (rhythm.empty()) continue;
      const char beat = rhythm[i % rhythm.size()];
      plain.no_length = plain.no_length || beat == '0';
      plain.tune += std::to_string(symtune::SymbolValue(beat));
    }
  }
  plain.tune += "\n";
  return plain;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  std::string_view data(reinterpret_cast<const char*>(bytes), size);
  std::string_view inst = fuzzing::TakeLine(data);
  std::string_view key = fuzzing::TakeLine(data);
  std::string_view tempo = fuzzing::TakeLine(data);
  std::string_view unit = fuzzing::TakeLine(data);
  if (TuneTooLong(data)) return 0;

  symtune::Settings settings{
      common::LenientInt(inst), std::string(key), common::LenientInt(tempo), std::string(unit), {}};
  fuzzing::Conversion conversion =
      fuzzing::ConvertTune(symtune::Convert, data, "fuzz.str", settings, kMechanisms);
  const int status = conversion.status;
  const std::string& tune = conversion.tune;
  const std::string& complaints = conversion.complaints;

  if (status != 0) {
    // A refused file writes nothing and says why in one line naming the file.
    FUZZ_CHECK(status == 1);
    FUZZ_CHECK(tune.empty());
    FUZZ_CHECK(complaints.rfind("fuzz.str: ", 0) == 0);
    FUZZ_CHECK(complaints.find('\n') == complaints.size() - 1);
    return 0;
  }

  // The tune opens with the header block of the file's title lines and the settings ...
  common::Input again(data);
  symtune::SymbolFile file;
  FUZZ_CHECK(!symtune::ReadSymbolFile(again, file));
  std::string header;
  {
    common::Output out(&header);
    common::WriteHeader({file.title,
                         file.composer,
                         file.transcription,
                         settings.key,
                         settings.tempo,
                         settings.unit,
                         settings.inst,
                         1,
                         {}},
                        out);
    out.Flush();
  }
  FUZZ_CHECK(tune.compare(0, header.size(), header) == 0);

  // ... and then holds exactly one tune line per string line, as the rules play it; the
  // writer's bookkeeping holds after every line.
  // What is said: a title line with %, and of each line, once, that it was read in pieces, that
  // its words were cut short, that it plays notes of no length.
  size_t said = 0;
  for (const std::string* title : {&file.title, &file.composer, &file.transcription}) {
    said += title->find('%') != std::string::npos;
  }
  std::string plain, written;
  {
    common::Output out(&written);
    {
      symtune::PitchTable pitches(file.notes.size());
      common::TuneLineWriter writer(file.notes, symtune::PitchTable::kMostPicked, out);
      std::string piece;
      bool cut = false;
      std::set<std::pair<int64_t, int>> kinds_said;
      for (int64_t number = again.LinesRead() + 1;
           again.ReadLinePiece(piece, symtune::kPieceChars);) {
        const bool was_cut = cut;
        cut = piece.size() == symtune::kPieceChars && piece.back() != '\n';
        const PlainLine line = PlayPlainLine(piece, file.notes);
        if (cut || was_cut) kinds_said.insert({number, 0});
        if (line.cut_short) kinds_said.insert({number, 1});
        if (line.no_length) kinds_said.insert({number, 2});
        plain += line.tune;
        symtune::WriteTuneLine(symtune::ParseStringLine(piece), pitches, writer);
        FUZZ_CHECK(writer.OK());
        if (!cut) number = again.LinesRead() + 1;
      }
      said += kinds_said.size();
    }
    out.Flush();
  }
  FUZZ_CHECK(static_cast<size_t>(std::count(complaints.begin(), complaints.end(), '\n')) == said);
  std::string_view body = std::string_view(tune).substr(header.size());
  FUZZ_CHECK(body == plain);
  FUZZ_CHECK(written == plain);
  // An empty line would end the tune there: none is written.
  FUZZ_CHECK(body.find("\n\n") == std::string_view::npos && !body.starts_with('\n'));
  return 0;
}
