// fsmwords's automaton reader, word walk and counts. The first line of the input holds the
// command-line values n, s and the end states; the rest is the automaton file. The walk's words
// must be exactly those of a plain walk that follows every path, whichever of its mechanisms are
// on: n / 9 picks them (a bit each for turning off the suffix blocks, the forward search, the
// meeting in the middle, the same sources, the sweeps and the piece copies, keeping dead ends
// everywhere, and a block budget small enough that levels of blocks are dropped), and each
// mechanism's OK() must hold at the end. The count must be the number of those words, the word of
// each rank the line of that rank, and the walk resumed from a rank the lines from there.
#include <cstddef>
#include <cstdint>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/decimal.h"
#include "fsmwords/automaton.h"
#include "fsmwords/count.h"
#include "fsmwords/end_states.h"
#include "fsmwords/ranks.h"
#include "fsmwords/words.h"
#include "tests/fsmwords/plain_walk.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

constexpr int32_t kLongestWord = 8;     // transitions: keeps a run small
constexpr int64_t kMostVisits = 20000;  // beyond this the plain walk is not run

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
  const int32_t choice = (numbers[0] / (kLongestWord + 1)) % 256;
  fsmwords::Tuning tuning;
  tuning.suffix_blocks = (choice & 1) == 0;
  tuning.forward_reach = (choice & 2) == 0;
  tuning.dead_ends_where_met_twice = (choice & 4) == 0;
  if ((choice & 8) != 0) tuning.block_budget = 300;
  tuning.meet_in_middle = (choice & 16) == 0;
  tuning.same_sources = (choice & 32) == 0;
  tuning.swept_levels = (choice & 64) == 0;
  tuning.piece_copies = (choice & 128) == 0;
  tuning.checked = true;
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
  fsmwords::WalkStats stats;
  {
    common::Output out(&words);
    stats = fsmwords::step(start, 0, out, tuning, {.visits = kMostVisits});
    out.Flush();
  }
  FUZZ_CHECK(stats.mechanisms_ok);
  if (stats.cut_short) return 0;
  // The pruned walk never strays: its visits are bounded by what it prints, and it visits each
  // pair that prints nothing once at most.
  FUZZ_CHECK(stats.steps <= (int64_t{std::max(length, 0)} + 1) * stats.lines + 1);
  fsmwords_testing::PlainWalk plain(length, ends, kMostVisits);
  const std::string& plain_words = plain.From(start);
  if (!plain.complete()) return 0;
  FUZZ_CHECK(words == plain_words);
  FUZZ_CHECK(static_cast<size_t>(stats.probes) <= plain.pairs());

  const fsmwords::EndStates end_states(fsmwords::aut, ends);
  fsmwords::Progress silent;
  const mpz_class count =
      fsmwords::CountWords(fsmwords::aut, end_states, start, length, tuning, silent).lines;
  FUZZ_CHECK(count == stats.lines);
  if (length < 1 || count == 0) return 0;
  // Every rank's word, from a table held whole or from checkpoints, is the line of that rank.
  fsmwords::RankTable table(fsmwords::aut, end_states, start, length, tuning, silent,
                            (choice & 8) != 0 ? 0 : fsmwords::RankTable::kBudget);
  std::vector<mpz_class> ranks;
  for (int64_t r = 0; r < stats.lines; ++r) ranks.push_back(r);
  std::vector<uint32_t> paths;
  table.Unrank(ranks, paths);
  FUZZ_CHECK(table.OK());
  const std::string unranked = fsmwords_testing::WordsOfPaths(paths, static_cast<size_t>(length));
  FUZZ_CHECK(unranked == words);
  // A slice from the middle: the walk resumed from a rank's path prints the lines from there.
  const size_t from = static_cast<size_t>(stats.lines / 2);
  std::string resumed;
  {
    common::Output out(&resumed);
    fsmwords::StepFrom(
        start,
        std::span(paths).subspan(from * static_cast<size_t>(length), static_cast<size_t>(length)),
        out, tuning, {.lines = 3});
    out.Flush();
  }
  size_t begin = 0;
  for (size_t line = 0; line < from; ++line) begin = words.find('\n', begin) + 1;
  size_t end = begin;
  for (int line = 0; line < 3 && end < words.size(); ++line) end = words.find('\n', end) + 1;
  FUZZ_CHECK(resumed == words.substr(begin, end - begin));
  return 0;
}
