// The path programs' options, argument checks, enumeration, counts and samples. The first byte
// picks the step rule, the number of final steps replayed (2 to 6, so that short walks replay
// too) and whether walks are copied in pieces; the rest is a command line: options (--count,
// --sample=M, --seed=S), then the seven arguments (nc nr x y a b n). Sizes are any, but the
// length is kept small: plain runs to 6 steps, so that every walk can be checked against a
// plain search; counts and samples to 32, checked against a count forwards from the start (and
// against the plain search up to 6). The endings cache, the lens, the reach table and the count
// table must hold their invariants, and every point of every walk must lie in the lens.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/big.h"
#include "common/decimal.h"
#include "common/options.h"
#include "paths/counts.h"
#include "paths/endings.h"
#include "paths/paths.h"
#include "paths/rules.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/paths/walk_lines.h"

namespace {

using paths_testing::InStepOrder;
using paths_testing::SplitLines;

constexpr int32_t kLongestWalk = 6;      // of a plain run
constexpr int32_t kLongestCounted = 32;  // of a count or a sample: counts beyond 64 bits
constexpr uint64_t kMostSampled = 1000;  // a larger m is taken modulo kMostSampled + 1

struct Move {
  char letter;
  int dx, dy;
  char opposite;
};

constexpr Move kMoves[] = {{'r', 1, 0, 'l'},  {'l', -1, 0, 'r'}, {'u', 0, 1, 'd'},
                           {'d', 0, -1, 'u'}, {'v', 1, 1, 'e'},  {'e', -1, -1, 'v'}};

int MovesOf(paths::StepRule rule) {
  return rule == paths::StepRule::kTriangular ? 6 : 4;
}

// The plain search: every walk that stays on the lattice, kept when it ends on the target.
struct PlainSearch {
  paths::StepRule rule;
  int64_t columns, rows, a, b;
  int32_t length;
  std::string walk, lines;

  void Walk(int64_t column, int64_t row) {
    if (static_cast<int32_t>(walk.size()) == length) {
      if (column == a && row == b) lines += walk + "\n";
      return;
    }
    for (int i = 0; i < MovesOf(rule); ++i) {
      const Move& move = kMoves[i];
      int64_t next_column = column + move.dx, next_row = row + move.dy;
      if (next_column < 0 || next_column >= columns || next_row < 0 || next_row >= rows) continue;
      if (rule == paths::StepRule::kNonRetracing && !walk.empty() && walk.back() == move.opposite) {
        continue;
      }
      walk.push_back(move.letter);
      Walk(next_column, next_row);
      walk.pop_back();
    }
  }
};

// The number of walks from (x, y) to (a, b), counted forwards step by step over the box of
// points within the length of the start, by the last step taken (the last index: none).
unsigned __int128 ForwardCount(paths::StepRule rule, const std::vector<int32_t>& v) {
  const int64_t columns = v[0], rows = v[1], x = v[2], y = v[3], n = v[6];
  if (n < 0) return 0;
  const int64_t low_column = std::max<int64_t>(0, x - n);
  const int64_t high_column = std::min<int64_t>(columns - 1, x + n);
  const int64_t low_row = std::max<int64_t>(0, y - n);
  const int64_t high_row = std::min<int64_t>(rows - 1, y + n);
  const int64_t width = high_column - low_column + 1;
  const size_t lasts = 7;
  auto index = [&](int64_t column, int64_t row, size_t last) {
    return static_cast<size_t>((row - low_row) * width + (column - low_column)) * lasts + last;
  };
  const size_t size = static_cast<size_t>(width * (high_row - low_row + 1)) * lasts;
  std::vector<unsigned __int128> walks(size), next(size);
  walks[index(x, y, 6)] = 1;
  for (int64_t step = 0; step < n; ++step) {
    std::fill(next.begin(), next.end(), 0);
    for (int64_t row = low_row; row <= high_row; ++row) {
      for (int64_t column = low_column; column <= high_column; ++column) {
        for (size_t last = 0; last < lasts; ++last) {
          const unsigned __int128 here = walks[index(column, row, last)];
          if (here == 0) continue;
          for (int m = 0; m < MovesOf(rule); ++m) {
            const int64_t to_column = column + kMoves[m].dx, to_row = row + kMoves[m].dy;
            if (to_column < low_column || to_column > high_column || to_row < low_row ||
                to_row > high_row) {
              continue;
            }
            if (rule == paths::StepRule::kNonRetracing && last < 6 &&
                kMoves[last].opposite == kMoves[m].letter) {
              continue;
            }
            next[index(to_column, to_row, static_cast<size_t>(m))] += here;
          }
        }
      }
    }
    walks.swap(next);
  }
  if (v[4] < low_column || v[4] > high_column || v[5] < low_row || v[5] > high_row) return 0;
  unsigned __int128 total = 0;
  for (size_t last = 0; last < lasts; ++last) total += walks[index(v[4], v[5], last)];
  return total;
}

std::string Decimal(unsigned __int128 number) {
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(number % 10)));
    number /= 10;
  } while (number != 0);
  return digits;
}

// The message of the first argument that fails its check, or empty when all pass.
std::string FirstInvalid(const std::vector<int32_t>& v) {
  int64_t columns = v[0], rows = v[1];
  const char* names[] = {"x", "y", "a", "b"};
  for (int i = 0; i < 4; ++i) {
    int64_t count = i % 2 == 0 ? columns : rows;
    if (v[2 + i] < 0 || v[2 + i] >= count) {
      return "Invalid value: " + std::string(names[i]) + " = " + std::to_string(v[2 + i]) + "\n";
    }
  }
  if (v[6] > paths::kMaxWalk) return "Invalid value: pl = " + std::to_string(v[6]) + "\n";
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
  for (size_t i = 0; i < line.size(); ++i) {
    const Move* move = std::find_if(kMoves, kMoves + MovesOf(rule),
                                    [&](const Move& m) { return m.letter == line[i]; });
    if (move == kMoves + MovesOf(rule)) return false;
    if (rule == paths::StepRule::kNonRetracing && i > 0 && line[i - 1] == move->opposite) {
      return false;
    }
    column += move->dx;
    row += move->dy;
    if (column < 0 || column >= v[0] || row < 0 || row >= v[1]) return false;
  }
  return column == v[4] && row == v[5];
}

// Counts and samples: the count against the forward count (and the plain search's lines when
// short); a sample is min(m, count) walks of the run in the plain run's order, each once, and
// a subsequence of the plain search's lines when short.
void CheckCountOrSample(paths::StepRule rule, const std::vector<int32_t>& v,
                        const std::vector<std::string_view>& args, const common::Options& options) {
  std::string printed;
  int status;
  {
    common::Output out(&printed);
    status = paths::Run("p", "", rule, args, options, out);
    out.Flush();
  }
  FUZZ_CHECK(status == 0);
  const unsigned __int128 count = ForwardCount(rule, v);
  std::string plain;
  if (v[6] <= kLongestWalk) {
    PlainSearch search{rule, v[0], v[1], v[4], v[5], v[6], {}, {}};
    if (v[6] >= 0) search.Walk(v[2], v[3]);
    plain = search.lines;
    FUZZ_CHECK(static_cast<unsigned __int128>(std::count(plain.begin(), plain.end(), '\n')) ==
               count);
  }
  if (options.count) {
    FUZZ_CHECK(printed == Decimal(count) + "\n");
  } else {
    const std::vector<std::string> lines = SplitLines(printed);
    FUZZ_CHECK(lines.size() == std::min<unsigned __int128>(*options.sample, count));
    for (size_t i = 0; i < lines.size(); ++i) {
      FUZZ_CHECK(IsWalk(rule, v, lines[i]));
      FUZZ_CHECK(i == 0 || InStepOrder(lines[i - 1]) < InStepOrder(lines[i]));
    }
    if (v[6] <= kLongestWalk) {
      FUZZ_CHECK(paths_testing::IsSubsequence(lines, SplitLines(plain)));
    }
  }
  paths::Point start;
  std::string ignored;
  common::Output out(&ignored);
  FUZZ_CHECK(paths::SetArguments(args, start, out));
  paths::WalkCounts counts;
  counts.Build(rule, start);
  FUZZ_CHECK(counts.OK());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size < 1) return 0;
  const paths::StepRule rules[] = {paths::StepRule::kSquare, paths::StepRule::kTriangular,
                                   paths::StepRule::kNonRetracing};
  const paths::StepRule rule = rules[bytes[0] % 3];
  paths::Tuning tuning;
  tuning.replayed = 2 + bytes[0] / 3 % 5;
  tuning.piece_copies = bytes[0] / 15 % 2 == 0;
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
  const bool counted = options.count || options.sample.has_value();

  std::vector<std::string> arguments;
  for (size_t i = 0; i < positional.size() && i < 7; ++i) arguments.push_back(positional[i]);
  std::vector<int32_t> values;
  for (const std::string& text : arguments) values.push_back(common::LenientInt(text));
  const int32_t longest = counted ? kLongestCounted : kLongestWalk;
  if (values.size() == 7 && values[6] > longest && values[6] <= paths::kMaxWalk) {
    values[6] %= longest + 1;  // long walks multiply the output, not the coverage
    arguments[6] = std::to_string(values[6]);
  }

  std::vector<std::string_view> args(arguments.begin(), arguments.end());
  std::string printed;
  if (values.size() < 7 || !FirstInvalid(values).empty()) {
    int status;
    {
      common::Output out(&printed);
      status = paths::Run("p", "", rule, args, options, out);
      out.Flush();
    }
    FUZZ_CHECK(status == -1);
    if (values.size() < 7) {
      FUZZ_CHECK(printed == "Usage: p nc nr x y a b n\n" + std::string(paths::kUsageArguments) +
                                std::string(common::OptionsUsage(common::OptionSet::kSampling)));
    } else {
      FUZZ_CHECK(printed == FirstInvalid(values));
    }
    return 0;
  }
  if (counted) {
    CheckCountOrSample(rule, values, args, options);
    return 0;
  }
  paths::Point start;
  paths::EndingCache cache;
  {
    common::Output out(&printed);
    FUZZ_CHECK(paths::SetArguments(args, start, out));
    paths::Enumerate(rule, start, out, tuning, &cache);
    out.Flush();
  }
  PlainSearch plain{rule, values[0], values[1], values[4], values[5], values[6], {}, {}};
  if (values[6] >= 0) plain.Walk(values[2], values[3]);
  FUZZ_CHECK(printed == plain.lines);
  FUZZ_CHECK(cache.OK());

  paths::Lens lens;
  lens.Build(
      rule == paths::StepRule::kTriangular ? paths::Metric::kTriangular : paths::Metric::kSquare,
      start);
  FUZZ_CHECK(lens.OK());
  FUZZ_CHECK(WalksInLens(lens, start, values[6], printed));
  if (rule == paths::StepRule::kNonRetracing) {
    FUZZ_CHECK(paths::NonRetracingRule(start).reach().OK());
  }
  return 0;
}
