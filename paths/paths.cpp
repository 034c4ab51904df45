#include "paths/paths.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <optional>

#include "common/big.h"
#include "common/decimal.h"
#include "common/program.h"
#include "paths/counts.h"

namespace paths {

namespace {

// A count of 0 or less leaves no index at all; -1 says so without overflowing at INT32_MIN.
int32_t HighestIndex(int32_t count) {
  return count > 0 ? count - 1 : -1;
}

bool Refuse(std::string_view name, int32_t value, common::Output& out) {
  out.Write("Invalid value: ");
  out.Write(name);
  out.Write(" = ");
  out.WriteInt(value);
  out.Put('\n');
  return false;
}

}  // namespace

bool SetArguments(std::span<const std::string_view> args, Setting& setting, common::Output& out) {
  nc = HighestIndex(common::LenientInt(args[0]));
  nr = HighestIndex(common::LenientInt(args[1]));
  Point start;
  start.column = common::LenientInt(args[2]);
  if (start.column > nc || start.column < 0) return Refuse("x", start.column, out);
  start.row = common::LenientInt(args[3]);
  if (start.row > nr || start.row < 0) return Refuse("y", start.row, out);
  a = common::LenientInt(args[4]);
  if (a > nc || a < 0) return Refuse("a", a, out);
  b = common::LenientInt(args[5]);
  if (b > nr || b < 0) return Refuse("b", b, out);
  walklen = common::LenientInt(args[6]);
  if (walklen > kMaxWalk) return Refuse("pl", walklen, out);
  std::memset(walkstr, 0, sizeof walkstr);
  setting = Setting{nc, nr, start, Point{a, b}, walklen};
  return true;
}

void PrintCount(StepRule rule, const Setting& setting, common::Output& out) {
  WalkCounts counts;
  counts.Build(rule, setting, false);
  common::WriteBig(out, counts.Total());
  out.Put('\n');
}

void PrintSample(StepRule rule, const Setting& setting, uint64_t m, uint64_t seed,
                 common::Output& out, const Tuning& tuning) {
  WalkCounts counts;
  counts.Build(rule, setting);
  common::PrintSampleOf(
      counts.Total(), m, seed, [&] { Enumerate(rule, setting, out, tuning); },
      [&](common::RankSample& ranks) { counts.PrintRanked(ranks, out, tuning); });
}

void PrintSlice(StepRule rule, const Setting& setting, const common::Options& options,
                common::Output& out, const Tuning& tuning) {
  WalkCounts counts;
  counts.Build(rule, setting, !options.count);  // the walk of a rank needs every level
  const common::Slice slice = common::SliceOf(counts.Total(), options);
  if (options.count) {
    common::WriteBig(out, slice.lines);
    out.Put('\n');
    return;
  }
  if (slice.lines == 0) return;
  counts.Unrank(slice.first);
  EnumerateFrom(rule, setting, common::LinesToPrint(slice), out, tuning);
}

void WriteUsageText(std::string_view name, std::string_view description, common::Output& out) {
  common::WriteUsage(out, name, " nc nr x y a b n\n");
  out.Write(description);
  out.Write(kUsageArguments);
  out.Write(common::OptionsUsage(common::OptionSet::kSampling));
}

int Run(std::string_view name, std::string_view description, StepRule rule,
        std::span<const std::string_view> args, const common::Options& options, common::Output& out,
        const Tuning& tuning) {
  if (args.size() < 7) {
    WriteUsageText(name, description, out);
    return common::kUsageStatus;
  }
  Setting setting;
  if (!SetArguments(args, setting, out)) return -1;
  if (options.part || options.from) {
    PrintSlice(rule, setting, options, out, tuning);
  } else if (options.count) {
    PrintCount(rule, setting, out);
  } else if (options.sample) {
    PrintSample(rule, setting, *options.sample, options.seed ? *options.seed : common::SystemSeed(),
                out, tuning);
  } else {
    Enumerate(rule, setting, out, tuning);
  }
  return 0;
}

int RunCommandLine(std::string_view name, std::string_view description, StepRule rule,
                   common::Arguments args, common::Output& out) {
  common::Options options;
  if (std::optional<int> status = common::TakeOptionsOrEnd(
          args, common::OptionSet::kSampling, options, out,
          [&](common::Output& o) { WriteUsageText(name, description, o); })) {
    return *status;
  }
  // Only the first seven arguments count; the rest are ignored.
  std::array<std::string_view, 7> words;
  const size_t count = std::min(args.size(), words.size());
  for (size_t i = 0; i < count; ++i) words[i] = args[i];
  return Run(name, description, rule, std::span(words.data(), count), options, out);
}

}  // namespace paths
