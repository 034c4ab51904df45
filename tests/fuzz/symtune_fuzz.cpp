// symtune's reader and tune line writer. The first four lines of the input are the command-line
// values inst, key, tempo and unit; the rest is the symbol-string file.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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
  if (!symtune::ReadSymbolFile(in, file).empty()) return false;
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

// The tune line of a string line, parsed and played by the rules one step at a time.
std::string PlainTuneLine(std::string_view line, const common::TokenStore& notes) {
  line = line.substr(0, line.find('\0'));
  size_t pos = 0;
  auto word = [&] {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    size_t start = pos;
    while (pos < line.size() && std::isalnum(static_cast<unsigned char>(line[pos]))) ++pos;
    std::string_view taken = line.substr(start, pos - start);
    if (pos < line.size()) ++pos;
    return taken;
  };
  std::string_view pitch = word();
  std::string_view rhythm = word();
  int32_t repeats = common::LenientInt(line.substr(pos));
  if (pitch.empty() || repeats <= 0) return "%\n";
  std::string tune;
  for (int32_t repeat = 0; repeat < repeats; ++repeat) {
    for (size_t i = 0; i < pitch.size(); ++i) {
      tune += notes.Text(static_cast<size_t>(symtune::SymbolValue(pitch[i])) % notes.size());
      if (rhythm.empty()) continue;
      tune += std::to_string(symtune::SymbolValue(rhythm[i % rhythm.size()]));
    }
  }
  return tune + "\n";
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
  FUZZ_CHECK(complaints.empty());

  // The tune opens with the header block of the file's title lines and the settings ...
  common::Input again(data);
  symtune::SymbolFile file;
  FUZZ_CHECK(symtune::ReadSymbolFile(again, file).empty());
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
  std::string plain, written;
  {
    common::Output out(&written);
    {
      symtune::PitchTable pitches(file.notes.size());
      common::TuneLineWriter writer(file.notes, symtune::PitchTable::kMostPicked, out);
      std::string piece;
      while (again.ReadLinePiece(piece, symtune::kPieceChars)) {
        plain += PlainTuneLine(piece, file.notes);
        symtune::WriteTuneLine(symtune::ParseStringLine(piece), pitches, writer);
        FUZZ_CHECK(writer.OK());
      }
    }
    out.Flush();
  }
  std::string_view body = std::string_view(tune).substr(header.size());
  FUZZ_CHECK(body == plain);
  FUZZ_CHECK(written == plain);
  // An empty line would end the tune there: none is written.
  FUZZ_CHECK(body.find("\n\n") == std::string_view::npos && !body.starts_with('\n'));
  return 0;
}
