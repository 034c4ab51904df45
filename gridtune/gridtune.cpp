#include "gridtune/gridtune.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "common/char_class.h"
#include "common/decimal.h"
#include "common/tune_header.h"

namespace gridtune {

namespace {

bool IsSpace(char c) {
  return common::IsSpace(static_cast<unsigned char>(c));
}

// A line is a text: it ends at its first zero byte, where every field stops. Looked up, so
// that the scan of a field takes one branch a character.
constexpr std::array<bool, 256> kEndsField = [] {
  std::array<bool, 256> ends{};
  for (int c = 0; c < 256; ++c)
    ends[static_cast<size_t>(c)] = common::IsSpace(static_cast<unsigned char>(c)) || c == 0;
  return ends;
}();

bool EndsField(char c) {
  return kEndsField[static_cast<unsigned char>(c)];
}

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
  bool Text(std::string_view& value, size_t width) {
    SkipSpace();
    size_t start = pos_;
    size_t end = std::min(line_.size(), start + width);
    while (pos_ < end && !EndsField(line_[pos_])) ++pos_;
    if (pos_ == start) return false;
    value = line_.substr(start, pos_ - start);
    return true;
  }

  // Whether the last text field was cut at its width: a character that is no white space follows.
  bool InsideToken() const { return pos_ < line_.size() && !EndsField(line_[pos_]); }

 private:
  void SkipSpace() {
    while (pos_ < line_.size() && IsSpace(line_[pos_])) ++pos_;
  }

  std::string_view line_;
  size_t pos_ = 0;
};

bool IsWhiteSpaceOnly(std::string_view line) {
  for (char c : line) {
    if (!IsSpace(c)) return false;
  }
  return true;
}

// Brings any coordinate into 0 to count - 1.
int32_t Wrap(int32_t value, int32_t count) {
  if (value >= 0 && value < count) return value;
  int64_t rest = int64_t{value} % count;
  return static_cast<int32_t>(rest < 0 ? rest + count : rest);
}

// What a step letter adds to the column and to the row.
struct Step {
  int8_t column = 0;
  int8_t row = 0;
};

// Any other character is a step that does not move.
constexpr std::array<Step, 256> kSteps = [] {
  std::array<Step, 256> steps{};
  steps['r'] = {1, 0};
  steps['l'] = {-1, 0};
  steps['u'] = {0, 1};
  steps['d'] = {0, -1};
  steps['v'] = {1, 1};
  steps['e'] = {-1, -1};
  return steps;
}();

// The kind of step of each letter: 0 for those that stay.
constexpr std::array<uint8_t, 256> kStepKind = [] {
  std::array<uint8_t, 256> kinds{};
  uint8_t kind = 0;
  for (unsigned char letter : {'r', 'l', 'u', 'd', 'v', 'e'}) kinds[letter] = ++kind;
  return kinds;
}();
static_assert(7 <= kStepKinds);

// A coordinate moved by one place or none on an axis of count places that wraps around: past
// the last place it comes back at 0, before 0 at the last.
int32_t MovedOnAxis(int32_t value, int8_t step, int32_t count) {
  int32_t moved = value + step;
  int32_t other_end = step > 0 ? 0 : count - 1;
  return static_cast<uint32_t>(moved) < static_cast<uint32_t>(count) ? moved : other_end;
}

// The grid's size, held by value where walks are played, so that it stays in registers.
struct Lattice {
  int32_t columns;
  int32_t rows;

  Position Moved(Position at, char letter) const {
    Step step = kSteps[static_cast<unsigned char>(letter)];
    return {MovedOnAxis(at.column, step.column, columns), MovedOnAxis(at.row, step.row, rows)};
  }
  size_t Index(Position at) const {
    return static_cast<size_t>(at.row) * static_cast<size_t>(columns) +
           static_cast<size_t>(at.column);
  }
};

// The most bytes a step takes: its note name and its rhythm character.
constexpr size_t kMostStepBytes = common::TuneLineWriter::kFixedBytes + 1;
static_assert(kMostSteps * kMostStepBytes <= common::TuneLineWriter::kMostStretch);

// The rhythm characters of the steps of a round: step p takes character p + 1, cycled. Stepped
// along with the notes, not copied out first.
class Beats {
 public:
  explicit Beats(std::string_view rhythm) : rhythm_(rhythm), next_(rhythm.size() == 1 ? 0 : 1) {}
  char Next() {
    char beat = rhythm_[next_];
    next_ = next_ + 1 == rhythm_.size() ? 0 : next_ + 1;
    return beat;
  }

 private:
  std::string_view rhythm_;  // not empty
  size_t next_;
};

// One round of the walk from at: the note reached by each step, with its rhythm character,
// through notes (the writer, or a stretch of it). Returns where the round ends.
template <typename Notes>
Position PlayRound(Position at, std::string_view walk, std::string_view rhythm, Lattice lattice,
                   Notes& notes) {
  Beats beats(rhythm);
  for (char letter : walk) {
    at = lattice.Moved(at, letter);
    notes.Note(lattice.Index(at));
    notes.Put(beats.Next());
  }
  return at;
}

// The kind of a pair of steps, as an index into a point's entries in grid.step_pairs.
size_t PairKind(char first, char second) {
  return kStepKind[static_cast<unsigned char>(first)] * kStepKinds +
         kStepKind[static_cast<unsigned char>(second)];
}

// The same round through grid.step_pairs, with the points as indexes: the walk waits on one load
// for every two steps.
template <typename Notes>
size_t PlayLookedUpRound(size_t at, std::string_view walk, std::string_view rhythm,
                         const uint32_t* step_pairs, Notes& notes) {
  Beats beats(rhythm);
  size_t step = 0;
  for (; step + 1 < walk.size(); step += 2) {
    uint32_t both = step_pairs[at * kStepPairs + PairKind(walk[step], walk[step + 1])];
    notes.Note(both & 0xffff);
    notes.Put(beats.Next());
    at = both >> 16;
    notes.Note(at);
    notes.Put(beats.Next());
  }
  if (step < walk.size()) {
    // The first half of a pair whose second step stays.
    at = step_pairs[at * kStepPairs + PairKind(walk[step], '\0')] & 0xffff;
    notes.Note(at);
    notes.Put(beats.Next());
  }
  return at;
}

// Why a walk line of which ReadWalkLine read so much cannot be played.
std::string WhyUnplayable(int read) {
  if (read == kWalkTooLong) return "its walk has more than 64 steps";
  return std::to_string(read) +
         " of its six fields (column, row, walk, rhythm, repeats, rest) could be read";
}

// The rounds of a walk through grid.step_pairs.
void PlayLookedUpWalk(const WalkLine& line, const Grid& grid, size_t start,
                      common::TuneLineWriter& writer) {
  size_t at = start;
  writer.Repeat(line.repeats > 0 ? static_cast<uint64_t>(line.repeats) : 0, [&] {
    if (writer.AllSlotted()) {
      common::TuneLineWriter::Stretch stretch(writer, line.walk.size() * kMostStepBytes);
      at = PlayLookedUpRound(at, line.walk, line.rhythm, grid.step_pairs.data(), stretch);
    } else {
      at = PlayLookedUpRound(at, line.walk, line.rhythm, grid.step_pairs.data(), writer);
    }
    return at == start;
  });
}

// The rounds of a walk, each step worked out.
void PlayWorkedOutWalk(const WalkLine& line, const Grid& grid, Position start,
                       common::TuneLineWriter& writer) {
  Position at = start;
  // Each round starts where the last one ended: once the walk is back at the start, the rounds
  // come again as they were.
  writer.Repeat(line.repeats > 0 ? static_cast<uint64_t>(line.repeats) : 0, [&] {
    const Lattice lattice{grid.columns, grid.rows};
    if (writer.AllSlotted()) {
      common::TuneLineWriter::Stretch stretch(writer, line.walk.size() * kMostStepBytes);
      at = PlayRound(at, line.walk, line.rhythm, lattice, stretch);
    } else {
      at = PlayRound(at, line.walk, line.rhythm, lattice, writer);
    }
    return at == start;
  });
}

}  // namespace

int ReadWalkLine(std::string_view line, WalkLine& fields) {
  FieldReader reader(line);
  if (!reader.Int(fields.column)) return 0;
  if (!reader.Int(fields.row)) return 1;
  if (!reader.Text(fields.walk, kMostSteps)) return 2;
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

void LookUpSteps(Grid& grid) {
  const Lattice lattice{grid.columns, grid.rows};
  size_t points = static_cast<size_t>(grid.columns) * static_cast<size_t>(grid.rows);
  if (points > kMostLookedUpPoints) return;
  // A letter of each kind.
  std::array<char, kStepKinds> letter_of{};
  for (int letter = 0; letter < 256; ++letter) {
    letter_of[kStepKind[static_cast<size_t>(letter)]] = static_cast<char>(letter);
  }
  grid.step_pairs.assign(points * kStepPairs, 0);
  for (int32_t row = 0; row < grid.rows; ++row) {
    for (int32_t column = 0; column < grid.columns; ++column) {
      const Position from{column, row};
      for (char first : letter_of) {
        const Position middle = lattice.Moved(from, first);
        for (char second : letter_of) {
          const Position to = lattice.Moved(middle, second);
          grid.step_pairs[grid.Index(from) * kStepPairs + PairKind(first, second)] =
              static_cast<uint32_t>(grid.Index(middle) | grid.Index(to) << 16);
        }
      }
    }
  }
}

void PlayWalk(const WalkLine& line, const Grid& grid, common::TuneLineWriter& writer) {
  const Position start{Wrap(line.column, grid.columns), Wrap(line.row, grid.rows)};
  Position at = start;
  writer.Note(grid.Index(at));
  writer.Put(line.rhythm[0]);
  if (!grid.step_pairs.empty()) {
    PlayLookedUpWalk(line, grid, grid.Index(start), writer);
  } else {
    PlayWorkedOutWalk(line, grid, start, writer);
  }
  writer.Write(line.rest);
  writer.Put('\n');
}

int Convert(common::Input& in, std::string_view file_name, const Settings& settings,
            common::Output& out, const Complainer& complain, common::TuneLineSwitches switches) {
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
  if (switches.looked_up_steps) LookUpSteps(grid);
  common::TuneLineWriter writer(grid.notes, grid.notes.size(), out, switches);
  std::string_view piece;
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
    PlayWalk(fields, grid, writer);
  }
  if (in.ReadError() != 0) {
    complain(std::string(file_name) + ": " + std::strerror(in.ReadError()));
    return 1;
  }
  return status;
}

}  // namespace gridtune
