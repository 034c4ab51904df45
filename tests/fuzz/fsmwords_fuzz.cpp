// fsmwords's automaton reader and word walk. The first line of the input holds the command-line
// values n, s and the end states; the rest is the automaton file. The walk's words must be
// exactly those of a plain walk that follows every path, whichever of its mechanisms are on:
// n / 9 picks them (a bit each for turning off the suffix blocks and the finish rows, keeping
// dead ends everywhere, and a block budget small enough that levels of blocks are dropped), and
// each mechanism's OK() must hold at the end.
#include <cstddef>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/decimal.h"
#include "fsmwords/automaton.h"
#include "fsmwords/words.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

constexpr int32_t kLongestWord = 8;     // transitions: keeps a run small
constexpr int64_t kMostVisits = 20000;  // beyond this the plain walk is not run

struct PlainWalk {
  std::string words;
  std::vector<std::string_view> labels;
  int64_t visits = 0;
  std::set<std::pair<int32_t, int32_t>> pairs;  // (state, depth) visited

  void Step(int32_t state, int32_t depth) {
    if (++visits > kMostVisits) return;
    pairs.emplace(state, depth);
    if (depth >= fsmwords::nstep) {
      for (int32_t end : fsmwords::endstate) {
        if (end != state || depth > fsmwords::nstep) continue;
        for (std::string_view label : labels) words.append(label);
        words.push_back('\n');
        return;
      }
      return;
    }
    if (!fsmwords::InTable(state)) return;
    for (uint32_t t = fsmwords::aut.Begin(state); t < fsmwords::aut.End(state); ++t) {
      labels.push_back(fsmwords::aut.label(t));
      Step(fsmwords::aut.target(t), depth + 1);
      labels.pop_back();
    }
  }
};

bool IsWarningLines(std::string_view text) {
  std::istringstream lines{std::string(text)};
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("Warning: out of order state ", 0) != 0) return false;
  }
  return text.empty() || text.back() == '\n';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  std::string_view data(reinterpret_cast<const char*>(bytes), size);
  std::istringstream values{std::string(fuzzing::TakeLine(data))};
  std::vector<int32_t> numbers;
  std::string word;
  while (values >> word && numbers.size() < 6) numbers.push_back(common::LenientInt(word));
  if (numbers.size() < 3) return 0;
  int32_t length = numbers[0] % (kLongestWord + 1);
  const int32_t choice = (numbers[0] / (kLongestWord + 1)) % 64;
  fsmwords::Mechanisms mechanisms;
  mechanisms.suffix_blocks = (choice & 1) == 0;
  mechanisms.finish_rows = (choice & 2) == 0;
  mechanisms.dead_ends_where_met_twice = (choice & 4) == 0;
  if ((choice & 8) != 0) mechanisms.block_budget = 300;
  mechanisms.fetch_ahead = (choice & 16) == 0;
  mechanisms.swept_levels = (choice & 32) == 0;
  mechanisms.check = true;
  fsmwords::mechanisms = mechanisms;
  int32_t start = numbers[1];
  std::vector<int32_t> ends(numbers.begin() + 2, numbers.end());

  common::Input in(data);
  std::string warnings;
  int32_t read;
  {
    common::Output out(&warnings);
    read = fsmwords::ReadAutomaton(in, out);
    out.Flush();
  }
  FUZZ_CHECK(read == 0 || read == 1);
  FUZZ_CHECK(IsWarningLines(warnings));
  if (read == 0) return 0;
  FUZZ_CHECK(static_cast<int64_t>(fsmwords::aut.states()) ==
             std::max<int64_t>(0, fsmwords::aut.ns));
  FUZZ_CHECK(fsmwords::aut.transition.size() == fsmwords::aut.transitions() + 1);
  for (int32_t s = 0; s < static_cast<int32_t>(fsmwords::aut.states()); ++s) {
    FUZZ_CHECK(fsmwords::aut.Begin(s) <= fsmwords::aut.End(s));
    for (uint32_t t = fsmwords::aut.Begin(s); t < fsmwords::aut.End(s); ++t) {
      FUZZ_CHECK(fsmwords::aut.label(t).size() <= fsmwords::kFieldMax);
    }
  }

  fsmwords::SetWords(length, ends);
  std::string words;
  fsmwords::WalkCounts counts;
  {
    common::Output out(&words);
    counts = fsmwords::step(start, 0, out, kMostVisits);
    out.Flush();
  }
  FUZZ_CHECK(counts.mechanisms_ok);
  if (counts.cut_short) return 0;
  // The pruned walk never strays: its visits are bounded by what it prints, and it visits each
  // pair that prints nothing once at most.
  FUZZ_CHECK(counts.steps <= (int64_t{std::max(length, 0)} + 1) * counts.lines + 1);
  PlainWalk plain;
  plain.Step(start, 0);
  if (plain.visits > kMostVisits) return 0;
  FUZZ_CHECK(words == plain.words);
  FUZZ_CHECK(static_cast<size_t>(counts.probes) <= plain.pairs.size());
  return 0;
}
