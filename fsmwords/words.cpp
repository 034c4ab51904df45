#include "fsmwords/words.h"

#include <algorithm>
#include <utility>

#include "fsmwords/end_states.h"
#include "fsmwords/line_writer.h"
#include "fsmwords/outlook.h"

namespace fsmwords {

int32_t nstep = 0;
std::vector<int32_t> endstate;
WordBuffer aout;

void SetWords(int32_t length, std::vector<int32_t> ends) {
  nstep = length;
  endstate = std::move(ends);
}

namespace {

// The walk below the root, which has at least one transition to take: depth first over each
// state's transitions in line order; the last transition of a path prints its word when it
// leads to an end state. The path holds one entry per state on it, the next of its transitions
// to try, on an explicit stack, far deeper than the call stack can be. What is done with every
// other transition the outlook decides.
class Walker {
 public:
  Walker(int32_t start, int64_t transitions, common::Output& out, const Tuning& tuning,
         WalkBounds bounds, WalkStats& stats)
      : start_(start),
        transitions_(transitions),
        out_(out),
        checked_(tuning.checked),
        pieces_(tuning.piece_copies),
        bounds_(bounds),
        stats_(stats),
        ends_(aut, endstate),
        outlook_(aut, ends_, start, transitions, tuning) {}

  // From the root.
  void Walk() {
    next_.push_back(aut.Begin(start_));
    state_ = start_;
    Run();
  }

  // From the path of these transitions, whose word is printed first.
  void WalkAfter(std::span<const uint32_t> path) {
    state_ = start_;
    for (size_t d = 0; d < path.size(); ++d) {
      next_.push_back(path[d] + 1);
      if (d + 1 == path.size()) break;
      aout.Append(aut.label(path[d]));
      state_ = aut.target(path[d]);
    }
    stats_.steps = static_cast<int64_t>(path.size());
    PrintLine(aut.label(path.back()));
    Run();
  }

 private:
  void Run() {
    while (!next_.empty() && !stopped_ && !outlook_.NoWord()) TakeNextTransition();
    if (checked_) stats_.mechanisms_ok = outlook_.OK() && next_.OK() && aout.OK();
  }

  size_t depth() const { return next_.size() - 1; }

  // The state reached at depth d of the path.
  int32_t StateAt(size_t d) const { return d == 0 ? start_ : aut.target(next_[d - 1] - 1); }

  // Counts one more visit, unless the bound is reached.
  bool Visit() {
    if (stats_.steps + stats_.probes == bounds_.visits) {
      stats_.cut_short = true;
      stopped_ = true;
      return false;
    }
    ++stats_.steps;
    return true;
  }

  void TakeNextTransition() {
    const size_t d = depth();
    const int64_t left = transitions_ - 1 - static_cast<int64_t>(d);
    const uint32_t end = aut.End(state_);
    for (uint32_t t = next_[d]; t < end && !stopped_; ++t) {
      next_[d] = t + 1;
      if (left == 0) {
        if (ends_.Contains(aut.target(t)) && Visit()) PrintLine(aut.label(t));
        continue;
      }
      switch (outlook_.Look(state_, t, left)) {
        case Outlook::Choice::kPass:
          continue;
        case Outlook::Choice::kBlock:
          // A block that would go past a bound is walked instead, to stop exactly there.
          if (outlook_.block_visits() < bounds_.visits - stats_.steps - stats_.probes &&
              outlook_.block_lines() <= bounds_.lines - stats_.lines) {
            if (Visit()) PrintBlock(aut.label(t));
            continue;
          }
          [[fallthrough]];
        case Outlook::Choice::kEnter:
          if (!Visit()) return;
          aout.Append(aut.label(t));
          state_ = aut.target(t);
          next_.push_back(aut.Begin(state_));
          return;
      }
    }
    if (!stopped_) Pop();
  }

  void PrintLine(std::string_view label) {
    aout.Append(label);
    WriteLine(out_, aout.View(), pieces_);
    aout.Truncate(aout.size() - label.size());
    Found(1);
  }

  void PrintBlock(std::string_view label) {
    aout.Append(label);
    outlook_.PrintBlock(out_, aout.View());
    aout.Truncate(aout.size() - label.size());
    stats_.steps += outlook_.block_visits();
    Found(outlook_.block_lines());
  }

  // Lines were printed: everything on the path has printed one.
  void Found(int64_t lines) {
    if (stats_.lines == 0) outlook_.Printed();
    stats_.lines += lines;
    found_ = next_.size();
    if (stats_.lines == bounds_.lines) stopped_ = true;
  }

  // Leaves the deepest state. If nothing was printed below it, it was a probe, and the outlook
  // learns that its pair is dead.
  void Pop() {
    const size_t d = depth();
    const bool found = d < found_;
    next_.pop_back();
    if (d == 0) return;
    const int32_t state = state_;
    aout.Truncate(aout.size() - aut.LabelSize(next_[d - 1] - 1));
    state_ = StateAt(d - 1);
    if (found) {
      found_ = d;
      return;
    }
    --stats_.steps;
    ++stats_.probes;
    outlook_.LeftDead(state_, state, transitions_ - static_cast<int64_t>(d));
  }

  const int32_t start_;
  const int64_t transitions_;
  common::Output& out_;
  const bool checked_;
  const bool pieces_;
  const WalkBounds bounds_;
  WalkStats& stats_;
  const EndStates ends_;
  Outlook outlook_;
  PageArray<uint32_t> next_;  // next_[d]: the next transition to try from the state at depth d
  int32_t state_ = 0;         // the state at the path's deepest level
  size_t found_ = 0;          // the states at depths below this have printed a line
  bool stopped_ = false;      // a bound was reached
};

}  // namespace

WalkStats step(int32_t state, int32_t depth, common::Output& out, const Tuning& tuning,
               WalkBounds bounds) {
  WalkStats stats;
  aout.Clear();
  if (bounds.visits <= 0 || bounds.lines <= 0) {
    stats.cut_short = bounds.visits <= 0;
    return stats;
  }
  stats.steps = 1;
  if (depth > nstep) return stats;
  if (depth < nstep) {
    // A state outside the table has no transitions: the walk ends at the root.
    if (!aut.InTable(state)) return stats;
    Walker(state, int64_t{nstep} - depth, out, tuning, bounds, stats).Walk();
  } else if (std::find(endstate.begin(), endstate.end(), state) != endstate.end()) {
    WriteLine(out, {});
    ++stats.lines;
  }
  return stats;
}

WalkStats StepFrom(int32_t state, std::span<const uint32_t> path, common::Output& out,
                   const Tuning& tuning, WalkBounds bounds) {
  WalkStats stats;
  aout.Clear();
  if (bounds.lines <= 0 || path.empty()) return stats;
  Walker(state, static_cast<int64_t>(path.size()), out, tuning, bounds, stats).WalkAfter(path);
  return stats;
}

}  // namespace fsmwords
