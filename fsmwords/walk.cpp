// The plain core of fsmwords: the walk over the paths, depth first, on an explicit stack, with the
// word of the path and one line writer (fsmwords/line_writer.h). What is done with each
// transition that is not the last of its path the outlook decides (fsmwords/outlook/): pass it
// by, print the block of lines below it, or step in. With every mechanism off it steps into
// every transition, and the walk is the plain walk.
#include "fsmwords/walk.h"

#include <cassert>

#include "fsmwords/line_writer.h"
#include "fsmwords/outlook/outlook.h"
#include "fsmwords/page_array.h"

namespace fsmwords {

namespace {

class Walker {
 public:
  // For paths of `transitions` >= 1 transitions from start, a state of the table.
  Walker(const Words& words, int32_t start, int64_t transitions, common::Output& out,
         const Tuning& tuning, uint64_t most_lines)
      : aut_(words.aut),
        ends_(words.endstate),
        start_(start),
        transitions_(transitions),
        out_(out),
        pieces_(tuning.piece_copies),
        lines_left_(most_lines),
        outlook_(words, start, transitions, tuning) {}

  // From the start.
  void Walk() {
    next_.push_back(aut_.Begin(start_));
    state_ = start_;
    Run();
  }

  // From the path of these transitions, whose word is printed first.
  void WalkAfter(std::span<const uint32_t> path) {
    state_ = start_;
    for (size_t d = 0; d < path.size(); ++d) {
      next_.push_back(path[d] + 1);
      if (d + 1 == path.size()) break;
      aout_.Append(aut_.label(path[d]));
      state_ = aut_.target(path[d]);
    }
    PrintLine(aut_.label(path.back()));
    Run();
  }

 private:
  void Run() {
    while (!next_.empty() && lines_left_ > 0 && !outlook_.NoWord()) TakeNextTransition();
    assert(outlook_.OK() && next_.OK() && aout_.OK());
  }

  size_t depth() const { return next_.size() - 1; }

  // The state reached at depth d of the path.
  int32_t StateAt(size_t d) const { return d == 0 ? start_ : aut_.target(next_[d - 1] - 1); }

  // Takes the next transition from the deepest state of the path, or leaves the state when it
  // has none left.
  void TakeNextTransition() {
    const size_t d = depth();
    const int64_t left = transitions_ - 1 - static_cast<int64_t>(d);
    const uint32_t end = aut_.End(state_);
    for (uint32_t t = next_[d]; t < end && lines_left_ > 0; ++t) {
      next_[d] = t + 1;
      const int32_t target = aut_.target(t);
      if (left == 0) {
        if (ends_.Contains(target)) PrintLine(aut_.label(t));
        continue;
      }
      if (!aut_.InTable(target)) continue;  // no transitions: nothing below
      switch (outlook_.Look(state_, t, left)) {
        case Outlook::Choice::kPass:
          continue;
        case Outlook::Choice::kBlock:
          // A block that would go past the last line asked for is walked, to stop exactly there.
          if (outlook_.block_lines() <= lines_left_) {
            PrintBlock(aut_.label(t));
            continue;
          }
          [[fallthrough]];
        case Outlook::Choice::kEnter:
          aout_.Append(aut_.label(t));
          state_ = target;
          next_.push_back(aut_.Begin(state_));
          return;
      }
    }
    if (lines_left_ > 0) Pop();
  }

  void PrintLine(std::string_view label) {
    aout_.Append(label);
    WriteLine(out_, aout_.View(), pieces_);
    aout_.Truncate(aout_.size() - label.size());
    Found(1);
  }

  void PrintBlock(std::string_view label) {
    aout_.Append(label);
    outlook_.PrintBlock(out_, aout_.View());
    aout_.Truncate(aout_.size() - label.size());
    Found(outlook_.block_lines());
  }

  // Lines were printed: everything on the path has printed one.
  void Found(uint64_t lines) {
    if (!printed_) outlook_.Printed();
    printed_ = true;
    lines_left_ -= lines;
    found_ = next_.size();
  }

  // Leaves the deepest state. If nothing was printed below it, the outlook learns that its pair
  // prints nothing.
  void Pop() {
    const size_t d = depth();
    const bool found = d < found_;
    next_.pop_back();
    if (d == 0) return;
    const int32_t state = state_;
    aout_.Truncate(aout_.size() - aut_.LabelSize(next_[d - 1] - 1));
    state_ = StateAt(d - 1);
    if (found) {
      found_ = d;
      return;
    }
    outlook_.LeftDead(state_, state, transitions_ - static_cast<int64_t>(d));
  }

  const Automaton& aut_;
  const EndStates& ends_;
  const int32_t start_;
  const int64_t transitions_;
  common::Output& out_;
  const bool pieces_;
  uint64_t lines_left_;  // the lines still to print
  Outlook outlook_;
  PageArray<uint32_t> next_;  // next_[d]: the next transition to try from the state at depth d
  WordBuffer aout_;           // the labels of the path, joined
  int32_t state_ = 0;         // the state at the path's deepest level
  size_t found_ = 0;          // the states at depths below this have printed a line
  bool printed_ = false;      // a line was printed
};

}  // namespace

void Walk(const Words& words, int32_t start, common::Output& out, const Tuning& tuning,
          uint64_t most_lines) {
  if (most_lines == 0 || words.nstep < 0) return;
  if (words.nstep == 0) {
    if (words.endstate.Contains(start)) WriteLine(out, {});
    return;
  }
  // A state outside the table has no transitions.
  if (!words.aut.InTable(start)) return;
  Walker(words, start, words.nstep, out, tuning, most_lines).Walk();
}

void WalkFrom(const Words& words, int32_t start, std::span<const uint32_t> path,
              common::Output& out, const Tuning& tuning, uint64_t most_lines) {
  if (most_lines == 0 || path.empty()) return;
  Walker(words, start, static_cast<int64_t>(path.size()), out, tuning, most_lines).WalkAfter(path);
}

}  // namespace fsmwords
