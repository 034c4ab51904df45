#include "fsmwords/words.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "fsmwords/finish.h"
#include "fsmwords/suffix_blocks.h"

namespace fsmwords {

int32_t nstep = 0;
int32_t nes = 0;
std::vector<int32_t> endstate;
WordBuffer aout;
Mechanisms mechanisms;

void SetWords(int32_t length, std::vector<int32_t> ends) {
  nstep = length;
  endstate = std::move(ends);
  nes = static_cast<int32_t>(endstate.size());
}

namespace {

// The rows of finishing states may look at one transition for every kRowsShare that the walk
// looks at beyond the automaton's transitions: they cost little where they do not help, and
// nothing on a walk smaller than the automaton (bench/fsmwords, without finish_rows); where they
// help, on a huge length without a word, they repeat, and end the walk, once the walk has spent
// a few times the automaton's transitions.
constexpr int64_t kRowsShare = 8;

// The walk below the root, which has at least one transition to take. The path holds one entry
// per state on it, the next of its transitions to try; the last levels of the path are printed
// from suffix blocks, unless the visit bound would stop the walk within one.
class Walker {
 public:
  Walker(int32_t start, int64_t transitions, common::Output& out, int64_t max_steps,
         WalkCounts& counts)
      : start_(start),
        transitions_(transitions),
        out_(out),
        max_steps_(max_steps),
        counts_(counts),
        ends_(endstate),
        rows_(start, transitions, ends_),
        dead_(!mechanisms.dead_ends_where_met_twice),
        blocks_(transitions, mechanisms.block_budget, ends_,
                mechanisms.finish_rows ? &rows_ : nullptr,
                BlockChoices{mechanisms.fetch_ahead, mechanisms.swept_levels}) {}

  void Walk() {
    // A state outside the table has no transitions: the walk ends at the root.
    if (!InTable(start_)) return;
    next_.push_back(aut.Begin(start_));
    state_ = start_;
    while (!next_.empty() && !counts_.cut_short) TakeNextTransition();
    if (mechanisms.check) {
      counts_.mechanisms_ok = rows_.OK() && blocks_.OK() && dead_.OK() && next_.OK() && aout.OK();
    }
  }

 private:
  enum class Outlook { kDead, kPrinted, kEnter };

  size_t depth() const { return next_.size() - 1; }

  // The state reached at depth d of the path.
  int32_t StateAt(size_t d) const { return d == 0 ? start_ : aut.target(next_[d - 1] - 1); }

  // Counts one more visit, unless the bound is reached.
  bool Visit() {
    if (counts_.steps + counts_.probes == max_steps_) {
      counts_.cut_short = true;
      return false;
    }
    ++counts_.steps;
    return true;
  }

  // Everything on the path has printed a line.
  void Found() { found_ = next_.size(); }

  void TakeNextTransition() {
    const size_t d = depth();
    const int64_t left = transitions_ - 1 - static_cast<int64_t>(d);
    const uint32_t end = aut.End(state_);
    for (uint32_t t = next_[d]; t < end; ++t) {
      next_[d] = t + 1;
      switch (Look(t, left)) {
        case Outlook::kDead:
        case Outlook::kPrinted:
          if (counts_.cut_short) return;
          continue;
        case Outlook::kEnter:
          aout.Append(aut.label(t));
          state_ = aut.target(t);
          next_.push_back(aut.Begin(state_));
          if (mechanisms.fetch_ahead) FetchTargets(left - 1);
          return;
      }
    }
    Pop();
  }

  // Asks the memory at once for what Look will read about the targets of the deepest state,
  // `left` transitions to take after each.
  void FetchTargets(int64_t left) const {
    if (left < 1 || left > SuffixBlocks::kMaxLevels || !mechanisms.suffix_blocks) return;
    const uint32_t end = aut.End(state_);
    for (uint32_t t = aut.Begin(state_); t < end; ++t) {
      const int32_t target = aut.target(t);
      if (!InTable(target)) continue;
      if (mechanisms.finish_rows) rows_.Fetch(target);
      blocks_.Fetch(target, static_cast<int32_t>(left));
    }
  }

  // Decides what to do with transition t from the deepest state, `left` transitions to take
  // after it: print its line or block, step into it, or pass it by.
  Outlook Look(uint32_t t, int64_t left) {
    dead_.CatchUp(++work_);
    const int32_t target = aut.target(t);
    if (mechanisms.fetch_ahead && left >= 1 && left <= SuffixBlocks::kMaxLevels &&
        t + 1 < aut.End(state_) && InTable(aut.target(t + 1))) {
      blocks_.FetchBlock(aut.target(t + 1), static_cast<int32_t>(left));
    }
    if (left == 0) {
      if (!ends_.Contains(target) || !Visit()) return Outlook::kDead;
      PrintLine(aut.label(t));
      return Outlook::kPrinted;
    }
    if (!InTable(target)) return Outlook::kDead;
    bool finishes = false;
    if (mechanisms.finish_rows) {
      const int64_t work = work_ + blocks_.work() - static_cast<int64_t>(aut.transitions());
      if (work > 0) rows_.CatchUp(work / kRowsShare);
      if (rows_.Knows(left)) {
        if (!rows_.CanFinish(target, left)) return Outlook::kDead;
        finishes = true;
      }
    }
    if (mechanisms.suffix_blocks && left <= SuffixBlocks::kMaxLevels) {
      const int32_t r = static_cast<int32_t>(left);
      const int32_t block = blocks_.Get(target, r);
      if (block == SuffixBlocks::kDead) return Outlook::kDead;
      if (block != SuffixBlocks::kNotHeld) {
        if (!Visit()) return Outlook::kDead;
        if (blocks_.Visits(r, block) <= max_steps_ - counts_.steps - counts_.probes) {
          PrintBlock(aut.label(t), r, block);
          return Outlook::kPrinted;
        }
        return Outlook::kEnter;
      }
    }
    if (!finishes && !dead_.empty() && dead_.MayHold(state_, target) &&
        dead_.Contains(target, left)) {
      return Outlook::kDead;
    }
    return Visit() ? Outlook::kEnter : Outlook::kDead;
  }

  void PrintLine(std::string_view label) {
    aout.Append(label);
    const size_t size = aout.size();
    if (size + 1 <= common::Output::kMostReserved) {
      char* at = out_.Reserve(size + 1);
      CopyInPieces(at, aout.data(), size);
      at[size] = '\n';
      out_.Commit(at + size + 1);
    } else {
      out_.Write(aout.View());
      out_.Put('\n');
    }
    aout.Truncate(size - label.size());
    ++counts_.lines;
    Found();
  }

  void PrintBlock(std::string_view label, int32_t r, int32_t block) {
    aout.Append(label);
    blocks_.Print(out_, aout.View(), r, block);
    aout.Truncate(aout.size() - label.size());
    counts_.steps += blocks_.Visits(r, block);
    counts_.lines += static_cast<int64_t>(blocks_.Lines(r, block));
    Found();
  }

  // Leaves the deepest state. If nothing was printed below it, it was a probe, and its pair is
  // kept as dead where the walk may meet it again.
  void Pop() {
    const size_t d = depth();
    const bool found = d < found_;
    next_.pop_back();
    if (d == 0) return;
    const int32_t state = state_;
    const uint32_t parent_transition = next_[d - 1] - 1;
    aout.Truncate(aout.size() - aut.LabelSize(parent_transition));
    state_ = StateAt(d - 1);
    if (found) {
      found_ = d;
      return;
    }
    --counts_.steps;
    ++counts_.probes;
    if (dead_.MayHold(state_, state)) {
      dead_.Add(state, transitions_ - static_cast<int64_t>(d));
    }
  }

  const int32_t start_;
  const int64_t transitions_;
  common::Output& out_;
  const int64_t max_steps_;
  WalkCounts& counts_;
  EndStates ends_;
  FinishRows rows_;
  DeadEnds dead_;
  SuffixBlocks blocks_;
  PageArray<uint32_t> next_;  // next_[d]: the next transition to try from the state at depth d;
                              // an explicit stack, far deeper than the call stack can be
  int32_t state_ = 0;         // the state at the path's deepest level
  size_t found_ = 0;          // the states at depths below this have printed a line
  int64_t work_ = 0;          // transitions looked at
};

}  // namespace

WalkCounts step(int32_t state, int32_t depth, common::Output& out, int64_t max_steps) {
  WalkCounts counts;
  aout.Clear();
  if (max_steps <= 0) {
    counts.cut_short = true;
    return counts;
  }
  counts.steps = 1;
  if (depth > nstep) return counts;
  if (depth < nstep) {
    const int64_t transitions = int64_t{nstep} - depth;
    Walker(state, transitions, out, max_steps, counts).Walk();
  } else if (std::find(endstate.begin(), endstate.end(), state) != endstate.end()) {
    out.Put('\n');
    ++counts.lines;
  }
  return counts;
}

}  // namespace fsmwords
