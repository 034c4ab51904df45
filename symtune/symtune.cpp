#include "symtune/symtune.h"

#include <cstring>

#include "common/decimal.h"
#include "common/tune_header.h"

namespace symtune {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

bool IsAlnum(unsigned char c) {
  return common::IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The length numbers 0 to 61 as text.
const std::string& LengthText(int value) {
  static const auto* texts = [] {
    auto* table = new std::vector<std::string>;
    for (int i = 0; i < 62; ++i) table->push_back(std::to_string(i));
    return table;
  }();
  return (*texts)[static_cast<size_t>(value)];
}

std::string_view TakeWord(std::string_view line, size_t& pos) {
  size_t start = pos;
  while (pos < line.size() && IsAlnum(line[pos])) ++pos;
  return line.substr(start, pos - start);
}

void SkipBlanks(std::string_view line, size_t& pos) {
  while (pos < line.size() && IsBlank(line[pos])) ++pos;
}

// The one character after a word is a separator, whatever it is.
void SkipSeparator(std::string_view line, size_t& pos) {
  if (pos < line.size()) ++pos;
}

}  // namespace

int SymbolValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - 48;
  if (c >= 'a' && c <= 'z') return c - 87;
  if (c >= 'A' && c <= 'Z') return c - 29;
  return 0;
}

StringLine ParseStringLine(std::string_view line) {
  // A line is a text: it ends at its first zero byte.
  line = line.substr(0, line.find('\0'));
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

void WriteTuneLine(const StringLine& line, const common::TokenStore& notes, common::Output& out) {
  // An empty line ends an ABC tune, and every note after it would be lost: a line without notes
  // is the comment line "%" instead.
  if (line.pitch.empty() || line.repeats <= 0 || notes.size() == 0) {
    out.Write("%\n");
    return;
  }
  for (int32_t repeat = 0; repeat < line.repeats; ++repeat) {
    for (size_t i = 0; i < line.pitch.size(); ++i) {
      notes.WriteTo(static_cast<size_t>(SymbolValue(line.pitch[i])) % notes.size(), out);
      // Without a rhythm word a note takes the tune's unit length.
      if (!line.rhythm.empty()) {
        out.Write(LengthText(SymbolValue(line.rhythm[i % line.rhythm.size()])));
      }
    }
  }
  out.Put('\n');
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
            common::Output& out, const Complainer& complain) {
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
  std::string piece;
  while (in.ReadLinePiece(piece, kPieceChars)) {
    WriteTuneLine(ParseStringLine(piece), file.notes, out);
  }
  if (in.ReadError() != 0) {
    complain(std::string(file_name) + ": " + std::strerror(in.ReadError()));
    return 1;
  }
  return 0;
}

}  // namespace symtune
