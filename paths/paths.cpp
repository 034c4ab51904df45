#include "paths/paths.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "common/decimal.h"
#include "common/program.h"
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

template <bool kUnrolledSteps, bool kPieceCopies, bool kParentPrints>
struct Mechanisms {
  static constexpr bool kUnrolled = kUnrolledSteps;
  static constexpr bool kPieces = kPieceCopies;
  static constexpr bool kParent = kParentPrints;
};

// Copies the first `length` letters of walkstr to line: in whole 16-byte pieces, which costs a
// fraction of a copy of arbitrary length, or exactly.
template <bool kPieces>
inline void CopyWalk(char* line, size_t length) {
  if constexpr (kPieces) {
    for (size_t i = 0; i < length; i += 16) std::memcpy(line + i, walkstr + i, 16);
  } else {
    std::memcpy(line, walkstr, length);
  }
}

// The depth-first search of one run under Rule, with the mechanisms M. In recording mode (below
// the level where endings are replayed, on a first visit) the walks found go into the cache
// instead of the output.
template <class Rule, class M>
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
  // and one per distinct beginning, shorter than walklen, of a printed walk; at most walklen x
  // (walks printed) + 1 in all, and replaying only saves calls.
  template <bool kRecording>
  void walk(int32_t column, int32_t row, int32_t steps) {
    ++calls_;
    if (steps == walklen) {  // with the level before printing, only when walklen is 0
      if (column == a && row == b) Found<kRecording>(steps == 0 ? 0 : walkstr[steps - 1]);
      return;
    }
    if (steps > walklen) return;
    const char previous = steps > 0 ? walkstr[steps - 1] : 0;
    if constexpr (M::kParent) {
      if (steps == walklen - 1) {
        TryLastSteps<kRecording>(column, row, previous,
                                 std::make_index_sequence<Rule::kSteps.size()>());
        return;
      }
    }
    if constexpr (!kRecording) {
      if (steps == replay_from_) {
        Replay(column, row, steps, previous);
        return;
      }
    }
    TrySteps<kRecording>(column, row, steps, previous);
  }

  // Takes step `index` of the rule's table from (column, row) if it is allowed there and the
  // target stays within reach.
  template <bool kRecording>
  [[gnu::always_inline]] inline void Enter(const Step& step, size_t index, int32_t column,
                                           int32_t row, int32_t steps, char previous,
                                           int32_t left) {
    if (!StaysOnLattice(step, column, row) || !Rule::Follows(step, previous)) return;
    const int32_t next_column = column + step.dx;
    const int32_t next_row = row + step.dy;
    if (!rule_.Reaches(next_column, next_row, index, left)) return;
    walkstr[steps] = step.letter;
    walk<kRecording>(next_column, next_row, steps + 1);
  }

  // Unrolled, every step is a constant, so its bounds test is a single comparison.
  template <bool kRecording>
  void TrySteps(int32_t column, int32_t row, int32_t steps, char previous) {
    const int32_t left = walklen - steps - 1;  // steps still to take after the next one
    if constexpr (M::kUnrolled) {
      [&]<size_t... I>(std::index_sequence<I...>) {
        (Enter<kRecording>(Rule::kSteps[I], I, column, row, steps, previous, left), ...);
      }
      (std::make_index_sequence<Rule::kSteps.size()>());
    } else {
      for (size_t i = 0; i < Rule::kSteps.size(); ++i) {
        Enter<kRecording>(Rule::kSteps[i], i, column, row, steps, previous, left);
      }
    }
  }

  // The last step has to land on the target, so at most one step of the table can be it; the
  // level before the end prints the walk itself instead of calling one level deeper.
  template <bool kRecording, size_t... I>
  void TryLastSteps(int32_t column, int32_t row, char previous, std::index_sequence<I...>) {
    auto land = [&](const Step& step) {
      if (column + step.dx == a && row + step.dy == b && Rule::Follows(step, previous)) {
        Found<kRecording>(step.letter);
      }
    };
    if constexpr (M::kUnrolled) {
      (land(Rule::kSteps[I]), ...);
    } else {
      for (const Step& step : Rule::kSteps) land(step);
    }
  }

  // A walk is complete; last is its last letter, which walkstr may not hold yet.
  template <bool kRecording>
  void Found(char last) {
    if constexpr (kRecording) {
      cache_->Record(last);
    } else {
      // A wide read over a byte that was just stored would have to wait for that store, so the
      // last letter goes into the line, not into walkstr first.
      const size_t length = static_cast<size_t>(walklen);
      char* line = out_.Reserve(length + 1);
      CopyWalk<M::kPieces>(line, length);
      if (length > 0) line[length - 1] = last;
      line[length] = '\n';
      out_.Commit(line + length + 1);
    }
  }

  // At replay_from_ steps: prints the endings kept for this point, searching for them (and
  // keeping them) on the first visit.
  void Replay(int32_t column, int32_t row, int32_t steps, char previous) {
    EndingCache::Entry* entry = cache_->Find(column, row, Rule::Kind(previous));
    if (entry == nullptr) {  // never for a point that can reach the target in time
      TrySteps<false>(column, row, steps, previous);
      return;
    }
    if (!entry->known) {
      cache_->Open(*entry);
      TrySteps<true>(column, row, steps, previous);
      cache_->Close(*entry);
    }
    const size_t length = static_cast<size_t>(walklen);
    const size_t prefix = static_cast<size_t>(steps);
    for (const EndingCache::Ending& ending : cache_->Endings(*entry)) {
      char* line = out_.Reserve(length + 1);
      CopyWalk<M::kPieces>(line, prefix);
      std::memcpy(line + prefix, ending.data(), M::kPieces ? ending.size() : length - prefix);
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

// Picks the mechanisms of the tuning one after another, then walks from start.
template <class Rule, bool... kOn>
uint64_t WalkTuned(Point start, common::Output& out, const Tuning& tuning, EndingCache* cache) {
  constexpr size_t kPicked = sizeof...(kOn);
  if constexpr (kPicked == 3) {
    const Rule rule(start);
    if (cache != nullptr) cache->Reset(tuning.replayed, Rule::kKinds);
    Walker<Rule, Mechanisms<kOn...>> walker(rule, out, cache);
    walker.Walk(start);
    return walker.Calls();
  } else {
    const bool on = kPicked == 0   ? tuning.unrolled
                    : kPicked == 1 ? tuning.piece_copies
                                   : tuning.parent_prints;
    return on ? WalkTuned<Rule, kOn..., true>(start, out, tuning, cache)
              : WalkTuned<Rule, kOn..., false>(start, out, tuning, cache);
  }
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
      return WalkTuned<SquareRule>(start, out, tuning, endings);
    case StepRule::kTriangular:
      return WalkTuned<TriangularRule>(start, out, tuning, endings);
    case StepRule::kNonRetracing:
      return WalkTuned<NonRetracingRule>(start, out, tuning, endings);
  }
  return 0;
}

int Run(std::string_view name, std::string_view description, StepRule rule,
        std::span<const std::string_view> args, common::Output& out) {
  if (args.size() < 7) {
    common::WriteUsage(out, name, " nc nr x y a b n\n");
    out.Write(description);
    out.Write(kUsageArguments);
    return common::kUsageStatus;
  }
  Point start;
  if (!SetArguments(args, start, out)) return -1;
  Enumerate(rule, start, out);
  return 0;
}

int RunCommandLine(std::string_view name, std::string_view description, StepRule rule,
                   common::Arguments args, common::Output& out) {
  // Only the first seven arguments count; the rest are ignored.
  std::array<std::string_view, 7> words;
  const size_t count = std::min(args.size(), words.size());
  for (size_t i = 0; i < count; ++i) words[i] = args[i];
  return Run(name, description, rule, std::span(words.data(), count), out);
}

}  // namespace paths
