// Reading a lattice file: the grid, and the six fields of each walk line.
#include <algorithm>
#include <optional>

#include "common/char_class.h"
#include "common/decimal.h"
#include "gridtune/gridtune.h"

namespace gridtune {

namespace {

// A line is a text: it ends at its first zero byte, where every field stops.
constexpr bool EndsField(unsigned char c) {
  return common::IsSpace(c) || c == 0;
}

// A formatted read over a walk line: white space is skipped before each field.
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
  bool Text(std::string_view& value, size_t width) {
    SkipSpace();
    size_t start = pos_;
    size_t end = std::min(line_.size(), start + width);
    while (pos_ < end && !EndsField(static_cast<unsigned char>(line_[pos_]))) ++pos_;
    if (pos_ == start) return false;
    value = line_.substr(start, pos_ - start);
    return true;
  }

  // Whether more than white space follows, before the line's end or a zero byte.
  bool TextFollows() {
    SkipSpace();
    return pos_ < line_.size() && line_[pos_] != '\0';
  }

  // Whether the last text field was cut at its width: a character that is no white space follows.
  bool InsideToken() const {
    return pos_ < line_.size() && !EndsField(static_cast<unsigned char>(line_[pos_]));
  }

 private:
  void SkipSpace() {
    while (pos_ < line_.size() && common::IsSpace(static_cast<unsigned char>(line_[pos_]))) ++pos_;
  }

  std::string_view line_;
  size_t pos_ = 0;
};

// The six fields, as ReadWalkLine reads them.
int ReadFields(FieldReader& reader, WalkLine& fields) {
  if (!reader.Int(fields.column)) return 0;
  if (!reader.Int(fields.row)) return 1;
  if (!reader.Text(fields.walk, kMostSteps)) return 2;
  if (reader.InsideToken()) return kWalkTooLong;
  if (!reader.Text(fields.rhythm, 64)) return 3;
  if (!reader.Int(fields.repeats)) return 4;
  if (!reader.Text(fields.rest, 32)) return 5;
  fields.text_after = reader.TextFollows();
  return 6;
}

}  // namespace

int ReadWalkLine(std::string_view line, WalkLine& fields) {
  FieldReader reader(line);
  return ReadFields(reader, fields);
}

common::Refusal ReadGrid(common::Input& in, Grid& grid) {
  using common::Refusal;
  std::optional<int32_t> columns = in.ReadInt();
  std::optional<int32_t> rows = columns ? in.ReadInt() : std::nullopt;
  if (!columns || !rows) return Refusal::Because("the lattice size is missing or not a number");
  if (*columns < 1 || *rows < 1) {
    return Refusal::Because("the lattice size " + std::to_string(*columns) + " by " +
                            std::to_string(*rows) + " is below 1");
  }
  grid.columns = *columns;
  grid.rows = *rows;
  // The grid grows with the names that are there, not with the size the file claims.
  uint64_t wanted = uint64_t(*columns) * uint64_t(*rows);
  while (grid.notes.size() < wanted) {
    if (!in.ReadToken(grid.notes)) {
      if (grid.notes.full()) return Refusal::Because(std::string(common::kNoteTextTooLong));
      return Refusal::Because("the file holds " + std::to_string(grid.notes.size()) +
                              " note names, fewer than " + std::to_string(*columns) + " x " +
                              std::to_string(*rows));
    }
  }
  grid.lone_return_skipped = in.Get() == '\r' && in.Peek() != '\n';
  return {};
}

}  // namespace gridtune
