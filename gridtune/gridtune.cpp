#include "gridtune/gridtune.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <optional>

#include "common/char_class.h"
#include "common/decimal.h"
#include "common/tune_header.h"
#include "gridtune/play.h"

namespace gridtune {

namespace {

bool IsWhiteSpaceOnly(std::string_view line) {
  for (char c : line) {
    if (!common::IsSpace(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Whether a piece ends its line: with its line end, or at the end of the input, short of its
// room.
bool EndsLine(std::string_view piece, size_t room) {
  return piece.size() < room || piece.back() == '\n' || piece.back() == '\r';
}

// The lines of an input, each as a line feed, a carriage return and a line feed, or a carriage
// return alone ends it, a piece of at most `room` characters at a time, with the line's number.
class Lines {
 public:
  // first_number: the number the first line read gets.
  Lines(common::Input& in, size_t room, int64_t lines_before)
      : in_(in), room_(room), lines_before_(lines_before) {}

  // The next piece, its line's number, and whether the line goes on after it; false at the end.
  bool Next(std::string_view& piece, int64_t& number, bool& cut) {
    if (!cut_) number_ = lines_before_ + in_.LinesRead() + in_.LoneReturnsSkipped() + 1;
    if (!in_.ReadAnyLinePiece(piece, room_)) return false;
    cut_ = !EndsLine(piece, room_);
    number = number_;
    cut = cut_;
    return true;
  }

  // Passes the rest of a line cut short; returns whether it held more than white space.
  bool PassRest() {
    cut_ = false;
    return in_.PassRestOfLine();
  }

 private:
  common::Input& in_;
  size_t room_;
  int64_t lines_before_;  // line ends that the input does not count
  int64_t number_ = 0;
  bool cut_ = false;
};

// Why a walk line of which ReadWalkLine read so much cannot be played.
std::string WhyUnplayable(int read) {
  if (read == kWalkTooLong) return "its walk has more than 64 steps";
  return std::to_string(read) +
         " of its six fields (column, row, walk, rhythm, repeats, rest) could be read";
}

// Whether a walk line's fields, read from a piece cut short, all lie within it: the rest field
// must end before the piece does.
bool FieldsFit(int read, const WalkLine& fields, std::string_view piece) {
  return read == 6 && fields.rest.data() + fields.rest.size() < piece.data() + piece.size();
}

// Where the tune lines go: the plain writer, or with --bars the bar writer, and what each walk
// line is checked for before it is played.
class Player {
 public:
  Player(const Grid& grid, const Settings& settings, const common::BarLayout& layout,
         common::Output& out, const Tuning& tuning)
      : grid_(grid), layout_(layout) {
    if (settings.options.bars) {
      bar_writer_.emplace(out, layout);
      barred_.emplace(grid);
    } else {
      writer_.emplace(grid.notes, grid.notes.size(), out, tuning);
    }
  }

  // Why the line cannot be played; empty when it can.
  std::string WhyNot(const WalkLine& line) const {
    return bar_writer_ ? WhyNotBarred(line, grid_, *barred_, layout_) : std::string();
  }

  void Play(const WalkLine& line) {
    if (bar_writer_) {
      PlayBarredWalk(line, grid_, layout_, *bar_writer_);
    } else {
      PlayWalk(line, grid_, *writer_);
    }
  }

  // The tune ends: the last measure completed, and what was written handed to the output.
  void End() {
    if (bar_writer_) bar_writer_->End();
    writer_.reset();
  }

 private:
  const Grid& grid_;
  const common::BarLayout& layout_;
  std::optional<common::TuneLineWriter> writer_;
  std::optional<common::BarWriter> bar_writer_;
  std::optional<BarredGrid> barred_;
};

// Reports about lines, at most one of each kind a line, naming the input and the line.
class Reports {
 public:
  Reports(std::string_view name, const common::Complainer& complain)
      : name_(name), complain_(complain) {}

  // A line skipped: said once a line, and the status becomes 1.
  void Skipped(int64_t line, const std::string& why) {
    status_ = 1;
    if (line == last_skipped_) return;
    last_skipped_ = line;
    Say(line, "walk line skipped: " + why);
  }
  // Anything else said of a line, once; the status stays.
  void Note(int64_t line, const std::string& what) {
    if (line == last_noted_) return;
    last_noted_ = line;
    Say(line, what);
  }
  int status() const { return status_; }

 private:
  void Say(int64_t line, const std::string& what) {
    complain_(std::string(name_) + ":" + std::to_string(line) + ": " + what);
  }

  std::string_view name_;
  const common::Complainer& complain_;
  int64_t last_skipped_ = 0;
  int64_t last_noted_ = 0;
  int status_ = 0;
};

// A walk line of a piece: skipped with why when it cannot be played, played when it can.
void TakeWalkLine(const WalkLine& fields, int read, int64_t number, bool ends_line, Player& player,
                  Reports& reports) {
  std::string why = read < 6 ? WhyUnplayable(read) : player.WhyNot(fields);
  if (!why.empty()) {
    reports.Skipped(number, why);
    return;
  }
  // A line cut into pieces goes on in the next piece, which is reported on if need be.
  if (fields.text_after && ends_line) reports.Note(number, "text after the rest field ignored");
  player.Play(fields);
}

// The walk lines of a lattice file after its grid. A line longer than a piece plays whole when
// its six fields lie within its first piece, the rest being text after the rest field; otherwise
// each piece is a walk line of its own, as the fields cannot be told apart.
void PlayWalkLines(common::Input& in, const Grid& grid, Player& player, Reports& reports) {
  Lines lines(in, kPieceChars, grid.lone_return_skipped ? 1 : 0);
  std::string_view piece;
  int64_t number = 0;
  bool cut = false;
  bool in_pieces = false;  // the line read is taken piece by piece
  std::string held;        // the first piece of a long line whose fields it holds
  WalkLine fields;
  while (lines.Next(piece, number, cut)) {
    if (cut && !in_pieces) {
      int read = ReadWalkLine(piece, fields);
      if (FieldsFit(read, fields, piece)) {
        // The fields view the input's block, which passing the rest reads over: they are read
        // again from a copy.
        held.assign(piece);
        read = ReadWalkLine(held, fields);
        fields.text_after = lines.PassRest() || fields.text_after;
        TakeWalkLine(fields, read, number, true, player, reports);
        continue;
      }
      reports.Note(number, "a line of more than " + std::to_string(kPieceChars) +
                               " characters is read in pieces, each a walk line of its own");
      in_pieces = true;
    }
    if (!cut) in_pieces = false;
    if (IsWhiteSpaceOnly(piece)) continue;
    TakeWalkLine(fields, ReadWalkLine(piece, fields), number, !cut, player, reports);
  }
}

// With --walks: says once when the lattice file holds more than its grid, which is not played.
void NoteWalkLinesOfTheFile(common::Input& in, const Grid& grid, Reports& reports) {
  Lines lines(in, kPieceChars, grid.lone_return_skipped ? 1 : 0);
  std::string_view piece;
  int64_t number = 0;
  bool cut = false;
  while (lines.Next(piece, number, cut)) {
    if (IsWhiteSpaceOnly(piece)) continue;
    reports.Note(number,
                 "with --walks the walks come on standard input: the walk lines of the "
                 "file are not played");
    return;
  }
}

// A walk string of --walks, whole: the line as read, without its white space at either end or
// what follows a zero byte.
std::string_view WalkString(std::string_view line) {
  line = line.substr(0, line.find('\0'));
  while (!line.empty() && common::IsSpace(static_cast<unsigned char>(line.back()))) {
    line.remove_suffix(1);
  }
  while (!line.empty() && common::IsSpace(static_cast<unsigned char>(line.front()))) {
    line.remove_prefix(1);
  }
  return line;
}

// With --walks: every line of walks a walk string, played with the options' start, rhythm,
// repeats and rest.
void PlayWalkStrings(common::Input& walks, const common::Options& options, Player& player,
                     Reports& reports) {
  // Pieces as large as the input's blocks: a walk is gathered whole, however long.
  Lines lines(walks, common::Input::kBlock, 0);
  WalkLine fields;
  fields.column = options.start ? options.start->column : 0;
  fields.row = options.start ? options.start->row : 0;
  fields.rhythm = options.rhythm ? std::string_view(*options.rhythm) : "1";
  fields.repeats = static_cast<int32_t>(options.repeats.value_or(1));
  fields.rest = options.rest ? std::string_view(*options.rest) : "z";
  std::string walk;
  std::string_view piece;
  int64_t number = 0;
  bool cut = false;
  while (lines.Next(piece, number, cut)) {
    walk.assign(piece);
    while (cut && lines.Next(piece, number, cut)) walk.append(piece);
    fields.walk = WalkString(walk);
    TakeWalkLine(fields, 6, number, true, player, reports);
  }
}

// With --bars, the layout; refused when the settings cannot be barred.
common::Refusal LayOutSettings(const Settings& settings, common::BarLayout& layout) {
  const common::Options& options = settings.options;
  if (!options.bars) return {};
  if (common::Refusal refusal = LayOutBars(settings, layout)) return refusal;
  if (!options.walks) return {};
  // Every walk of --walks is played with the same rhythm and rest.
  std::string why = WhyRhythmNotBarred(options.rhythm.value_or("1"), layout);
  if (why.empty()) why = WhyRestNotBarred(options.rest.value_or("z"), layout);
  if (!why.empty()) return common::Refusal::Because(why);
  return {};
}

}  // namespace

common::Refusal CheckSettings(const Settings& settings) {
  if (common::Refusal refusal = common::CheckHeaderSettings(
          settings.inst, settings.tempo, settings.key, std::nullopt, settings.options.title)) {
    return refusal;
  }
  common::BarLayout layout;
  return LayOutSettings(settings, layout);
}

int Convert(common::Input& in, std::string_view file_name, const Settings& settings,
            common::Output& out, const common::Complainer& complain, const Tuning& tuning,
            common::Input* walks, std::string_view walks_name) {
  const common::Options& options = settings.options;
  common::BarLayout layout;
  Grid grid;
  auto write_header = [&] {
    // Without an L: line the unit is an eighth only in meters of 3/4 and more: with a meter
    // given, it is written.
    common::WriteHeader({options.title ? common::AbcText(*options.title) + "\n" : "gridtune\n",
                         {},
                         {},
                         settings.key,
                         settings.tempo,
                         options.meter ? std::optional<std::string>("1/8") : std::nullopt,
                         settings.inst,
                         options.index.value_or(1),
                         options.meter.value_or(common::Meter{})},
                        out);
  };
  auto write_lines = [&] {
    if (tuning.looked_up_steps) LookUpSteps(grid);
    Player player(grid, settings, layout, out, tuning);
    Reports file_reports(file_name, complain);
    if (walks == nullptr) {
      PlayWalkLines(in, grid, player, file_reports);
      player.End();
      return file_reports.status();
    }
    Reports walk_reports(walks_name, complain);
    NoteWalkLinesOfTheFile(in, grid, file_reports);
    PlayWalkStrings(*walks, options, player, walk_reports);
    player.End();
    if (walks->ReadError() != 0) {
      complain(std::string(walks_name) + ": " + std::strerror(walks->ReadError()));
      return 1;
    }
    return walk_reports.status();
  };
  return common::ConvertTune(in, file_name, options, out, complain,
                             {[&] { return LayOutSettings(settings, layout); },
                              [&] { return ReadGrid(in, grid); }, write_header, write_lines});
}

namespace {

// Whether path names the file that standard input reads.
bool IsStandardInput(const char* path) {
  struct stat file {};
  struct stat input {};
  return ::stat(path, &file) == 0 && ::fstat(STDIN_FILENO, &input) == 0 &&
         file.st_dev == input.st_dev && file.st_ino == input.st_ino;
}

}  // namespace

int RunCommandLine(common::Arguments args, common::Output& out, const Tuning& tuning) {
  common::Options options;
  if (std::optional<int> status =
          common::TakeTuneOptions(args, 4, kUsage, out, options, common::OptionSet::kGridTune)) {
    return *status;
  }
  Settings settings{common::LenientInt(args[0]), args[1], common::LenientInt(args[2]), options};
  if (std::optional<int> status = common::RefuseOrWarn(CheckSettings(settings), settings.tempo)) {
    return *status;
  }
  // Two readers of one input would each take blocks of the other's lines.
  if (options.walks && IsStandardInput(args[3])) {
    common::Complain(
        "with --walks the walks come on standard input: file.lat must be another file");
    return 1;
  }
  std::unique_ptr<common::Input> in = common::OpenTuneFile(args[3], out);
  if (!in) return 1;
  std::unique_ptr<common::Input> walks;
  if (options.walks) walks = common::Input::StandardInput();
  return Convert(*in, args[3], settings, out, common::Complain, tuning, walks.get());
}

}  // namespace gridtune
