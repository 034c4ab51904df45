// The path programs' argument checks and enumeration. The first byte picks the step rule, the
// number of final steps replayed (2 to 6, so that short walks replay too) and whether walks are
// copied in pieces; the rest holds the seven arguments as text (nc nr x y a b n). Sizes are
// any, but the length is kept small so that every walk can be checked against a plain search.
// The endings cache, the lens and the reach table must hold their invariants, and every point of
// every walk must lie in the lens.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/decimal.h"
#include "paths/endings.h"
#include "paths/paths.h"
#include "paths/rules.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

constexpr int32_t kLongestWalk = 6;

struct Move {
  char letter;
  int dx, dy;
  char opposite;
};

constexpr Move kMoves[] = {{'r', 1, 0, 'l'},  {'l', -1, 0, 'r'}, {'u', 0, 1, 'd'},
                           {'d', 0, -1, 'u'}, {'v', 1, 1, 'e'},  {'e', -1, -1, 'v'}};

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
    int moves = rule == paths::StepRule::kTriangular ? 6 : 4;
    for (int i = 0; i < moves; ++i) {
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
  while (words >> word && texts.size() < 7) texts.push_back(word);
  std::vector<int32_t> values;
  for (const std::string& text : texts) values.push_back(common::LenientInt(text));
  if (values.size() == 7 && values[6] > kLongestWalk && values[6] <= paths::kMaxWalk) {
    values[6] %= kLongestWalk + 1;  // long walks multiply the output, not the coverage
    texts[6] = std::to_string(values[6]);
  }

  std::vector<std::string_view> args(texts.begin(), texts.end());
  std::string printed;
  if (values.size() < 7 || !FirstInvalid(values).empty()) {
    int status;
    {
      common::Output out(&printed);
      status = paths::Run("p", "", rule, args, {}, out);
      out.Flush();
    }
    FUZZ_CHECK(status == -1);
    if (values.size() < 7) {
      FUZZ_CHECK(printed == "Usage: p nc nr x y a b n\n" + std::string(paths::kUsageArguments));
    } else {
      FUZZ_CHECK(printed == FirstInvalid(values));
    }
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
