#include "common/options.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "common/char_class.h"

namespace common {

namespace {

constexpr std::string_view kSamplingUsage =
    "  Options, before the arguments:\n"
    "  --count     print only the number of lines that the arguments give\n"
    "  --series    print that number for every length from 0 to n, as: length count\n"
    "  --sample=M  print M of those lines, chosen uniformly at random\n"
    "  --seed=S    choose repeatably: the same S gives the same lines\n"
    "  --part=I/K  print the I-th of K slices of those lines, 1 <= I <= K\n"
    "  --from=R    print those lines from the one of rank R on (0: the first)\n"
    "  --rank      print the rank of each line of standard input among those lines\n";

constexpr std::string_view kSeedUsage =
    "  Option, before the arguments:\n"
    "  --seed=S  choose repeatably: the same S gives the same lines\n";

constexpr std::string_view kLettersUsage =
    "  Option, before the arguments:\n"
    "  --letters  write symbols 10 to 61 as a-z, then A-Z, as symtune reads them (k <= 62)\n";

constexpr char kTuneUsage[] =
    "  Options, before the arguments:\n"
    "  --bars             a bar line at every measure; notes that cross one are tied\n"
    "  --meter=N/D        the meter, and the measure of --bars (4/4 when not given)\n"
    "  --bars-per-line=K  with --bars, a line break after every K measures\n"
    "  --line-on-bar      with --bars, every tune line starts a measure\n"
    "  --index=N          the tune's number in a tunebook, and a blank line after it\n"
    "  --title=T          the tune's title, and a blank line after it\n";

constexpr std::string_view kVoicesUsage =
    "  Options, before the arguments:\n"
    "  --names=A,B,...    the voices' names in order (when not given, their titles)\n"
    "  --loop             a voice that ends before the longest starts again\n"
    "  --bars-per-line=K  K measures a line in every voice (when not given, a line\n"
    "                     ends where one of the first voice does)\n"
    "  --index=N          the tune's number in a tunebook, and a blank line after it\n"
    "  --title=T          the tune's title, and a blank line after it\n";

constexpr char kWalksUsage[] =
    "  --walks            walk strings on standard input, one a line, each a tune line;\n"
    "                     file.lat then holds the lattice size and the names alone\n"
    "  --start=C,R        with --walks, where each walk starts (0,0 when not given)\n"
    "  --rhythm=R         with --walks, the rhythm of each walk (1 when not given)\n"
    "  --repeats=N        with --walks, how often each walk is played (1 when not given)\n"
    "  --rest=T           with --walks, written after each walk (z when not given)\n";

// Two texts end to end, as one text with its terminating zero.
template <size_t First, size_t Second>
constexpr std::array<char, First + Second - 1> Joined(const char (&first)[First],
                                                      const char (&second)[Second]) {
  std::array<char, First + Second - 1> joined{};
  for (size_t i = 0; i + 1 < First; ++i) joined[i] = first[i];
  for (size_t i = 0; i < Second; ++i) joined[First - 1 + i] = second[i];
  return joined;
}

constexpr auto kGridTuneUsage = Joined(kTuneUsage, kWalksUsage);

constexpr std::string_view kPageUsage =
    "  Options, before the arguments:\n"
    "  --abcjs=DIR       the abcjs package whose files the page uses (default: the one\n"
    "                    installed with the toolkit, in ../share/algotunes/abcjs beside\n"
    "                    the program's folder)\n"
    "  --soundfont=FILE  the General MIDI sound font that plays the tunes (default:\n"
    "                    /usr/share/sounds/sf2/FluidR3_GM.sf2)\n"
    "  --title=T         the page's title (default: Tunes)\n";

// The value of "--name=value", or empty when option is not that option.
std::optional<std::string_view> ValueOf(std::string_view option, std::string_view name) {
  // The name must be followed directly by "=": "--seed" alone and "--seeds=1" do not match, while
  // "--seed=" gives an empty value, which ParseUnsigned then turns down.
  if (option.substr(0, name.size()) != name || option.size() <= name.size() ||
      option[name.size()] != '=') {
    return std::nullopt;
  }
  return option.substr(name.size() + 1);
}

Refusal TakeNumber(std::string_view option, std::string_view name, std::string_view value,
                   std::optional<uint64_t>& number) {
  number = ParseUnsigned(value);
  if (number) return {};
  return Refusal::Because(std::string(name) + " takes a whole number from 0 to " +
                          std::to_string(UINT64_MAX) + ": " + std::string(option));
}

// A whole number of at least 1, digits only, up to most.
Refusal TakeCount(std::string_view option, std::string_view name, std::string_view value,
                  uint64_t most, std::optional<uint64_t>& number) {
  number = ParseUnsigned(value);
  if (number && *number >= 1 && *number <= most) return {};
  return Refusal::Because(std::string(name) + " takes a whole number from 1 to " +
                          std::to_string(most) + ": " + std::string(option));
}

// N beats of the note value 1/D, N from 1 to 64 and D a power of two up to 64; any length.
std::optional<Meter> ParseFraction(std::string_view text) {
  const size_t slash = text.find('/');
  std::optional<uint64_t> beats = ParseUnsigned(text.substr(0, slash));
  std::optional<uint64_t> beat_value =
      slash == std::string_view::npos ? std::nullopt : ParseUnsigned(text.substr(slash + 1));
  if (!beats || !beat_value || *beats < 1 || *beats > 64 || *beat_value < 1 || *beat_value > 64 ||
      (*beat_value & (*beat_value - 1)) != 0) {
    return std::nullopt;
  }
  return Meter{static_cast<uint32_t>(*beats), static_cast<uint32_t>(*beat_value)};
}

bool TooLong(const Meter& meter) {
  return meter.beats > kMostMeasureWholes * meter.beat_value;
}

Refusal TakeMeter(std::string_view option, std::string_view value, std::optional<Meter>& meter) {
  meter = ParseMeter(value);
  if (meter) return {};
  if (std::optional<Meter> fraction = ParseFraction(value); fraction && TooLong(*fraction)) {
    return Refusal::Because("--meter takes measures of at most " +
                            std::to_string(kMostMeasureWholes) +
                            " whole notes, the longest that abcm2ps draws: " + std::string(option));
  }
  return Refusal::Because(
      "--meter takes N/D, N from 1 to 64 and D one of 1, 2, 4, 8, 16, 32, 64, or C or C|: " +
      std::string(option));
}

// A whole number with an optional sign, within 32 bits.
std::optional<int32_t> ParseSigned(std::string_view text) {
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
  const std::optional<uint64_t> magnitude = ParseUnsigned(text);
  if (!magnitude || *magnitude > uint64_t{INT32_MAX} + (negative ? 1 : 0)) return std::nullopt;
  return static_cast<int32_t>(negative ? -static_cast<int64_t>(*magnitude)
                                       : static_cast<int64_t>(*magnitude));
}

// C,R: two whole numbers with optional signs.
Refusal TakeStart(std::string_view option, std::string_view value,
                  std::optional<GridPoint>& start) {
  const size_t comma = value.find(',');
  const std::optional<int32_t> column = ParseSigned(value.substr(0, comma));
  const std::optional<int32_t> row =
      comma == std::string_view::npos ? std::nullopt : ParseSigned(value.substr(comma + 1));
  if (column && row) {
    start = GridPoint{*column, *row};
    return {};
  }
  return Refusal::Because("--start takes C,R, a column and a row: " + std::string(option));
}

// One or more characters, none of them white space or a control character: a field of a walk
// line.
Refusal TakeField(std::string_view option, std::string_view name, std::string_view value,
                  std::optional<std::string>& field) {
  bool plain = !value.empty();
  for (char c : value) plain = plain && static_cast<unsigned char>(c) > 0x20 && c != 0x7f;
  if (plain) {
    field = std::string(value);
    return {};
  }
  return Refusal::Because(
      std::string(name) +
      " takes one or more characters without white space: " + std::string(option));
}

// gridtune's options of --walks, or empty when option is none of them.
std::optional<Refusal> TakeWalksOption(std::string_view option, Options& options) {
  if (option == "--walks") {
    options.walks = true;
    return Refusal{};
  }
  if (std::optional<std::string_view> value = ValueOf(option, "--start")) {
    return TakeStart(option, *value, options.start);
  }
  if (std::optional<std::string_view> value = ValueOf(option, "--rhythm")) {
    return TakeField(option, "--rhythm", *value, options.rhythm);
  }
  if (std::optional<std::string_view> value = ValueOf(option, "--repeats")) {
    options.repeats = ParseUnsigned(*value);
    if (options.repeats && *options.repeats <= INT32_MAX) return Refusal{};
    return Refusal::Because("--repeats takes a whole number from 0 to " +
                            std::to_string(INT32_MAX) + ": " + std::string(option));
  }
  if (std::optional<std::string_view> value = ValueOf(option, "--rest")) {
    return TakeField(option, "--rest", *value, options.rest);
  }
  return std::nullopt;
}

// --index=N and --title=T, which the tune writers and voicetune take; false for another option.
bool TakeTuneNaming(std::string_view option, Options& options, Refusal& why) {
  if (std::optional<std::string_view> value = ValueOf(option, "--index")) {
    why = TakeCount(option, "--index", *value, INT32_MAX, options.index);
    return true;
  }
  if (std::optional<std::string_view> value = ValueOf(option, "--title")) {
    options.title = std::string(*value);
    return true;
  }
  return false;
}

Refusal TakeVoicesOption(std::string_view option, Options& options) {
  if (option == "--loop") {
    options.loop = true;
    return {};
  }
  if (std::optional<std::string_view> value = ValueOf(option, "--names")) {
    options.names = std::string(*value);
    return {};
  }
  if (std::optional<std::string_view> value = ValueOf(option, "--bars-per-line")) {
    return TakeCount(option, "--bars-per-line", *value, UINT32_MAX, options.bars_per_line);
  }
  if (Refusal why; TakeTuneNaming(option, options, why)) return why;
  return Refusal::Because("unknown option: " + std::string(option));
}

Refusal TakeTuneOption(std::string_view option, Options& options) {
  if (option == "--bars") {
    options.bars = true;
    return {};
  }
  if (option == "--line-on-bar") {
    options.line_on_bar = true;
    return {};
  }
  if (std::optional<std::string_view> value = ValueOf(option, "--meter")) {
    return TakeMeter(option, *value, options.meter);
  }
  if (std::optional<std::string_view> value = ValueOf(option, "--bars-per-line")) {
    return TakeCount(option, "--bars-per-line", *value, UINT32_MAX, options.bars_per_line);
  }
  if (Refusal why; TakeTuneNaming(option, options, why)) return why;
  return Refusal::Because("unknown option: " + std::string(option));
}

// I/K with 1 <= I <= K.
Refusal TakePart(std::string_view option, std::string_view value, std::optional<Part>& part) {
  const size_t slash = value.find('/');
  const std::optional<uint64_t> index = ParseUnsigned(value.substr(0, slash));
  const std::optional<uint64_t> count =
      slash == std::string_view::npos ? std::nullopt : ParseUnsigned(value.substr(slash + 1));
  if (index && count && *index >= 1 && *index <= *count) {
    part = Part{*index, *count};
    return {};
  }
  return Refusal::Because("--part takes I/K, whole numbers with 1 <= I <= K: " +
                          std::string(option));
}

// Digits alone, of any number.
Refusal TakeDigits(std::string_view option, std::string_view value,
                   std::optional<std::string>& digits) {
  bool all_digits = !value.empty();
  for (char c : value) all_digits = all_digits && IsDigit(static_cast<unsigned char>(c));
  if (all_digits) {
    digits = std::string(value);
    return {};
  }
  return Refusal::Because("--from takes a whole number from 0 on: " + std::string(option));
}

// A text value that must not be empty: a folder or a file, or a title.
Refusal TakeText(std::string_view option, std::string_view name, std::string_view value,
                 std::optional<std::string>& text) {
  if (value.empty()) {
    return Refusal::Because(std::string(name) + " takes a value: " + std::string(option));
  }
  text = std::string(value);
  return {};
}

Refusal TakePageOption(std::string_view option, Options& options) {
  if (std::optional<std::string_view> value = ValueOf(option, "--abcjs")) {
    return TakeText(option, "--abcjs", *value, options.abcjs);
  }
  if (std::optional<std::string_view> value = ValueOf(option, "--soundfont")) {
    return TakeText(option, "--soundfont", *value, options.soundfont);
  }
  if (std::optional<std::string_view> value = ValueOf(option, "--title")) {
    return TakeText(option, "--title", *value, options.title);
  }
  return Refusal::Because("unknown option: " + std::string(option));
}

Refusal TakeOption(std::string_view option, OptionSet set, Options& options) {
  if (option == "--help" || option == "--version") {
    (option == "--help" ? options.help : options.version) = true;
    return {};
  }
  if (set == OptionSet::kPage) return TakePageOption(option, options);
  if (set == OptionSet::kGridTune) {
    if (std::optional<Refusal> walks = TakeWalksOption(option, options)) return std::move(*walks);
  }
  if (set == OptionSet::kTune || set == OptionSet::kGridTune)
    return TakeTuneOption(option, options);
  if (set == OptionSet::kLetters && option == "--letters") {
    options.letters = true;
    return {};
  }
  if (set == OptionSet::kVoices) return TakeVoicesOption(option, options);
  const bool sampling = set == OptionSet::kSampling;
  for (auto [name, flag] : {std::pair{"--count", &Options::count},
                            {"--series", &Options::series},
                            {"--rank", &Options::rank}}) {
    if (sampling && option == name) {
      options.*flag = true;
      return {};
    }
  }
  if (std::optional<std::string_view> value = ValueOf(option, "--seed");
      (sampling || set == OptionSet::kSeed) && value) {
    return TakeNumber(option, "--seed", *value, options.seed);
  }
  if (std::optional<std::string_view> value = ValueOf(option, "--sample"); sampling && value) {
    return TakeNumber(option, "--sample", *value, options.sample);
  }
  if (std::optional<std::string_view> value = ValueOf(option, "--part"); sampling && value) {
    return TakePart(option, *value, options.part);
  }
  if (std::optional<std::string_view> value = ValueOf(option, "--from"); sampling && value) {
    return TakeDigits(option, *value, options.from);
  }
  return Refusal::Because("unknown option: " + std::string(option));
}

}  // namespace

Refusal TakeOptions(Arguments& args, OptionSet set, Options& options) {
  while (!args.empty() && std::string_view(args[0]).substr(0, 2) == "--") {
    const std::string_view option = args[0];
    args = args.subspan(1);
    if (option == "--") break;
    if (Refusal why = TakeOption(option, set, options)) return why;
    if (options.help || options.version) return {};
  }
  if (options.count && options.sample) {
    return Refusal::Because("--count and --sample cannot be given together");
  }
  if (set != OptionSet::kVoices && options.bars_per_line && !options.bars) {
    return Refusal::Because("--bars-per-line is given without --bars");
  }
  if (options.line_on_bar && !options.bars) {
    return Refusal::Because("--line-on-bar is given without --bars");
  }
  if (!options.walks) {
    for (auto [given, name] : {std::pair{options.start.has_value(), "--start"},
                               {options.rhythm.has_value(), "--rhythm"},
                               {options.repeats.has_value(), "--repeats"},
                               {options.rest.has_value(), "--rest"}}) {
      if (given) return Refusal::Because(std::string(name) + " is given without --walks");
    }
  }
  if (options.sample && (options.part || options.from)) {
    return Refusal::Because(std::string(options.part ? "--part" : "--from") +
                            " and --sample cannot be given together");
  }
  if (options.part && options.from) {
    return Refusal::Because("--part and --from cannot be given together");
  }
  // A series is every count at once, and ranks answer the lines read: neither is a set of lines
  // to sample or slice, and --count adds nothing to a series.
  if (options.series || options.rank) {
    const std::string name = options.series ? "--series" : "--rank";
    for (auto [given, other] : {std::pair{options.sample.has_value(), "--sample"},
                                {options.part.has_value(), "--part"},
                                {options.from.has_value(), "--from"},
                                {options.series && options.rank, "--rank"},
                                {options.rank && options.count, "--count"}}) {
      if (given) return Refusal::Because(name + " and " + other + " cannot be given together");
    }
  }
  return {};
}

std::vector<std::string_view> OptionsAmongArguments(Arguments args, OptionSet set) {
  std::vector<std::string_view> misplaced;
  for (const char* arg : args) {
    const std::string_view text = arg;
    if (text.size() <= 2 || !text.starts_with("--")) continue;
    Options scratch;
    const Refusal why = TakeOption(text, set, scratch);
    if (!why || !why.reason().starts_with("unknown option")) misplaced.push_back(text);
  }
  return misplaced;
}

std::optional<int> TakeOptionsOrEnd(Arguments& args, OptionSet set, Options& options, Output& out,
                                    const UsageWriter& write_usage) {
  const size_t given = args.size();
  if (Refusal why = TakeOptions(args, set, options)) {
    Complain(why.reason());
    write_usage(out);
    return kUsageStatus;
  }
  // After a bare -- every argument is meant as one.
  const bool dashes = args.size() < given && std::string_view(args.data()[-1]) == "--";
  if (!dashes && !options.help && !options.version) {
    for (std::string_view option : OptionsAmongArguments(args, set)) {
      Complain(std::string(option) +
               " comes after the arguments, where it is read as an argument: options go before "
               "the arguments");
    }
  }
  if (options.help) {
    write_usage(out);
    return 0;
  }
  if (options.version) {
    WriteVersion(out);
    return 0;
  }
  return std::nullopt;
}

std::string_view OptionsUsage(OptionSet set) {
  switch (set) {
    case OptionSet::kSampling:
      return kSamplingUsage;
    case OptionSet::kSeed:
      return kSeedUsage;
    case OptionSet::kTune:
      return kTuneUsage;
    case OptionSet::kGridTune:
      return std::string_view(kGridTuneUsage.data(), kGridTuneUsage.size() - 1);
    case OptionSet::kLetters:
      return kLettersUsage;
    case OptionSet::kVoices:
      return kVoicesUsage;
    case OptionSet::kPage:
      return kPageUsage;
    case OptionSet::kStandard:
      break;
  }
  return {};
}

std::optional<Meter> ParseMeter(std::string_view text) {
  if (text == "C") return Meter{4, 4, Meter::Sign::kCommonTime};
  if (text == "C|") return Meter{2, 2, Meter::Sign::kCutTime};
  std::optional<Meter> meter = ParseFraction(text);
  if (meter && TooLong(*meter)) return std::nullopt;
  return meter;
}

std::string MeterText(const Meter& meter) {
  switch (meter.sign) {
    case Meter::Sign::kCommonTime:
      return "C";
    case Meter::Sign::kCutTime:
      return "C|";
    case Meter::Sign::kFraction:
      break;
  }
  return std::to_string(meter.beats) + "/" + std::to_string(meter.beat_value);
}

std::optional<uint64_t> ParseUnsigned(std::string_view text) {
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (!IsDigit(static_cast<unsigned char>(c))) return std::nullopt;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

}  // namespace common
