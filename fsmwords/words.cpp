#include "fsmwords/words.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

#include "fsmwords/finish_table.h"
#include "fsmwords/suffix_blocks.h"

namespace fsmwords {

int32_t nstep = 0;
int32_t nes = 0;
std::vector<int32_t> endstate;
WordBuffer aout;

void WordBuffer::Grow(size_t more) {
  text_.resize(std::max(2 * text_.size(), size_ + more + kRoom));
}

void SetWords(int32_t length, std::vector<int32_t> ends) {
  nstep = length;
  endstate = std::move(ends);
  nes = static_cast<int32_t>(endstate.size());
}

namespace {

bool IsEndState(int32_t state) {
  return std::find(endstate.begin(), endstate.end(), state) != endstate.end();
}

// One depth of the path being walked.
struct Frame {
  const StateRecord* record;  // the transitions of the state reached at this depth
  int32_t next;               // the next of them to try
  int64_t left;               // transitions still to take after one from here
  int64_t row;                // the table's row for `left`
};

// Leaves the deepest frame, taking back the label its parent took to reach it.
void Pop(std::vector<Frame>& path) {
  path.pop_back();
  if (path.empty()) return;
  const Frame& parent = path.back();
  aout.Truncate(aout.size() - parent.record->label[static_cast<size_t>(parent.next - 1)].size());
}

// Collects the printed lines in a block of its own that goes to the output when full: a line
// then costs a few copies of fixed size instead of calls to the output for each of its parts.
class LineWriter {
 public:
  explicit LineWriter(common::Output& out) : out_(out), block_(new char[kCapacity]) {}

  // Each line of the suffix block behind the word.
  void PrintBlock(std::string_view word, SuffixBlock& lines) {
    if (word.size() > kLongestQuickWord) {
      PrintBlockCarefully(word, lines);
      return;
    }
    // Whole lines, as many as surely begin below kBlock, between flushes.
    const size_t widest = word.size() + lines.longest;
    for (size_t next = 0; next < lines.lines();) {
      size_t room = (kBlock - used_) / widest;
      if (room == 0) {
        Flush();
        continue;
      }
      size_t count = std::min(room, lines.lines() - next);
      char* at = word.size() + lines.longest <= kCopyPiece
                     ? CopyShortLines(block_.get() + used_, word, lines, next, count)
                     : CopyLines(block_.get() + used_, word, lines, next, count);
      used_ = static_cast<size_t>(at - block_.get());
      next += count;
    }
  }

  // The word alone as a line: where no blocks are used, or the visit bound keeps a block from
  // being printed whole.
  void PrintLine(std::string_view word) {
    if (word.size() > kLongestQuickWord) {
      Flush();
      out_.Write(word);
      out_.Put('\n');
      return;
    }
    if (word.size() + 1 > kBlock - used_) Flush();
    char* at = block_.get() + used_;
    CopyInPieces(at, word.data(), word.size());
    at[word.size()] = '\n';
    used_ += word.size() + 1;
  }

  void Flush() {
    out_.Write(std::string_view(block_.get(), used_));
    used_ = 0;
  }

 private:
  void PrintBlockCarefully(std::string_view word, const SuffixBlock& lines) {
    Flush();
    for (size_t line = 0; line < lines.lines(); ++line) {
      out_.Write(word);
      out_.Write(std::string_view(lines.bytes.data() + lines.starts[line],
                                  lines.starts[line + 1] - lines.starts[line]));
    }
  }

  static constexpr size_t kBlock = size_t{1} << 14;
  static constexpr size_t kLongestQuickWord = size_t{1} << 12;
  static_assert(kCopyPiece <= WordBuffer::kRoom);
  // Lines end by kBlock; their copies reach at most this far beyond.
  static constexpr size_t kCapacity = kBlock + kCopyPiece;
  // An empty block takes at least one line.
  static_assert(kLongestQuickWord + SuffixBlocks::kLongestLine <= kBlock);

  common::Output& out_;
  std::unique_ptr<char[]> block_;
  size_t used_ = 0;
};

// The walk below the root, which has at least one transition to take. The path holds the
// frames of the states from which more than levels() transitions are left; below those, a
// state's suffix block is printed whole, unless the visit bound would stop the walk within it.
class Walker {
 public:
  Walker(int32_t start, int64_t transitions, common::Output& out, int64_t max_steps,
         WalkCounts& counts)
      : start_(start),
        transitions_(transitions),
        reachable_(start),
        table_(reachable_, transitions),
        blocks_(reachable_, table_, transitions),
        lines_(out),
        max_steps_(max_steps),
        counts_(counts) {}

  void Walk() {
    // A state outside the table has no transitions: the walk ends at the root.
    if (InTable(start_)) Enter(start_, transitions_);
    while (!path_.empty() && !counts_.cut_short) TakeNextTransition();
    lines_.Flush();
  }

 private:
  // The walk has just reached state, which can still finish in the `left` transitions still to
  // take, and aout holds the word so far. Prints the state's block when left is within its
  // levels and the visit bound allows the visits it stands for; else pushes a frame for state.
  // Returns whether it pushed one.
  bool Enter(int32_t state, int64_t left) {
    if (left == 0) {
      lines_.PrintLine(aout.View());
      ++counts_.lines;
      return false;
    }
    if (left <= blocks_.levels()) {
      SuffixBlock& block = blocks_.Get(state, static_cast<int32_t>(left));
      if (block.visits <= max_steps_ - counts_.steps) {
        lines_.PrintBlock(aout.View(), block);
        counts_.steps += block.visits;
        counts_.lines += static_cast<int64_t>(block.lines());
        return false;
      }
    }
    path_.push_back(Frame{&RecordOf(state), 0, left - 1, table_.RowIndex(left - 1)});
    return true;
  }

  void TakeNextTransition() {
    Frame& here = path_.back();
    const StateRecord& record = *here.record;
    const uint64_t* row = table_.Row(here.row);
    int32_t t = here.next;
    while (t < record.ntrans &&
           !table_.CanFinish(record.target[static_cast<size_t>(t)], row, here.left)) {
      ++t;
    }
    if (t == record.ntrans) {
      Pop(path_);
      return;
    }
    here.next = t + 1;
    if (counts_.steps == max_steps_) {
      counts_.cut_short = true;
      return;
    }
    ++counts_.steps;
    const std::string_view label = record.label[static_cast<size_t>(t)];
    aout.Append(label);
    if (!Enter(record.target[static_cast<size_t>(t)], here.left)) {
      aout.Truncate(aout.size() - label.size());
    }
  }

  const int32_t start_;
  const int64_t transitions_;
  ReachableStates reachable_;
  FinishTable table_;
  SuffixBlocks blocks_;
  LineWriter lines_;
  std::vector<Frame> path_;  // an explicit stack: the path can be far deeper than the call stack
  int64_t max_steps_;
  WalkCounts& counts_;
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
  } else if (IsEndState(state)) {
    out.Put('\n');
    ++counts.lines;
  }
  return counts;
}

}  // namespace fsmwords
