// Walks played on the grid: one walk of the notes, which the plain writer and the bar writer both
// take their notes from.
#include "gridtune/play.h"

#include <algorithm>
#include <array>

#include "gridtune/gridtune.h"

namespace gridtune {

namespace {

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
  Position At(size_t index) const {
    return {static_cast<int32_t>(index % static_cast<size_t>(columns)),
            static_cast<int32_t>(index / static_cast<size_t>(columns))};
  }
};

// The rhythm characters of a round's steps: step p takes character p + 1, cycled. Stepped along
// with the notes, not copied out first.
class Beats {
 public:
  Beats(std::string_view rhythm, size_t first_step)
      : rhythm_(rhythm), next_((first_step + 1) % rhythm.size()) {}
  char Next() {
    char beat = rhythm_[next_];
    next_ = next_ + 1 == rhythm_.size() ? 0 : next_ + 1;
    return beat;
  }

 private:
  std::string_view rhythm_;  // not empty
  size_t next_;
};

// The kind of a pair of steps, as an index into a point's entries in grid.step_pairs.
size_t PairKind(char first, char second) {
  return kStepKind[static_cast<unsigned char>(first)] * kStepKinds +
         kStepKind[static_cast<unsigned char>(second)];
}

// The steps of a walk from the point of index `at`, each as the index of the point it reaches
// and its rhythm character, handed to note(index, beat); returns where they end. Worked out on
// the wrapping lattice, or looked up two at a time in grid.step_pairs (Tuning::looked_up_steps,
// bench/tunes), which gives the same points.
template <typename Note>
size_t TakeSteps(size_t at, std::string_view steps, Beats& beats, const Grid& grid, Note note) {
  if (grid.step_pairs.empty()) {
    const Lattice lattice{grid.columns, grid.rows};
    Position position = lattice.At(at);
    for (char letter : steps) {
      position = lattice.Moved(position, letter);
      note(lattice.Index(position), beats.Next());
    }
    return lattice.Index(position);
  }
  const uint32_t* const pairs = grid.step_pairs.data();
  size_t step = 0;
  for (; step + 1 < steps.size(); step += 2) {
    uint32_t both = pairs[at * kStepPairs + PairKind(steps[step], steps[step + 1])];
    note(both & 0xffff, beats.Next());
    at = both >> 16;
    note(at, beats.Next());
  }
  if (step < steps.size()) {
    // The first half of a pair whose second step stays.
    at = pairs[at * kStepPairs + PairKind(steps[step], '\0')] & 0xffff;
    note(at, beats.Next());
  }
  return at;
}

// One round of a walk from `at`, in parts of at most kMostSteps steps, each going on from the
// point and the rhythm character where the one before ended; returns where the round ends.
// notes_of(steps) returns what takes the notes of that many steps (a stretch of the writer, say).
template <typename NotesOf>
size_t PlayRound(size_t at, const WalkLine& line, const Grid& grid, NotesOf notes_of) {
  Beats beats(line.rhythm, 0);
  for (size_t from = 0; from < line.walk.size(); from += kMostSteps) {
    const std::string_view part = line.walk.substr(from, kMostSteps);
    auto notes = notes_of(part.size());
    at = TakeSteps(at, part, beats, grid, [&](size_t index, char beat) {
      notes.Note(index);
      notes.Put(beat);
    });
  }
  return at;
}

// The most bytes a step takes: its note name and its rhythm character.
constexpr size_t kMostStepBytes = common::TuneLineWriter::kFixedBytes + 1;
static_assert(kMostSteps * kMostStepBytes <= common::TuneLineWriter::kMostStretch);

// What takes the notes of a round when the writer cannot stretch: the writer itself.
struct ThroughWriter {
  common::TuneLineWriter& writer;
  void Note(size_t index) { writer.Note(index); }
  void Put(char c) { writer.Put(c); }
};

// The start of a walk line, wrapped into the grid.
Position StartOf(const WalkLine& line, const Grid& grid) {
  return {Wrap(line.column, grid.columns), Wrap(line.row, grid.rows)};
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
  if (rest.empty() || (rest[0] != 'z' && rest[0] != 'x')) return {};
  std::optional<uint64_t> ticks = common::LengthTicks(rest.substr(1), layout);
  if (!ticks) return {};
  return {true, *ticks};
}

// What takes the notes of a barred walk: the bar writer, each name and rhythm character as a
// barred name and its length.
struct ThroughBars {
  const Grid& grid;
  const common::BarLayout& layout;
  common::BarWriter& writer;
  size_t index = 0;
  void Note(size_t note) { index = note; }
  void Put(char beat) {
    writer.Note(*common::ParseBarredName(grid.notes.Text(index)), *RhythmTicks(beat, layout));
  }
};

// What looks at the names of a walk for one that cannot be barred.
struct CheckingNames {
  const Grid& grid;
  std::string& why;
  void Note(size_t index) {
    if (!why.empty()) return;
    const std::string name = grid.notes.Text(index);
    if (!common::ParseBarredName(name)) {
      why = "with --bars, the note name " + name + " is not a single note or a rest";
    }
  }
  void Put(char) {}
};

}  // namespace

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
  const size_t start = grid.Index(StartOf(line, grid));
  writer.Note(start);
  writer.Put(line.rhythm[0]);
  size_t at = start;
  // Each round starts where the last one ended: once the walk is back at the start, the rounds
  // come again as they were.
  writer.Repeat(line.repeats > 0 ? static_cast<uint64_t>(line.repeats) : 0, [&] {
    if (writer.Stretches()) {
      at = PlayRound(at, line, grid, [&](size_t steps) {
        return common::TuneLineWriter::Stretch(writer, steps * kMostStepBytes);
      });
    } else {
      at = PlayRound(at, line, grid, [&](size_t) { return ThroughWriter{writer}; });
    }
    return at == start;
  });
  writer.Write(line.rest);
  writer.Put('\n');
}

common::Refusal LayOutBars(const Settings& settings, common::BarLayout& layout) {
  layout.line_on_bar = settings.options.line_on_bar;
  return common::LayOutBars(settings.options.meter.value_or(common::Meter{}), settings.key, 8, 2,
                            settings.options.bars_per_line.value_or(0), layout);
}

BarredGrid::BarredGrid(const Grid& grid) {
  for (size_t i = 0; i < grid.notes.size() && all_barred; ++i) {
    all_barred = common::ParseBarredName(grid.notes.Text(i)).has_value();
  }
}

std::string WhyRhythmNotBarred(std::string_view rhythm, const common::BarLayout& layout) {
  for (char beat : rhythm) {
    if (!RhythmTicks(beat, layout)) {
      return "with --bars, the rhythm character " + std::string(1, beat) +
             " is no length (1 to 9, or /)";
    }
  }
  return {};
}

std::string WhyRestNotBarred(std::string_view rest, const common::BarLayout& layout) {
  if (ParseBarredRest(rest, layout).valid) return {};
  return "with --bars, the rest " + std::string(rest) +
         " is no rest (z or x and a length) and no |";
}

std::string WhyNotBarred(const WalkLine& line, const Grid& grid, const BarredGrid& barred,
                         const common::BarLayout& layout) {
  // The rhythm characters that the notes take: the first, and one a step up to the rhythm's end.
  const size_t used = line.repeats > 0 ? std::min(line.rhythm.size(), line.walk.size() + 1) : 1;
  if (std::string why = WhyRhythmNotBarred(line.rhythm.substr(0, used), layout); !why.empty()) {
    return why;
  }
  if (std::string why = WhyRestNotBarred(line.rest, layout); !why.empty()) return why;
  std::string why;
  if (barred.all_barred) return why;
  // Each round moves the start by the same steps, so after as many rounds as the grid has points
  // they come round.
  CheckingNames names{grid, why};
  size_t at = grid.Index(StartOf(line, grid));
  names.Note(at);
  const int64_t rounds = std::min<int64_t>(line.repeats, int64_t{grid.columns} * grid.rows);
  for (int64_t round = 0; round < rounds && why.empty(); ++round) {
    at = PlayRound(at, line, grid, [&](size_t) { return names; });
  }
  return why;
}

void PlayBarredWalk(const WalkLine& line, const Grid& grid, const common::BarLayout& layout,
                    common::BarWriter& writer) {
  ThroughBars bars{grid, layout, writer};
  size_t at = grid.Index(StartOf(line, grid));
  bars.Note(at);
  bars.Put(line.rhythm[0]);
  for (int32_t round = 0; round < line.repeats; ++round) {
    at = PlayRound(at, line, grid, [&](size_t) { return ThroughBars{grid, layout, writer}; });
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

}  // namespace gridtune
