#include "gridtune/gridtune.h"

#include <cstring>

#include "common/decimal.h"
#include "common/tune_header.h"

namespace gridtune {

namespace {

// A formatted read over one line: white space is skipped before each field.
class FieldReader {
 public:
  explicit FieldReader(std::string_view line) : line_(line) {}

  bool Int(int32_t& value) {
    SkipSpace();
    common::DecimalScan scan = common::ScanDecimal(line_.substr(pos_));
    if (!scan.has_digits) return false;
    value = scan.value;
    pos_ += scan.end;
    return true;
  }

  // The longest run of characters without white space, but at most width of them.
  bool Text(std::string& value, size_t width) {
    SkipSpace();
    size_t start = pos_;
    while (pos_ < line_.size() && pos_ - start < width &&
           !common::IsSpace(static_cast<unsigned char>(line_[pos_]))) {
      ++pos_;
    }
    if (pos_ == start) return false;
    value.assign(line_.substr(start, pos_ - start));
    return true;
  }

  // Whether the last text field was cut at its width: a character that is no white space follows.
  bool InsideToken() const {
    return pos_ < line_.size() && !common::IsSpace(static_cast<unsigned char>(line_[pos_]));
  }

 private:
  void SkipSpace() {
    while (pos_ < line_.size() && common::IsSpace(static_cast<unsigned char>(line_[pos_]))) ++pos_;
  }

  std::string_view line_;
  size_t pos_ = 0;
};

bool IsWhiteSpaceOnly(std::string_view line) {
  for (char c : line) {
    if (!common::IsSpace(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Brings any coordinate into 0 to count - 1.
int32_t Wrap(int32_t value, int32_t count) {
  int64_t rest = int64_t{value} % count;
  return static_cast<int32_t>(rest < 0 ? rest + count : rest);
}

void StepUp(int32_t& value, int32_t count) {
  if (++value == count) value = 0;
}

void StepDown(int32_t& value, int32_t count) {
  if (--value == -1) value = count - 1;
}

void Move(char letter, int32_t& column, int32_t& row, const Grid& grid) {
  switch (letter) {
    case 'r':
      StepUp(column, grid.columns);
      break;
    case 'l':
      StepDown(column, grid.columns);
      break;
    case 'u':
      StepUp(row, grid.rows);
      break;
    case 'd':
      StepDown(row, grid.rows);
      break;
    case 'v':
      StepUp(column, grid.columns);
      StepUp(row, grid.rows);
      break;
    case 'e':
      StepDown(column, grid.columns);
      StepDown(row, grid.rows);
      break;
    default:
      break;  // any other character is a step that does not move
  }
}

// Why a walk line of which ReadWalkLine read so much cannot be played.
std::string WhyUnplayable(int read) {
  if (read == kWalkTooLong) return "its walk has more than 64 steps";
  return std::to_string(read) +
         " of its six fields (column, row, walk, rhythm, repeats, rest) could be read";
}

}  // namespace

int ReadWalkLine(std::string_view line, WalkLine& fields) {
  // A line is a text: it ends at its first zero byte.
  FieldReader reader(line.substr(0, line.find('\0')));
  if (!reader.Int(fields.column)) return 0;
  if (!reader.Int(fields.row)) return 1;
  if (!reader.Text(fields.walk, 64)) return 2;
  if (reader.InsideToken()) return kWalkTooLong;
  if (!reader.Text(fields.rhythm, 64)) return 3;
  if (!reader.Int(fields.repeats)) return 4;
  if (!reader.Text(fields.rest, 32)) return 5;
  return 6;
}

std::string ReadGrid(common::Input& in, Grid& grid) {
  std::optional<int32_t> columns = in.ReadInt();
  std::optional<int32_t> rows = columns ? in.ReadInt() : std::nullopt;
  if (!columns || !rows) return "the lattice size is missing or not a number";
  if (*columns < 1 || *rows < 1) {
    return "the lattice size " + std::to_string(*columns) + " by " + std::to_string(*rows) +
           " is below 1";
  }
  grid.columns = *columns;
  grid.rows = *rows;
  // The grid grows with the names that are there, not with the size the file claims.
  uint64_t wanted = uint64_t(*columns) * uint64_t(*rows);
  while (grid.notes.size() < wanted) {
    if (!in.ReadToken(grid.notes)) {
      if (grid.notes.full()) return std::string(common::kNoteTextTooLong);
      return "the file holds " + std::to_string(grid.notes.size()) + " note names, fewer than " +
             std::to_string(*columns) + " x " + std::to_string(*rows);
    }
  }
  in.Get();
  return {};
}

void PlayWalk(const WalkLine& line, const Grid& grid, common::Output& out) {
  int32_t column = Wrap(line.column, grid.columns);
  int32_t row = Wrap(line.row, grid.rows);
  grid.WriteNote(column, row, out);
  out.Put(line.rhythm[0]);
  for (int32_t repeat = 0; repeat < line.repeats; ++repeat) {
    for (size_t p = 0; p < line.walk.size(); ++p) {
      Move(line.walk[p], column, row, grid);
      grid.WriteNote(column, row, out);
      out.Put(line.rhythm[(p + 1) % line.rhythm.size()]);
    }
  }
  out.Write(line.rest);
  out.Put('\n');
}

int Convert(common::Input& in, std::string_view file_name, const Settings& settings,
            common::Output& out, const Complainer& complain) {
  Grid grid;
  std::string fault = ReadGrid(in, grid);
  // A failed read explains whatever the reader then found missing.
  if (in.ReadError() != 0) fault = std::strerror(in.ReadError());
  if (!fault.empty()) {
    complain(std::string(file_name) + ": " + fault);
    return 1;
  }
  common::WriteHeader({"gridtune\n", {}, {}, settings.key, settings.tempo, {}, settings.inst}, out);
  int status = 0;
  std::string piece;
  WalkLine fields;
  int64_t last_complaint = 0;  // the line last complained about: one complaint per line
  for (int64_t line_number = in.LinesRead() + 1; in.ReadLinePiece(piece, kPieceChars);
       line_number = in.LinesRead() + 1) {
    if (IsWhiteSpaceOnly(piece)) continue;
    int read = ReadWalkLine(piece, fields);
    if (read < 6) {
      if (line_number != last_complaint) {
        complain(std::string(file_name) + ":" + std::to_string(line_number) +
                 ": walk line skipped: " + WhyUnplayable(read));
      }
      last_complaint = line_number;
      status = 1;
      continue;
    }
    PlayWalk(fields, grid, out);
  }
  if (in.ReadError() != 0) {
    complain(std::string(file_name) + ": " + std::strerror(in.ReadError()));
    return 1;
  }
  return status;
}

}  // namespace gridtune
