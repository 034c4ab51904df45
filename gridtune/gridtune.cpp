#include "gridtune/gridtune.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>

#include "common/char_class.h"
#include "common/decimal.h"
#include "common/tune_header.h"

namespace gridtune {

namespace {

bool IsSpace(char c) {
  return common::IsSpace(static_cast<unsigned char>(c));
}

// A line is a text: it ends at its first zero byte, where every field stops.
constexpr bool EndsField(unsigned char c) {
  return common::IsSpace(c) || c == 0;
}

// A formatted read over the first walk line of a piece: white space is skipped before each
// field, and a carriage return that no line feed follows ends the line there.
class FieldReader {
 public:
  explicit FieldReader(std::string_view piece) : piece_(piece), line_(piece) {}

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

  // The characters of the piece that the walk line takes, its line end included.
  size_t LineChars() const {
    if (line_.size() < piece_.size()) return line_.size() + 1;  // ended by a carriage return
    if (pos_ == piece_.size()) return pos_;
    return pos_ + WalkLineChars(piece_.substr(pos_));
  }

 private:
  // Found here, where every carriage return between fields is met, so that a line needs no
  // search of its own for one.
  void SkipSpace() {
    for (; pos_ < line_.size() && IsSpace(line_[pos_]); ++pos_) {
      if (line_[pos_] == '\r' && (pos_ + 1 == line_.size() || line_[pos_ + 1] != '\n')) {
        line_ = line_.substr(0, pos_);
        return;
      }
    }
  }

  std::string_view piece_;
  std::string_view line_;  // the walk line: the piece, or the part before a lone carriage return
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
    if (writer.Stretches()) {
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
    if (writer.Stretches()) {
      common::TuneLineWriter::Stretch stretch(writer, line.walk.size() * kMostStepBytes);
      at = PlayRound(at, line.walk, line.rhythm, lattice, stretch);
    } else {
      at = PlayRound(at, line.walk, line.rhythm, lattice, writer);
    }
    return at == start;
  });
}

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
  const int read = ReadFields(reader, fields);
  fields.line_chars = reader.LineChars();
  return read;
}

size_t WalkLineChars(std::string_view piece) {
  for (size_t at = piece.find('\r'); at != std::string_view::npos; at = piece.find('\r', at + 1)) {
    if (at + 1 == piece.size() || piece[at + 1] != '\n') return at + 1;
  }
  return piece.size();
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
  grid.lone_returns = in.LoneReturnsSkipped();
  if (in.Get() == '\r' && in.Peek() != '\n') ++grid.lone_returns;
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

namespace {

// Each walk line of the file, as a line feed or a carriage return alone ends it, read in pieces
// of at most kPieceChars characters, with the number of its line.
class WalkLines {
 public:
  WalkLines(common::Input& in, int64_t lone_returns) : in_(in), lone_returns_(lone_returns) {}

  // The next walk line, or piece of one, read into fields: returns how many were read, as
  // ReadWalkLine does, or -2 at the end of the input; line views it, number is its line's and
  // ends_line tells whether the line ends with it.
  int Next(WalkLine& fields, std::string_view& line, int64_t& number, bool& ends_line) {
    if (rest_.empty()) {
      piece_line_ = in_.LinesRead() + 1;
      if (!in_.ReadLinePiece(rest_, kPieceChars)) return kEnd;
      // A piece cut at its size goes on in the next.
      piece_cut_ = rest_.size() == kPieceChars && rest_.back() != '\n';
    }
    const int read = ReadWalkLine(rest_, fields);
    line = rest_.substr(0, fields.line_chars);
    rest_.remove_prefix(line.size());
    number = piece_line_ + lone_returns_;
    ends_line = !rest_.empty() || !piece_cut_;
    if (!rest_.empty()) ++lone_returns_;
    return read;
  }

  static constexpr int kEnd = -2;

 private:
  common::Input& in_;
  int64_t lone_returns_;    // carriage returns that ended lines alone, so far
  std::string_view rest_;   // of the piece read, what is not yet taken
  int64_t piece_line_ = 0;  // the line feeds before the piece read, plus one
  bool piece_cut_ = false;
};

// With --bars: the layout, at gridtune's unit of an eighth, in ticks of a sixteenth.
common::Refusal LayOutBars(const Settings& settings, common::BarLayout& layout) {
  layout.line_on_bar = settings.options.line_on_bar;
  return common::LayOutBars(settings.options.meter.value_or(common::Meter{}), settings.key, 8, 2,
                            settings.options.bars_per_line.value_or(0), layout);
}

// With --bars, the rhythm characters give the lengths 1 to 9 eighths, and / a sixteenth.
std::optional<uint64_t> RhythmTicks(char rhythm, const common::BarLayout& layout) {
  if (rhythm != '/' && (rhythm < '1' || rhythm > '9')) return std::nullopt;
  return common::LengthTicks(std::string_view(&rhythm, 1), layout);
}

// With --bars, the rest field is a rest, z or x with a length, or | for none (the bar lines are
// the meter's).
struct BarredRest {
  bool valid = false;
  uint64_t ticks = 0;  // 0: no rest
};

BarredRest ParseBarredRest(std::string_view rest, const common::BarLayout& layout) {
  if (rest == "|") return {true, 0};
  if (rest[0] != 'z' && rest[0] != 'x') return {};
  std::optional<uint64_t> ticks = common::LengthTicks(rest.substr(1), layout);
  if (!ticks) return {};
  return {true, *ticks};
}

// Whether every name of the grid can be barred, so that no walk needs to be looked at for one
// that cannot.
struct BarredGrid {
  bool all_barred = true;

  explicit BarredGrid(const Grid& grid) {
    for (size_t i = 0; i < grid.notes.size() && all_barred; ++i) {
      all_barred = common::ParseBarredName(grid.notes.Text(i)).has_value();
    }
  }
};

// The positions a walk line plays, in order, until they come round or the repeats end; calls
// visit with the index of each. Stops early when visit returns false. Each round moves the start
// by the same steps, so after as many rounds as the grid has points they come round.
template <typename Visit>
void VisitWalk(const WalkLine& line, const Grid& grid, Visit visit) {
  const Lattice lattice{grid.columns, grid.rows};
  const Position start{Wrap(line.column, grid.columns), Wrap(line.row, grid.rows)};
  Position at = start;
  if (!visit(grid.Index(at))) return;
  const int64_t rounds = std::min<int64_t>(line.repeats, int64_t{grid.columns} * grid.rows);
  for (int64_t round = 0; round < rounds; ++round) {
    for (char letter : line.walk) {
      at = lattice.Moved(at, letter);
      if (!visit(grid.Index(at))) return;
    }
    if (at == start) return;
  }
}

// Why a walk line cannot be barred; empty when it can.
std::string WhyNotBarred(const WalkLine& line, const Grid& grid, const BarredGrid& barred,
                         const common::BarLayout& layout) {
  const size_t used = line.repeats > 0 ? std::min(line.rhythm.size(), line.walk.size() + 1) : 1;
  for (size_t i = 0; i < used; ++i) {
    if (!RhythmTicks(line.rhythm[i], layout)) {
      return "with --bars, the rhythm character " + std::string(1, line.rhythm[i]) +
             " is no length (1 to 9, or /)";
    }
  }
  if (!ParseBarredRest(line.rest, layout).valid) {
    return "with --bars, the rest " + std::string(line.rest) +
           " is no rest (z or x and a length) and no |";
  }
  std::string why;
  if (!barred.all_barred) {
    VisitWalk(line, grid, [&](size_t index) {
      std::string name = grid.notes.Text(index);
      if (common::ParseBarredName(name)) return true;
      why = "with --bars, the note name " + name + " is not a single note or a rest";
      return false;
    });
  }
  return why;
}

// Plays a walk line through the bar writer: the same notes and lengths as its tune line.
void PlayBarredWalk(const WalkLine& line, const Grid& grid, const common::BarLayout& layout,
                    common::BarWriter& writer) {
  const Lattice lattice{grid.columns, grid.rows};
  Position at{Wrap(line.column, grid.columns), Wrap(line.row, grid.rows)};
  auto play = [&](char rhythm) {
    const std::string name = grid.notes.Text(grid.Index(at));
    writer.Note(*common::ParseBarredName(name), *RhythmTicks(rhythm, layout));
  };
  play(line.rhythm[0]);
  for (int32_t round = 0; round < line.repeats; ++round) {
    for (size_t p = 0; p < line.walk.size(); ++p) {
      at = lattice.Moved(at, line.walk[p]);
      play(line.rhythm[(p + 1) % line.rhythm.size()]);
    }
  }
  const BarredRest rest = ParseBarredRest(line.rest, layout);
  if (rest.ticks > 0) {
    common::BarredName name;
    name.rest = true;
    name.letter = line.rest[0];
    writer.Note(name, rest.ticks);
  }
  writer.EndLine();
}

}  // namespace

common::Refusal CheckSettings(const Settings& settings) {
  if (common::Refusal refusal = common::CheckHeaderSettings(
          settings.inst, settings.tempo, settings.key, std::nullopt, settings.options.title)) {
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
  Grid grid;
  std::string fault = ReadGrid(in, grid);
  // A failed read explains whatever the reader then found missing.
  if (in.ReadError() != 0) fault = std::strerror(in.ReadError());
  if (!fault.empty()) {
    complain(std::string(file_name) + ": " + fault);
    return 1;
  }
  // Without an L: line the unit is an eighth only in meters of 3/4 and more: with a meter given,
  // it is written.
  common::WriteHeader({options.title ? *options.title + "\n" : "gridtune\n",
                       {},
                       {},
                       settings.key,
                       settings.tempo,
                       options.meter ? std::optional<std::string>("1/8") : std::nullopt,
                       settings.inst,
                       options.index.value_or(1),
                       options.meter.value_or(common::Meter{})},
                      out);
  int status = 0;
  if (tuning.looked_up_steps && !options.bars) LookUpSteps(grid);
  std::optional<common::TuneLineWriter> writer;
  std::optional<common::BarWriter> bar_writer;
  std::optional<BarredGrid> barred;
  if (options.bars) {
    bar_writer.emplace(out, layout);
    barred.emplace(grid);
  } else {
    writer.emplace(grid.notes, grid.notes.size(), out, tuning);
  }
  auto report = [&](int64_t line_number, const std::string& what) {
    complain(std::string(file_name) + ":" + std::to_string(line_number) + ": " + what);
  };
  WalkLines lines(in, grid.lone_returns);
  std::string_view line;
  int64_t line_number = 0;
  bool ends_line = false;
  WalkLine fields;
  int64_t last_complaint = 0;  // the line last complained about: one complaint per line
  for (int read; (read = lines.Next(fields, line, line_number, ends_line)) != WalkLines::kEnd;) {
    if (IsWhiteSpaceOnly(line)) continue;
    std::string why;
    if (read < 6) {
      why = WhyUnplayable(read);
    } else if (options.bars) {
      why = WhyNotBarred(fields, grid, *barred, layout);
    }
    if (!why.empty()) {
      if (line_number != last_complaint) report(line_number, "walk line skipped: " + why);
      last_complaint = line_number;
      status = 1;
      continue;
    }
    // A line cut into pieces goes on in the next piece, which is complained about if need be.
    if (fields.text_after && ends_line && line_number != last_complaint) {
      report(line_number, "text after the rest field ignored");
      last_complaint = line_number;
    }
    if (options.bars) {
      PlayBarredWalk(fields, grid, layout, *bar_writer);
    } else {
      PlayWalk(fields, grid, *writer);
    }
  }
  if (bar_writer) bar_writer->End();
  writer.reset();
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
  if (std::optional<int> status = common::TakeTuneOptions(args, 4, kUsage, out, options)) {
    return *status;
  }
  Settings settings{common::LenientInt(args[0]), args[1], common::LenientInt(args[2]), options};
  if (std::optional<int> status = common::RefuseOrWarn(CheckSettings(settings), settings.tempo)) {
    return *status;
  }
  std::unique_ptr<common::Input> in = common::OpenTuneFile(args[3], out);
  if (!in) return 1;
  return Convert(*in, args[3], settings, out, common::Complain, tuning);
}

}  // namespace gridtune
