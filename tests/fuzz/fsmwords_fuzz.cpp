// fsmwords's automaton reader, word walk and counts. The first line of the input holds the
// command-line values n, s and the end states; the rest is the automaton file. The walk's words
// must be exactly those of the plain walk (fsmwords/plain.h), whichever of its mechanisms are on:
// n / 9 picks them (a bit each for turning off the suffix blocks, the forward search, the dead
// ends, the meeting in the middle, the same sources and the piece copies, and for keeping dead
// ends everywhere), and whether the table of ranks keeps every level or only checkpoints. The
// count must be the plain count, and so must each line of the series; the word of each rank
// must be the line of that rank, the walk resumed from a rank the lines from there, and the rank
// of each of the first lines (--rank) that of the first line of its word, where no other text
// has one.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/decimal.h"
#include "fsmwords/automaton.h"
#include "fsmwords/count.h"
#include "fsmwords/plain.h"
#include "fsmwords/ranks.h"
#include "fsmwords/run.h"
#include "fsmwords/walk.h"
#include "fsmwords/words.h"
#include "tests/fsmwords/printed.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/support/lines.h"

namespace {

constexpr int32_t kLongestWord = 8;     // transitions: keeps a run small
constexpr int64_t kMostVisits = 20000;  // beyond this the plain walk is not run
constexpr size_t kMostRanked = 30;      // lines whose ranks are asked for

using fsmwords::Automaton;
using fsmwords::Words;
using fsmwords_testing::Printed;
using fsmwords_testing::WordsOfPaths;

bool IsWarningLines(std::string_view text) {
  std::istringstream lines{std::string(text)};
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("Warning: out of order state ", 0) != 0) return false;
  }
  return text.empty() || text.back() == '\n';
}

// The calls the plain walk makes: one for each path of 0 to n transitions from start, whatever
// state it ends in, which the plain count gives with every state an end state.
mpz_class PlainVisits(const Automaton& aut, int32_t n, int32_t start) {
  std::vector<int32_t> anywhere = {start};
  for (int32_t s = 0; s < static_cast<int32_t>(aut.states()); ++s) anywhere.push_back(s);
  for (uint32_t t = 0; t < aut.transitions(); ++t) anywhere.push_back(aut.target(t));
  mpz_class visits = 0;
  for (int32_t d = 0; d <= n; ++d) visits += fsmwords::PlainCount(Words(aut, d, anywhere), start);
  return visits;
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
  const bool checkpoints = (choice & 8) != 0;
  tuning.meet_in_middle = (choice & 16) == 0;
  tuning.same_sources = (choice & 32) == 0;
  tuning.dead_ends = (choice & 64) == 0;
  tuning.piece_copies = (choice & 128) == 0;
  int32_t start = numbers[1];
  std::vector<int32_t> ends(numbers.begin() + 2, numbers.end());

  common::Input in(data);
  std::string warnings;
  Automaton aut;
  bool read;
  {
    common::Output out(&warnings);
    read = !fsmwords::ReadAutomaton(in, out, aut);
    out.Flush();
  }
  FUZZ_CHECK(IsWarningLines(warnings));
  if (!read) return 0;
  FUZZ_CHECK(static_cast<int64_t>(aut.states()) == std::max<int64_t>(0, aut.ns));
  FUZZ_CHECK(aut.transition.size() == aut.transitions() + 1);
  for (int32_t s = 0; s < static_cast<int32_t>(aut.states()); ++s) {
    FUZZ_CHECK(aut.Begin(s) <= aut.End(s));
    for (uint32_t t = aut.Begin(s); t < aut.End(s); ++t) {
      FUZZ_CHECK(aut.label(t).size() <= fsmwords::kFieldMax);
    }
  }

  const Words question(aut, length, ends);
  fsmwords::Progress silent;
  const mpz_class count = fsmwords::PlainCount(question, start);
  FUZZ_CHECK(fsmwords::CountWords(question, start, tuning, silent) == count);
  // The plain walk follows every path of up to n transitions, and the walk no more of them.
  if (count > kMostVisits || PlainVisits(aut, length, start) > kMostVisits) return 0;
  std::string series;
  for (int32_t d = 0; d <= length; ++d) {
    series +=
        std::to_string(d) + " " + fsmwords::PlainCount(Words(aut, d, ends), start).get_str() + "\n";
  }
  FUZZ_CHECK(Printed([&](common::Output& out) {
               fsmwords::PrintSeries(question, start, out, tuning);
             }) == series);
  const std::string words =
      Printed([&](common::Output& out) { fsmwords::Walk(question, start, out, tuning); });
  FUZZ_CHECK(words ==
             Printed([&](common::Output& out) { fsmwords::PlainWalk(question, start, out); }));
  const int64_t lines = static_cast<int64_t>(std::count(words.begin(), words.end(), '\n'));
  FUZZ_CHECK(count == lines);
  if (length < 1 || count == 0) return 0;
  // Every rank's word, from a table held whole or from checkpoints, is the line of that rank.
  fsmwords::RankTable table(question, start, tuning, silent,
                            checkpoints ? 0 : fsmwords::RankTable::kBudget);
  std::vector<mpz_class> ranks;
  for (int64_t r = 0; r < lines; ++r) ranks.push_back(r);
  std::vector<uint32_t> paths;
  table.Unrank(ranks, paths);
  FUZZ_CHECK(table.OK());
  FUZZ_CHECK(WordsOfPaths(aut, paths, static_cast<size_t>(length)) == words);
  // A slice from the middle: the walk resumed from a rank's path prints the lines from there.
  const size_t from = static_cast<size_t>(lines / 2);
  const std::string resumed = Printed([&](common::Output& out) {
    fsmwords::WalkFrom(
        question, start,
        std::span(paths).subspan(from * static_cast<size_t>(length), static_cast<size_t>(length)),
        out, tuning, 3);
  });
  size_t begin = 0;
  for (size_t line = 0; line < from; ++line) begin = words.find('\n', begin) + 1;
  size_t end = begin;
  for (int line = 0; line < 3 && end < words.size(); ++line) end = words.find('\n', end) + 1;
  FUZZ_CHECK(resumed == words.substr(begin, end - begin));
  // --rank of the first lines, and of each one's word with a letter dropped or added where it is
  // no line: the first line's rank of each word, or a line named and status 1.
  const std::vector<std::string> all = testing_support::SplitLines(words);
  std::string input;
  std::string ranked;
  bool missing = false;
  auto expect = [&](const std::string& text) {
    input += text + "\n";
    const auto found = std::find(all.begin(), all.end(), text);
    if (found == all.end()) {
      missing = true;
    } else {
      ranked += std::to_string(found - all.begin()) + "\n";
    }
  };
  for (size_t i = 0; i < all.size() && i < kMostRanked; ++i) {
    expect(all[i]);
    if (!all[i].empty()) expect(all[i].substr(1));
    expect(all[i] + "a");
  }
  common::Input ranks_in(input, 3);
  std::string printed;
  common::Output ranks_out(&printed);
  size_t named = 0;
  const int status = fsmwords::PrintRanks(question, start, ranks_in, ranks_out, tuning,
                                          [&](std::string_view) { ++named; });
  ranks_out.Flush();
  FUZZ_CHECK(printed == ranked);
  FUZZ_CHECK(status == (missing ? 1 : 0));
  FUZZ_CHECK(named == static_cast<size_t>(std::count(input.begin(), input.end(), '\n')) -
                          static_cast<size_t>(std::count(ranked.begin(), ranked.end(), '\n')));
  return 0;
}
