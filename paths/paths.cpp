/*
 * Turns a command line into one run: RunCommandLine takes the options, hands seven words to
 * SetArguments, and sends the run to PrintRanks or through Print to the plain enumeration, a
 * count, a series, a sample or a slice. SetArguments has to come before an enumeration, since it
 * fills the process-wide variables that the recursive walk reads along with the Setting that the
 * other functions take. Sampling, ranking and printing a slice first build a WalkCounts table,
 * which maps between ranks and walks. Refusals travel up as values, and RunCommandLine turns them
 * into messages and exit statuses.
 */
#include "paths/paths.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

#include "common/big.h"
#include "common/decimal.h"
#include "common/rank_lines.h"
#include "paths/counts.h"

namespace paths {

namespace {

// What sets the three programs apart: their names, their own usage lines after the first, and
// their step rules.
struct Program {
  std::string_view name;
  // Whole lines with their line ends, since WriteUsageText writes them unchanged between the first
  // usage line and kUsageArguments.
  std::string_view description;
  StepRule rule;
};

constexpr Program kPrograms[] = {
    {"quadpath", "  Generates paths in a finite square lattice from (x,y) to (a,b).\n",
     StepRule::kSquare},
    {"hexpath", "  Generates paths in a finite triangular lattice from (x,y) to (a,b).\n",
     StepRule::kTriangular},
    {"quadpath2",
     "  Generates paths in a finite square lattice from (x,y) to (a,b).\n"
     "  quadpath2 does not allow the previous step to be retraced.\n",
     StepRule::kNonRetracing},
};

// The search result is dereferenced without a test for the end, so kPrograms must hold an entry
// for every StepRule; a new rule needs its row there.
const Program& ProgramOf(StepRule rule) {
  return *std::find_if(std::begin(kPrograms), std::end(kPrograms),
                       [rule](const Program& program) { return program.rule == rule; });
}

// The usage text: "Usage: ", the program's name and the argument names, then its own description
// lines, kUsageArguments and the lines of the options.
void WriteUsageText(const Program& program, common::Output& out) {
  common::WriteUsage(out, program.name, " nc nr x y a b n\n");
  out.Write(program.description);
  out.Write(kUsageArguments);
  out.Write(common::OptionsUsage(common::OptionSet::kSampling));
}

// A count of 0 or less leaves no index at all; -1 says so without overflowing at INT32_MIN.
int32_t HighestIndex(int32_t count) {
  return count > 0 ? count - 1 : -1;
}

common::Refusal Invalid(std::string_view name, int32_t value) {
  return common::Refusal::Because("Invalid value: " + std::string(name) + " = " +
                                  std::to_string(value));
}

// Whether the options ask for the plain run, whose walks are at most kMaxWalk steps long.
bool PlainRun(const common::Options& options) {
  return !options.count && !options.series && !options.sample && !options.part && !options.from &&
         !options.rank;
}

void WriteCount(common::Output& out, const mpz_class& count) {
  common::WriteBig(out, count);
  out.Put('\n');
}

// What the options ask of a run whose arguments passed their checks.
common::Refusal Print(StepRule rule, const Setting& setting, const common::Options& options,
                      common::Output& out, const Tuning& tuning) {
  // The order of these tests settles combinations: a slice is tested before the count, so that
  // --count with --part or --from reaches PrintSlice, which gives the number of the slice's lines
  // and not of all walks.
  if (options.series) return PrintSeries(rule, setting, out, tuning);
  if (options.part || options.from) return PrintSlice(rule, setting, options, out, tuning);
  if (options.count) return PrintCount(rule, setting, out, tuning);
  if (options.sample) {
    return PrintSample(rule, setting, *options.sample,
                       options.seed ? *options.seed : common::SystemSeed(), out, tuning);
  }
  Enumerate(rule, setting, out, tuning);
  return {};
}

}  // namespace

std::optional<StepRule> RuleOfProgram(std::string_view name) {
  for (const Program& program : kPrograms) {
    if (program.name == name) return program.rule;
  }
  return std::nullopt;
}

// On a refusal, the process-wide variables converted so far keep their new values while setting
// stays untouched, so a caller must not start a walk after one.
common::Refusal SetArguments(std::span<const std::string_view> args, Setting& setting,
                             int32_t most_length) {
  // With nc given as 5 the highest column is 4, and x may be 0 to 4. A count of 0 gives -1, which
  // no x can satisfy, so an empty lattice is refused at x or y without a test of its own.
  nc = HighestIndex(common::LenientInt(args[0]));
  nr = HighestIndex(common::LenientInt(args[1]));
  Point start;
  start.column = common::LenientInt(args[2]);
  if (start.column > nc || start.column < 0) return Invalid("x", start.column);
  start.row = common::LenientInt(args[3]);
  if (start.row > nr || start.row < 0) return Invalid("y", start.row);
  a = common::LenientInt(args[4]);
  if (a > nc || a < 0) return Invalid("a", a);
  b = common::LenientInt(args[5]);
  if (b > nr || b < 0) return Invalid("b", b);
  walklen = common::LenientInt(args[6]);
  // Only the upper limit is tested. A negative n passes, so code that sizes something by the
  // length has to clamp it first, as PrintRanks does.
  if (walklen > most_length) return Invalid("pl", walklen);
  std::memset(walkstr, 0, sizeof walkstr);
  setting = Setting{nc, nr, start, Point{a, b}, walklen};
  return {};
}

common::Refusal PrintCount(StepRule rule, const Setting& setting, common::Output& out,
                           const Tuning& tuning) {
  mpz_class count;
  if (common::Refusal refusal = CountWalks(rule, setting, tuning, count)) return refusal;
  WriteCount(out, count);
  return {};
}

common::Refusal PrintSeries(StepRule rule, const Setting& setting, common::Output& out,
                            const Tuning& tuning) {
  // CountSeries calls back with a length and its count, and each call becomes one line, so no list
  // of counts is gathered here.
  return CountSeries(rule, setting, tuning, [&](int32_t length, const mpz_class& count) {
    out.WriteInt(length);
    out.Put(' ');
    WriteCount(out, count);
  });
}

common::Refusal PrintSample(StepRule rule, const Setting& setting, uint64_t m, uint64_t seed,
                            common::Output& out, const Tuning& tuning) {
  WalkCounts counts;
  if (common::Refusal refusal = counts.Build(rule, setting)) return refusal;
  const mpz_class total = counts.Total();
  common::PrintSampleOf(
      total, m, seed,
      [&] {
        // This branch prints all the walks. A walk of more than kMaxWalk letters does not fit
        // walkstr, so the table prints the ranks from 0 on in place of the enumeration.
        if (setting.length <= kMaxWalk) {
          Enumerate(rule, setting, out, tuning);
        } else {
          counts.PrintRange(0, common::LinesToPrint({0, total}), out, tuning);
        }
      },
      [&](common::RankSample& ranks) { counts.PrintRanked(ranks, out, tuning); });
  return {};
}

common::Refusal PrintSlice(StepRule rule, const Setting& setting, const common::Options& options,
                           common::Output& out, const Tuning& tuning) {
  // The number of lines in a slice follows from the total and the options, so no walk has to be
  // found by its rank here.
  if (options.count) {
    mpz_class count;
    if (common::Refusal refusal = CountWalks(rule, setting, tuning, count)) return refusal;
    WriteCount(out, common::SliceOf(count, options).lines);
    return {};
  }
  WalkCounts counts;
  // The walk of a rank needs every level.
  if (common::Refusal refusal = counts.Build(rule, setting)) return refusal;
  const common::Slice slice = common::SliceOf(counts.Total(), options);
  // An empty slice has no first walk, so it must end before Unrank.
  if (slice.lines == 0) return {};
  if (setting.length > kMaxWalk) {
    counts.PrintRange(slice.first, common::LinesToPrint(slice), out, tuning);
    return {};
  }
  // Unrank has to come first: EnumerateFrom is given neither the rank nor the table, and goes on
  // from the walk that Unrank found.
  counts.Unrank(slice.first);
  EnumerateFrom(rule, setting, common::LinesToPrint(slice), out, tuning);
  return {};
}

int PrintRanks(StepRule rule, const Setting& setting, common::Input& in, common::Output& out,
               const common::Complainer& complain) {
  WalkCounts counts;
  // A count that outgrew its table would give wrong ranks.
  if (common::Refusal refusal = counts.Build(rule, setting)) {
    complain(refusal.reason());
    return 1;
  }
  // A negative length is taken as 0, because a cast of -1 to size_t would give the largest size
  // there is.
  return common::PrintRanks(
      in, static_cast<size_t>(std::max(setting.length, 0)), "walks",
      [&](std::string_view walk) { return counts.Rank(walk); }, out, complain);
}

int RunCommandLine(StepRule rule, common::Arguments args, common::Output& out,
                   const Tuning& tuning) {
  const Program& program = ProgramOf(rule);
  common::Options options;
  if (std::optional<int> status =
          common::TakeOptionsOrEnd(args, common::OptionSet::kSampling, options, out,
                                   [&](common::Output& o) { WriteUsageText(program, o); })) {
    return *status;
  }
  if (args.size() < 7) {
    WriteUsageText(program, out);
    return common::kUsageStatus;
  }
  // Only the first seven arguments count; the rest are ignored.
  std::array<std::string_view, 7> words;
  std::copy(args.begin(), args.begin() + 7, words.begin());
  Setting setting;
  // No int32_t exceeds INT32_MAX, so with one of the options every converted n passes; the plain
  // run is held to what walkstr has room for.
  if (common::Refusal invalid =
          SetArguments(words, setting, PlainRun(options) ? kMaxWalk : INT32_MAX)) {
    out.Write(invalid.reason());
    out.Put('\n');
    return -1;
  }
  // Ranking is taken out before Print, which has no case for it and would fall through to the
  // plain enumeration.
  if (options.rank) {
    const std::unique_ptr<common::Input> in = common::Input::StandardInput();
    return PrintRanks(rule, setting, *in, out);
  }
  if (common::Refusal refusal = Print(rule, setting, options, out, tuning)) {
    common::Complain(refusal.reason());
    return 1;
  }
  return 0;
}

}  // namespace paths
