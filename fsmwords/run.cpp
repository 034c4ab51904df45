#include "fsmwords/run.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "common/big.h"
#include "common/decimal.h"
#include "common/draws.h"
#include "common/options.h"
#include "fsmwords/automaton.h"
#include "fsmwords/count.h"
#include "fsmwords/end_states.h"
#include "fsmwords/line_writer.h"
#include "fsmwords/progress.h"
#include "fsmwords/ranks.h"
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

// The system's own report: the text, ": " and the reason errno gives, on standard error. What
// the reader printed goes out first, so a terminal shows the two in order; when that write
// fails, the report still comes, before the write error.
void ReportUnreadableFile(common::Output& out) {
  int reason = errno;
  const int write_error = out.FlushOrError();
  errno = reason;
  std::perror("Error reading automaton file.\n");
  if (write_error != 0) common::EndOnWriteError(write_error);
}

mpz_class CountLines(int32_t start, const Tuning& tuning) {
  const EndStates ends(aut, endstate);
  Progress progress("fsmwords: counting", STDERR_FILENO);
  return CountWords(aut, ends, start, nstep, tuning, progress).lines;
}

// The word of a path, given by its transitions from the start.
void PrintPath(std::span<const uint32_t> path, common::Output& out, const Tuning& tuning) {
  aout.Clear();
  for (uint32_t t : path) aout.Append(aut.label(t));
  WriteLine(out, aout.View(), tuning.piece_copies);
}

// The lines of the ranks that a sample hands out, in increasing order: each found and printed
// in turn while the table is held whole, else found a group at a time.
void PrintRanked(int32_t start, common::RankSample& sample, common::Output& out,
                 const Tuning& tuning) {
  const EndStates ends(aut, endstate);
  Progress progress("fsmwords: sampling", STDERR_FILENO);
  RankTable table(aut, ends, start, nstep, tuning, progress);
  progress.Clear();
  const size_t path_bytes = static_cast<size_t>(nstep) * sizeof(uint32_t);
  const size_t group =
      table.holds_all() ? 1 : std::max<size_t>(1, kGroupBytes / std::max<size_t>(path_bytes, 1));
  std::vector<mpz_class> ranks;
  std::vector<uint32_t> paths;
  for (bool more = true; more;) {
    ranks.clear();
    mpz_class rank;
    while (ranks.size() < group && (more = sample.Next(rank))) ranks.push_back(rank);
    table.Unrank(ranks, paths);
    for (size_t i = 0; i < ranks.size(); ++i) {
      PrintPath(
          std::span(paths).subspan(i * static_cast<size_t>(nstep), static_cast<size_t>(nstep)), out,
          tuning);
    }
  }
}

// Whether a run's lines are the plain run's from its first line on, so that what the plain
// run prints before its words (the file's warnings) belongs to its output: not for a count or a
// sample, nor for a slice that starts later.
bool StartsTheRun(const common::Options& options) {
  if (options.count || options.sample) return false;
  if (options.part) return options.part->index == 1;
  if (options.from) return options.from->find_first_not_of('0') == std::string::npos;
  return true;
}

}  // namespace

void PrintCount(int32_t start, const common::Options& options, common::Output& out,
                const Tuning& tuning) {
  common::WriteBig(out, common::SliceOf(CountLines(start, tuning), options).lines);
  out.Put('\n');
}

void PrintSlice(int32_t start, const common::Options& options, common::Output& out,
                const Tuning& tuning) {
  const common::Slice slice = common::SliceOf(CountLines(start, tuning), options);
  const WalkBounds bounds{
      .lines = static_cast<int64_t>(std::min<uint64_t>(common::LinesToPrint(slice), INT64_MAX))};
  if (slice.lines == 0) return;
  if (slice.first == 0) {
    step(start, 0, out, tuning, bounds);
    return;
  }
  // A slice that starts later begins at its first line's path, found from the table of ranks,
  // and walks on from there as the plain run does.
  const EndStates ends(aut, endstate);
  Progress progress("fsmwords: finding the first line", STDERR_FILENO);
  RankTable table(aut, ends, start, nstep, tuning, progress);
  progress.Clear();
  std::vector<mpz_class> first = {slice.first};
  std::vector<uint32_t> path;
  table.Unrank(first, path);
  StepFrom(start, path, out, tuning, bounds);
}

void PrintSample(int32_t start, uint64_t m, uint64_t seed, common::Output& out,
                 const Tuning& tuning) {
  if (m == 0) return;
  const mpz_class total = CountLines(start, tuning);
  common::PrintSampleOf(
      total, m, seed, [&] { step(start, 0, out, tuning); },
      [&](common::RankSample& ranks) { PrintRanked(start, ranks, out, tuning); });
}

int Run(common::Arguments args, common::Output& out, const Tuning& tuning) {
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
  const int32_t read = ReadAutomaton(args[0], out, StartsTheRun(options) ? nullptr : &errors,
                                     tuning.remapped_growth);
  errors.Flush();
  if (read == 0) {
    ReportUnreadableFile(out);
    return -1;
  }
  const int32_t length = common::LenientInt(args[1]);
  const int32_t start = common::LenientInt(args[2]);
  std::vector<int32_t> ends;
  for (size_t i = 3; i < args.size(); ++i) ends.push_back(common::LenientInt(args[i]));
  SetWords(length, std::move(ends));
  if (options.count) {
    PrintCount(start, options, out, tuning);
  } else if (options.part || options.from) {
    PrintSlice(start, options, out, tuning);
  } else if (options.sample) {
    PrintSample(start, *options.sample, options.seed ? *options.seed : common::SystemSeed(), out,
                tuning);
  } else {
    step(start, 0, out, tuning);
  }
  return 0;
}

}  // namespace fsmwords
