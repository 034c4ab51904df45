// symtune's reader and tune line writer. The first four lines of the input are the command-line
// values inst, key, tempo and unit; the rest is the symbol-string file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/decimal.h"
#include "common/tune_header.h"
#include "symtune/symtune.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  std::string_view data(reinterpret_cast<const char*>(bytes), size);
  std::string_view inst = fuzzing::TakeLine(data);
  std::string_view key = fuzzing::TakeLine(data);
  std::string_view tempo = fuzzing::TakeLine(data);
  std::string_view unit = fuzzing::TakeLine(data);
  if (TuneTooLong(data)) return 0;

  symtune::Settings settings{common::LenientInt(inst), std::string(key), common::LenientInt(tempo),
                             std::string(unit)};
  common::Input in(data);
  std::string tune, complaints;
  int status;
  {
    common::Output out(&tune);
    status = symtune::Convert(in, "fuzz.str", settings, out, [&](std::string_view complaint) {
      complaints.append(complaint).push_back('\n');
    });
    out.Flush();
  }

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
    common::WriteHeader({file.title, file.composer, file.transcription, settings.key,
                         settings.tempo, settings.unit, settings.inst},
                        out);
    out.Flush();
  }
  FUZZ_CHECK(tune.compare(0, header.size(), header) == 0);

  // ... and then holds exactly one tune line per string line, made of note names and digits.
  size_t pieces = 0;
  std::string piece;
  while (again.ReadLinePiece(piece, symtune::kPieceChars)) ++pieces;
  std::string_view body = std::string_view(tune).substr(header.size());
  FUZZ_CHECK(static_cast<size_t>(std::count(body.begin(), body.end(), '\n')) == pieces);
  FUZZ_CHECK(body.empty() || body.back() == '\n');
  // An empty line would end the tune there: none is written.
  FUZZ_CHECK(body.find("\n\n") == std::string_view::npos && !body.starts_with('\n'));
  return 0;
}
