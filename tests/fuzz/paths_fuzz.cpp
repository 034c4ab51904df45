// The path programs' options, argument checks, enumeration, counts, series, samples, slices and
// ranks. The first byte picks the step rule, the number of final steps replayed (2 to 6, so that
// short walks replay too) and which mechanisms are off; the rest is a command line: options
// (--count, --series, --sample=M, --seed=S, --part=I/K, --from=R, --rank), then the seven
// arguments (nc nr x y a b n), then for --rank the lines to rank besides the plain run's. Sizes
// are any, but the length is kept small: plain runs and ranks to 6 steps, so that every walk can
// be checked against the plain walk; counts, series and samples to 32, checked against the plain
// count (and against the plain walk up to 6), and on lattices of at most 16 points counts and
// series past the plain run's 128 steps. The lens, the reach table and the count table must hold
// their invariants (the endings cache checks its own where assertions are on), and every point of
// every walk must lie in the lens.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/big.h"
#include "common/decimal.h"
#include "common/input.h"
#include "common/options.h"
#include "paths/counts.h"
#include "paths/endings.h"
#include "paths/paths.h"
#include "paths/plain.h"
#include "paths/rules.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/paths/walk_lines.h"

namespace {

using paths_testing::InStepOrder;
using paths_testing::SplitLines;

constexpr int32_t kLongestWalk = 6;      // of a plain run
constexpr int32_t kLongestCounted = 32;  // of a count or a sample: counts beyond 64 bits
constexpr int64_t kSmallLattice = 16;    // points, on which counts go past the plain run's length
constexpr int32_t kLongestPast = 200;    // steps past kMaxWalk, there
constexpr uint64_t kMostSampled = 1000;  // a larger m is taken modulo kMostSampled + 1

// The run of nc nr x y a b n, which pass their checks.
paths::Setting SettingOf(const std::vector<int32_t>& v) {
  return paths::Setting{v[0] - 1, v[1] - 1, paths::Point{v[2], v[3]}, paths::Point{v[4], v[5]},
                        v[6]};
}

// The lines of the plain walk.
std::string PlainLines(paths::StepRule rule, const std::vector<int32_t>& v) {
  std::string lines;
  common::Output out(&lines);
  paths::PlainWalk(rule, SettingOf(v), out);
  out.Flush();
  return lines;
}

// The number of walks from (x, y) to (a, b): the plain count.
mpz_class PlainCountOf(paths::StepRule rule, const std::vector<int32_t>& v) {
  return paths::PlainCount(rule, SettingOf(v));
}

// A run of the program on the options and arguments given, as its command line holds them: what
// it prints, and its status.
int Run(paths::StepRule rule, const std::vector<std::string_view>& args,
        const common::Options& options, const paths::Tuning& tuning, std::string& printed) {
  std::vector<std::string> words;
  if (options.count) words.push_back("--count");
  if (options.series) words.push_back("--series");
  if (options.sample) words.push_back("--sample=" + std::to_string(*options.sample));
  if (options.seed) words.push_back("--seed=" + std::to_string(*options.seed));
  if (options.part) {
    words.push_back("--part=" + std::to_string(options.part->index) + "/" +
                    std::to_string(options.part->count));
  }
  if (options.from) words.push_back("--from=" + *options.from);
  words.emplace_back("--");
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  common::Output out(&printed);
  const int status =
      paths::RunCommandLine(rule, common::Arguments(argv.data(), argv.size()), out, tuning);
  out.Flush();
  return status;
}

// The message of the first argument that fails its check, or empty when all pass: the plain run
// takes at most kMaxWalk steps, the options any.
std::string FirstInvalid(const std::vector<int32_t>& v, bool plain) {
  int64_t columns = v[0], rows = v[1];
  const char* names[] = {"x", "y", "a", "b"};
  for (int i = 0; i < 4; ++i) {
    int64_t count = i % 2 == 0 ? columns : rows;
    if (v[2 + i] < 0 || v[2 + i] >= count) {
      return "Invalid value: " + std::string(names[i]) + " = " + std::to_string(v[2 + i]) + "\n";
    }
  }
  if (plain && v[6] > paths::kMaxWalk) {
    return "Invalid value: pl = " + std::to_string(v[6]) + "\n";
  }
  return {};
}

// Whether every point of every walk in lines, from start, lies in the lens at its level.
bool WalksInLens(const paths::Lens& lens, paths::Point start, int32_t length,
                 const std::string& lines) {
  size_t begin = 0;
  while (begin < lines.size()) {
    const size_t end = lines.find('\n', begin);
    int32_t column = start.column;
    int32_t row = start.row;
    for (int32_t steps = 0; steps <= length; ++steps) {
      if (lens.Index(column, row, length - steps) == paths::Lens::kOutside) return false;
      if (steps == length) break;
      const paths::Step* step = paths::StepOf(lines[begin + static_cast<size_t>(steps)]);
      column += step->dx;
      row += step->dy;
    }
    begin = end + 1;
  }
  return true;
}

// Whether a line is a walk of the run under the rule: n letters of its steps that stay on the
// lattice, never undo the step before where the rule forbids it, and end at the target.
bool IsWalk(paths::StepRule rule, const std::vector<int32_t>& v, const std::string& line) {
  if (static_cast<int64_t>(line.size()) != v[6]) return false;
  int64_t column = v[2], row = v[3];
  const std::span<const paths::Step> steps = paths::StepsOf(rule);
  for (size_t i = 0; i < line.size(); ++i) {
    const auto step = std::find_if(steps.begin(), steps.end(),
                                   [&](const paths::Step& s) { return s.letter == line[i]; });
    if (step == steps.end()) return false;
    if (rule == paths::StepRule::kNonRetracing && i > 0 && line[i - 1] == step->opposite) {
      return false;
    }
    column += step->dx;
    row += step->dy;
    if (column < 0 || column >= v[0] || row < 0 || row >= v[1]) return false;
  }
  return column == v[4] && row == v[5];
}

// Counts and samples: the count against the plain count (and the plain walk's lines when
// short); a sample is min(m, count) walks of the run in the plain run's order, each once, and
// a subsequence of the plain search's lines when short.
void CheckCountOrSample(paths::StepRule rule, const std::vector<int32_t>& v,
                        const std::vector<std::string_view>& args, const common::Options& options,
                        const paths::Tuning& tuning) {
  std::string printed;
  FUZZ_CHECK(Run(rule, args, options, tuning, printed) == 0);
  const mpz_class count = PlainCountOf(rule, v);
  std::string plain;
  if (v[6] <= kLongestWalk) {
    plain = PlainLines(rule, v);
    FUZZ_CHECK(std::count(plain.begin(), plain.end(), '\n') == count);
  }
  if (options.count) {
    FUZZ_CHECK(printed == count.get_str() + "\n");
  } else {
    const std::vector<std::string> lines = SplitLines(printed);
    FUZZ_CHECK(common::FromUnsigned(lines.size()) ==
               std::min(common::FromUnsigned(*options.sample), count));
    for (size_t i = 0; i < lines.size(); ++i) {
      FUZZ_CHECK(IsWalk(rule, v, lines[i]));
      FUZZ_CHECK(i == 0 || InStepOrder(lines[i - 1]) < InStepOrder(lines[i]));
    }
    if (v[6] <= kLongestWalk) {
      FUZZ_CHECK(paths_testing::IsSubsequence(lines, SplitLines(plain)));
    }
  }
  paths::Setting setting;
  FUZZ_CHECK(!paths::SetArguments(args, setting, INT32_MAX));
  paths::WalkCounts counts;
  FUZZ_CHECK(!counts.Build(rule, setting));
  FUZZ_CHECK(counts.OK());
  FUZZ_CHECK(counts.Total() == count);
}

// Slices: the number of their lines under --count, else the plain search's lines from the
// slice's first rank on, as many as it has.
void CheckSlice(paths::StepRule rule, const std::vector<int32_t>& v,
                const std::vector<std::string_view>& args, const common::Options& options,
                const paths::Tuning& tuning) {
  std::string printed;
  FUZZ_CHECK(Run(rule, args, options, tuning, printed) == 0);
  const common::Slice slice = common::SliceOf(PlainCountOf(rule, v), options);
  if (options.count) {
    FUZZ_CHECK(printed == slice.lines.get_str() + "\n");
    return;
  }
  const std::vector<std::string> lines = SplitLines(PlainLines(rule, v));
  std::string expected;
  const size_t first = common::ToUnsigned(slice.first);
  for (size_t i = first; i < first + common::ToUnsigned(slice.lines); ++i) {
    expected += lines[i] + "\n";
  }
  FUZZ_CHECK(printed == expected);
}

// --series: a line "s count" for every length s from 0 to n, each the plain count of s steps.
void CheckSeries(paths::StepRule rule, const std::vector<int32_t>& v,
                 const std::vector<std::string_view>& args, const common::Options& options,
                 const paths::Tuning& tuning) {
  std::string printed;
  FUZZ_CHECK(Run(rule, args, options, tuning, printed) == 0);
  std::string expected;
  std::vector<int32_t> shorter = v;
  for (shorter[6] = 0; shorter[6] <= v[6]; ++shorter[6]) {
    expected += std::to_string(shorter[6]) + " " + PlainCountOf(rule, shorter).get_str() + "\n";
  }
  FUZZ_CHECK(printed == expected);
}

// --rank: the plain run's lines, then the lines given, each answered with its place in the plain
// run, or named as no walk of the arguments; status 1 when one was.
void CheckRanks(paths::StepRule rule, const std::vector<int32_t>& v,
                const std::vector<std::string_view>& args, const std::vector<std::string>& lines) {
  const std::vector<std::string> plain = SplitLines(PlainLines(rule, v));
  std::string input;
  for (const std::string& line : plain) input += line + "\n";
  for (const std::string& line : lines) input += line + "\n";
  paths::Setting setting;
  FUZZ_CHECK(!paths::SetArguments(args, setting, INT32_MAX));
  common::Input in(input, 5);
  std::string printed;
  common::Output out(&printed);
  size_t named = 0;
  const int status = paths::PrintRanks(rule, setting, in, out, [&](std::string_view) { ++named; });
  out.Flush();
  std::string expected;
  bool missing = false;
  for (size_t i = 0; i < plain.size(); ++i) expected += std::to_string(i) + "\n";
  for (const std::string& line : lines) {
    const auto found = std::find(plain.begin(), plain.end(), line);
    FUZZ_CHECK((found != plain.end()) == IsWalk(rule, v, line));
    if (found == plain.end()) {
      missing = true;
    } else {
      expected += std::to_string(found - plain.begin()) + "\n";
    }
  }
  FUZZ_CHECK(printed == expected);
  FUZZ_CHECK(status == (missing ? 1 : 0));
  FUZZ_CHECK(named == plain.size() + lines.size() -
                          static_cast<size_t>(std::count(printed.begin(), printed.end(), '\n')));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size < 1) return 0;
  const paths::StepRule rules[] = {paths::StepRule::kSquare, paths::StepRule::kTriangular,
                                   paths::StepRule::kNonRetracing};
  const paths::StepRule rule = rules[bytes[0] % 3];
  paths::Tuning tuning;
  tuning.ending_steps = 2 + bytes[0] / 3 % 5;
  tuning.piece_copies = bytes[0] / 15 % 2 == 0;
  tuning.transitions = bytes[0] / 30 % 2 == 0;
  tuning.formula = bytes[0] / 120 % 2 == 0;
  std::istringstream words{std::string(reinterpret_cast<const char*>(bytes) + 1, size - 1)};
  std::vector<std::string> texts;
  std::string word;
  while (words >> word && texts.size() < 16) texts.push_back(word);

  // The options, as the programs take them off their command line.
  std::vector<char*> line;
  for (std::string& text : texts) line.push_back(text.data());
  common::Arguments positional(line.data(), line.size());
  common::Options options;
  if (common::TakeOptions(positional, common::OptionSet::kSampling, options)) {
    return 0;  // refused: the program prints its usage text, as the tests show
  }
  if (options.sample && *options.sample > kMostSampled) *options.sample %= kMostSampled + 1;
  if (!options.seed) options.seed = 0;  // repeatable: no draw from the system
  const bool sliced = options.part.has_value() || options.from.has_value();
  const bool counted = options.count || options.sample.has_value() || options.series;
  const bool plain = !counted && !sliced && !options.rank;

  std::vector<std::string> arguments;
  for (size_t i = 0; i < positional.size() && i < 7; ++i) arguments.push_back(positional[i]);
  // The lines that --rank reads besides the plain run's: the words after the arguments.
  std::vector<std::string> to_rank(positional.begin() + std::min<size_t>(positional.size(), 7),
                                   positional.end());
  std::vector<int32_t> values;
  for (const std::string& text : arguments) values.push_back(common::LenientInt(text));
  const int32_t longest =
      counted && !(sliced && !options.count) && !options.rank ? kLongestCounted : kLongestWalk;
  if (values.size() == 7 && values[6] > longest && (!plain || values[6] <= paths::kMaxWalk)) {
    // Long walks multiply the output, not the coverage; past 128 steps, counts on a few points.
    const int64_t points = (int64_t{values[0]} > 0 ? values[0] : 0) * int64_t{values[1]};
    const bool past = counted && !options.sample && !sliced && values[6] > paths::kMaxWalk &&
                      values[1] > 0 && points <= kSmallLattice;
    values[6] = past ? paths::kMaxWalk + 1 + values[6] % kLongestPast : values[6] % (longest + 1);
    arguments[6] = std::to_string(values[6]);
  }

  std::vector<std::string_view> args(arguments.begin(), arguments.end());
  std::string printed;
  if (values.size() < 7 || !FirstInvalid(values, plain).empty()) {
    FUZZ_CHECK(Run(rule, args, options, tuning, printed) == -1);
    if (values.size() < 7) {
      std::string usage;
      FUZZ_CHECK(Run(rule, {}, {}, tuning, usage) == -1);
      FUZZ_CHECK(printed == usage);
      FUZZ_CHECK(usage.find(paths::kUsageArguments) != std::string::npos);
    } else {
      FUZZ_CHECK(printed == FirstInvalid(values, plain));
    }
    return 0;
  }
  if (options.rank) {
    CheckRanks(rule, values, args, to_rank);
    return 0;
  }
  if (options.series) {
    CheckSeries(rule, values, args, options, tuning);
    return 0;
  }
  if (sliced) {
    CheckSlice(rule, values, args, options, tuning);
    return 0;
  }
  if (counted) {
    CheckCountOrSample(rule, values, args, options, tuning);
    return 0;
  }
  // Short walks are searched whole without their reach too: the plain walk, mechanisms aside.
  tuning.reach = bytes[0] / 60 % 2 == 0;
  FUZZ_CHECK(Run(rule, args, options, tuning, printed) == 0);
  FUZZ_CHECK(printed == PlainLines(rule, values));
  paths::Setting setting;
  FUZZ_CHECK(!paths::SetArguments(args, setting));

  paths::Lens lens;
  lens.Build(
      rule == paths::StepRule::kTriangular ? paths::Metric::kTriangular : paths::Metric::kSquare,
      setting);
  FUZZ_CHECK(lens.OK());
  FUZZ_CHECK(WalksInLens(lens, setting.start, values[6], printed));
  if (rule == paths::StepRule::kNonRetracing) {
    FUZZ_CHECK(paths::NonRetracingRule(setting).reach().OK());
  }
  return 0;
}
