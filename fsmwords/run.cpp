#include "fsmwords/run.h"

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "common/big.h"
#include "common/decimal.h"
#include "common/draws.h"
#include "common/options.h"
#include "common/rank_lines.h"
#include "fsmwords/automaton.h"
#include "fsmwords/count.h"
#include "fsmwords/line_writer.h"
#include "fsmwords/progress.h"
#include "fsmwords/ranks.h"
#include "fsmwords/walk.h"
#include "fsmwords/words.h"

namespace fsmwords {

namespace {

constexpr std::string_view kUsage =
    " file.aut2 n s e1 e2 ...\n"
    "  Generates all words of a given length accepted by an automaton.\n"
    "  Result is printed to stdout.\n"
    "  file.aut2  = automaton input file\n"
    "  n = length of words\n"
    "  s = start state\n"
    "  ei = end state i\n";

// The most bytes of paths that a sample finds at once, when the table of ranks is not held whole
// and each group of ranks costs a descent through levels found again.
constexpr uint64_t kGroupBytes = uint64_t{16} << 20;

void WriteUsageText(common::Output& out) {
  common::WriteUsage(out, common::ProgramName(), kUsage);
  out.Write(common::OptionsUsage(common::OptionSet::kSampling));
}

// The system error reporter's report: the text, ": " and the system's description of the error,
// on standard error. What the reader printed goes out first, so a terminal shows the two in
// order; when that write fails, the report still comes, before the write error.
void ReportUnreadableFile(const common::Refusal& refusal, common::Output& out) {
  const int write_error = out.FlushOrError();
  common::Output errors(STDERR_FILENO);
  errors.Write("Error reading automaton file.\n: ");
  errors.Write(refusal.reason());
  errors.Put('\n');
  errors.Flush();
  if (write_error != 0) common::EndOnWriteError(write_error);
}

mpz_class CountLines(const Words& words, int32_t start, const Tuning& tuning) {
  Progress progress("fsmwords: counting", STDERR_FILENO);
  return CountWords(words, start, tuning, progress);
}

// The word of a path, given by its transitions from the start.
void PrintPath(const Automaton& aut, std::span<const uint32_t> path, WordBuffer& aout,
               common::Output& out, const Tuning& tuning) {
  aout.Clear();
  for (uint32_t t : path) aout.Append(aut.label(t));
  WriteLine(out, aout.View(), tuning.piece_copies);
}

// The lines of the ranks that a sample hands out, in increasing order: each found and printed
// in turn while the table is held whole, else found a group at a time.
void PrintRanked(const Words& words, int32_t start, common::RankSample& sample, common::Output& out,
                 const Tuning& tuning) {
  Progress progress("fsmwords: sampling", STDERR_FILENO);
  RankTable table(words, start, tuning, progress);
  progress.Clear();
  const size_t nstep = static_cast<size_t>(words.nstep);
  const size_t path_bytes = nstep * sizeof(uint32_t);
  const size_t group =
      table.holds_all() ? 1 : std::max<size_t>(1, kGroupBytes / std::max<size_t>(path_bytes, 1));
  std::vector<mpz_class> ranks;
  std::vector<uint32_t> paths;
  WordBuffer aout;
  for (bool more = true; more;) {
    ranks.clear();
    mpz_class rank;
    while (ranks.size() < group && (more = sample.Next(rank))) ranks.push_back(rank);
    table.Unrank(ranks, paths);
    for (size_t i = 0; i < ranks.size(); ++i) {
      PrintPath(words.aut, std::span(paths).subspan(i * nstep, nstep), aout, out, tuning);
    }
  }
}

// Whether a run's lines are the plain run's from its first line on, so that what the plain
// run prints before its words (the file's warnings) belongs to its output: not for a count or a
// sample, nor for a slice that starts later.
bool StartsTheRun(const common::Options& options) {
  if (options.count || options.series || options.sample || options.rank) return false;
  if (options.part) return options.part->index == 1;
  if (options.from) return options.from->find_first_not_of('0') == std::string::npos;
  return true;
}

}  // namespace

void PrintCount(const Words& words, int32_t start, const common::Options& options,
                common::Output& out, const Tuning& tuning) {
  common::WriteBig(out, common::SliceOf(CountLines(words, start, tuning), options).lines);
  out.Put('\n');
}

void PrintSlice(const Words& words, int32_t start, const common::Options& options,
                common::Output& out, const Tuning& tuning) {
  const common::Slice slice = common::SliceOf(CountLines(words, start, tuning), options);
  if (slice.lines == 0) return;
  const uint64_t lines = common::LinesToPrint(slice);
  if (slice.first == 0) {
    Walk(words, start, out, tuning, lines);
    return;
  }
  // A slice that starts later begins at its first line's path, found from the table of ranks,
  // and walks on from there as the plain run does.
  Progress progress("fsmwords: finding the first line", STDERR_FILENO);
  RankTable table(words, start, tuning, progress);
  progress.Clear();
  std::vector<mpz_class> first = {slice.first};
  std::vector<uint32_t> path;
  table.Unrank(first, path);
  WalkFrom(words, start, path, out, tuning, lines);
}

void PrintSeries(const Words& words, int32_t start, common::Output& out, const Tuning& tuning) {
  Progress progress("fsmwords: counting", STDERR_FILENO);
  CountSeries(words, start, tuning, progress, [&](int64_t length, const mpz_class& count) {
    progress.Clear();
    out.WriteInt(length);
    out.Put(' ');
    common::WriteBig(out, count);
    out.Put('\n');
  });
}

int PrintRanks(const Words& words, int32_t start, common::Input& in, common::Output& out,
               const Tuning& tuning, const common::Complainer& complain) {
  const int64_t length = words.nstep;
  std::optional<RankTable> table;
  if (length > 0) {
    Progress progress("fsmwords: counting", STDERR_FILENO);
    table.emplace(words, start, tuning, progress);
  }
  // No word is longer than n of the longest label.
  size_t longest = 0;
  for (uint32_t t = 0; t < words.aut.transitions(); ++t) {
    longest = std::max(longest, words.aut.LabelSize(t));
  }
  const size_t most = length <= 0 ? 0
                      : longest > SIZE_MAX / static_cast<size_t>(length)
                          ? SIZE_MAX - 1
                          : longest * static_cast<size_t>(length);
  return common::PrintRanks(
      in, most, "words",
      [&](std::string_view word) -> std::optional<mpz_class> {
        if (length > 0) return table->RankOfWord(word);
        if (length == 0 && word.empty() && words.endstate.Contains(start)) return mpz_class(0);
        return std::nullopt;
      },
      out, complain);
}

void PrintSample(const Words& words, int32_t start, uint64_t m, uint64_t seed, common::Output& out,
                 const Tuning& tuning) {
  if (m == 0) return;
  const mpz_class total = CountLines(words, start, tuning);
  common::PrintSampleOf(
      total, m, seed, [&] { Walk(words, start, out, tuning); },
      [&](common::RankSample& ranks) { PrintRanked(words, start, ranks, out, tuning); });
}

int RunCommandLine(common::Arguments args, common::Output& out, const Tuning& tuning) {
  common::Options options;
  if (std::optional<int> status = common::TakeOptionsOrEnd(args, common::OptionSet::kSampling,
                                                           options, out, WriteUsageText)) {
    return *status;
  }
  if (args.size() < 4) {
    WriteUsageText(out);
    return common::kUsageStatus;
  }
  // The file's warnings stand before the words, as the plain run prints them; a count, a sample
  // or a slice after the first puts them on standard error, so that what it prints is only the
  // number or the words, and the slices of a run put together are the run.
  common::Output errors(STDERR_FILENO);
  Automaton aut;
  const common::Refusal unreadable = ReadAutomaton(
      args[0], out, StartsTheRun(options) ? out : errors, aut, tuning.remapped_growth);
  errors.Flush();
  if (unreadable) {
    ReportUnreadableFile(unreadable, out);
    return -1;
  }
  const int32_t nstep = common::LenientInt(args[1]);
  const int32_t start = common::LenientInt(args[2]);
  std::vector<int32_t> endstate;
  for (size_t i = 3; i < args.size(); ++i) endstate.push_back(common::LenientInt(args[i]));
  const Words words(aut, nstep, endstate);
  if (options.rank) {
    const std::unique_ptr<common::Input> in = common::Input::StandardInput();
    return PrintRanks(words, start, *in, out, tuning);
  }
  if (options.series) {
    PrintSeries(words, start, out, tuning);
  } else if (options.count) {
    PrintCount(words, start, options, out, tuning);
  } else if (options.part || options.from) {
    PrintSlice(words, start, options, out, tuning);
  } else if (options.sample) {
    PrintSample(words, start, *options.sample, options.seed ? *options.seed : common::SystemSeed(),
                out, tuning);
  } else {
    Walk(words, start, out, tuning);
  }
  return 0;
}

}  // namespace fsmwords
