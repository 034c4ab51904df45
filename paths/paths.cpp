#include "paths/paths.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <optional>

#include "common/big.h"
#include "common/decimal.h"
#include "common/draws.h"
#include "common/program.h"
#include "paths/counts.h"
#include "paths/endings.h"
#include "paths/rules.h"

namespace paths {

int32_t walklen = 0;
int32_t a = 0;
int32_t nc = 0;
int32_t b = 0;
int32_t nr = 0;
char walkstr[kMaxWalk + 1] = {};

namespace {

static_assert(kMaxWalk % 16 == 0, "a walk copied in 16-byte pieces is read within walkstr");
static_assert(kMaxWalk + 1 <= common::Output::kMostReserved, "a walk and its line end fit");
// A copy may write up to 15 bytes past a walk's letters, or an ending's whole slot past its
// beginning: all within the output's slack past the line.
static_assert(15 <= common::Output::kSlack && EndingCache::kMostSteps <= common::Output::kSlack,
              "fixed-size copies stay within the output's slack");

// Copies the first `length` letters of walkstr to line: in whole 16-byte pieces, which costs a
// fraction of a copy of arbitrary length (bench/paths, "pieces"), or exactly.
template <bool kPieces>
inline void CopyWalk(char* line, size_t length) {
  if constexpr (kPieces) {
    for (size_t i = 0; i < length; i += 16) std::memcpy(line + i, walkstr + i, 16);
  } else {
    std::memcpy(line, walkstr, length);
  }
}

// The depth-first search of one run under Rule. In recording mode (below the level where
// endings are replayed, on a first visit) the walks found go into the cache instead of the
// output.
template <class Rule, bool kPieces>
class Walker {
 public:
  Walker(const Rule& rule, common::Output& out, EndingCache* cache)
      : rule_(rule),
        out_(out),
        cache_(cache),
        replay_from_(cache ? walklen - cache->Steps() : -1) {}

  void Walk(Point start) { walk<false>(start.column, start.row, 0); }
  uint64_t Calls() const { return calls_; }

 private:
  // Depth-first over the rule's steps in table order, entering only steps after which the
  // target can be reached in exactly the steps left. So every call lies on a printed walk
  // (except the first when nothing is printed): without replaying, the calls are the first one
  // and one per distinct beginning of a printed walk; at most walklen x (walks printed) + 1 in
  // all, and replaying only saves calls.
  template <bool kRecording>
  void walk(int32_t column, int32_t row, int32_t steps) {
    ++calls_;
    if (steps == walklen) {  // at the target, unless walklen is 0
      if (column == a && row == b) Found<kRecording>();
      return;
    }
    if (steps > walklen) return;
    if constexpr (!kRecording) {
      if (steps == replay_from_) {
        Replay(column, row, steps);
        return;
      }
    }
    TrySteps<kRecording>(column, row, steps);
  }

  // Takes each step of the rule's table from (column, row) that is allowed there and after
  // which the target stays within reach.
  template <bool kRecording>
  void TrySteps(int32_t column, int32_t row, int32_t steps) {
    const char previous = steps > 0 ? walkstr[steps - 1] : 0;
    const int32_t left = walklen - steps - 1;  // steps still to take after the next one
    for (size_t i = 0; i < Rule::kSteps.size(); ++i) {
      const Step& step = Rule::kSteps[i];
      if (!StaysOnLattice(step, column, row) || !Rule::Follows(step, previous)) continue;
      const int32_t next_column = column + step.dx;
      const int32_t next_row = row + step.dy;
      if (!rule_.Reaches(next_column, next_row, i, left)) continue;
      walkstr[steps] = step.letter;
      walk<kRecording>(next_column, next_row, steps + 1);
    }
  }

  // walkstr holds a whole walk.
  template <bool kRecording>
  void Found() {
    if constexpr (kRecording) {
      cache_->Record();
    } else {
      const size_t length = static_cast<size_t>(walklen);
      char* line = out_.Reserve(length + 1);
      CopyWalk<kPieces>(line, length);
      line[length] = '\n';
      out_.Commit(line + length + 1);
    }
  }

  // At replay_from_ steps: prints the endings kept for this point, searching for them (and
  // keeping them) on the first visit.
  void Replay(int32_t column, int32_t row, int32_t steps) {
    const char previous = steps > 0 ? walkstr[steps - 1] : 0;
    EndingCache::Entry* entry = cache_->Find(column, row, Rule::Kind(previous));
    if (entry == nullptr) {  // never for a point that can reach the target in time
      TrySteps<false>(column, row, steps);
      return;
    }
    if (!entry->known) {
      cache_->Open(*entry);
      TrySteps<true>(column, row, steps);
      cache_->Close(*entry);
    }
    const size_t length = static_cast<size_t>(walklen);
    const size_t prefix = static_cast<size_t>(steps);
    for (const EndingCache::Ending& ending : cache_->Endings(*entry)) {
      char* line = out_.Reserve(length + 1);
      CopyWalk<kPieces>(line, prefix);
      std::memcpy(line + prefix, ending.data(), kPieces ? ending.size() : length - prefix);
      line[length] = '\n';
      out_.Commit(line + length + 1);
    }
  }

  const Rule& rule_;
  common::Output& out_;
  EndingCache* cache_;         // the endings replayed, or nullptr when none are
  const int32_t replay_from_;  // the number of steps taken at which endings are replayed; -1: never
  uint64_t calls_ = 0;         // `walk` calls so far
};

template <class Rule>
uint64_t WalkFrom(Point start, common::Output& out, const Tuning& tuning, EndingCache* cache) {
  const Rule rule(start);
  if (cache != nullptr) cache->Reset(tuning.replayed, Rule::kKinds);
  if (!tuning.piece_copies) {
    Walker<Rule, false> walker(rule, out, cache);
    walker.Walk(start);
    return walker.Calls();
  }
  Walker<Rule, true> walker(rule, out, cache);
  walker.Walk(start);
  return walker.Calls();
}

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

bool SetArguments(std::span<const std::string_view> args, Point& start, common::Output& out) {
  nc = HighestIndex(common::LenientInt(args[0]));
  nr = HighestIndex(common::LenientInt(args[1]));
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
  return true;
}

uint64_t Enumerate(StepRule rule, Point start, common::Output& out, const Tuning& tuning,
                   EndingCache* cache) {
  EndingCache own;
  const bool replays = tuning.replayed >= 2 && tuning.replayed <= EndingCache::kMostSteps &&
                       walklen > tuning.replayed;
  EndingCache* endings = !replays ? nullptr : cache != nullptr ? cache : &own;
  switch (rule) {
    case StepRule::kSquare:
      return WalkFrom<SquareRule>(start, out, tuning, endings);
    case StepRule::kTriangular:
      return WalkFrom<TriangularRule>(start, out, tuning, endings);
    case StepRule::kNonRetracing:
      return WalkFrom<NonRetracingRule>(start, out, tuning, endings);
  }
  return 0;
}

void PrintCount(StepRule rule, Point start, common::Output& out) {
  WalkCounts counts;
  counts.Build(rule, start);
  common::WriteBig(out, counts.Total());
  out.Put('\n');
}

void PrintSample(StepRule rule, Point start, uint64_t m, uint64_t seed, common::Output& out) {
  WalkCounts counts;
  counts.Build(rule, start);
  common::PrintSampleOf(
      counts.Total(), m, seed, [&] { Enumerate(rule, start, out); },
      [&](common::RankSample& ranks) { counts.PrintRanked(ranks, out); });
}

void WriteUsageText(std::string_view name, std::string_view description, common::Output& out) {
  common::WriteUsage(out, name, " nc nr x y a b n\n");
  out.Write(description);
  out.Write(kUsageArguments);
  out.Write(common::OptionsUsage(common::OptionSet::kSampling));
}

int Run(std::string_view name, std::string_view description, StepRule rule,
        std::span<const std::string_view> args, const common::Options& options,
        common::Output& out) {
  if (args.size() < 7) {
    WriteUsageText(name, description, out);
    return common::kUsageStatus;
  }
  Point start;
  if (!SetArguments(args, start, out)) return -1;
  if (options.count) {
    PrintCount(rule, start, out);
  } else if (options.sample) {
    PrintSample(rule, start, *options.sample, options.seed ? *options.seed : common::SystemSeed(),
                out);
  } else {
    Enumerate(rule, start, out);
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
