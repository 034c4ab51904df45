#include "fsmwords/words.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>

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

bool InTable(int32_t state) {
  return state >= 0 && static_cast<size_t>(state) < aut.state.size();
}

const StateRecord kNoTransitions;

// A state outside the table has no transitions.
const StateRecord& RecordOf(int32_t state) {
  return InTable(state) ? aut.state[static_cast<size_t>(state)] : kNoTransitions;
}

bool IsEndState(int32_t state) {
  return std::find(endstate.begin(), endstate.end(), state) != endstate.end();
}

// For each number r of transitions still to take, the states from which some path of exactly r
// transitions ends on an end state; row 0 holds the end states within the table. Only the states
// reachable from the start are filled in, as no other state is ever asked about. A row r >= 1
// follows from row r - 1 alone, so once a row equals an earlier one the rows repeat with that
// period, and no more are built: the table holds min(rows wanted, rows until the first repeat)
// rows of one bit per state, each built in time linear in the reachable transitions.
class FinishTable {
 public:
  FinishTable(int32_t start, int64_t rows_wanted)
      : states_(aut.state.size()), words_((states_ + 63) / 64) {
    BuildEndRow();
    std::vector<int32_t> reachable = ReachableFrom(start);
    std::unordered_multimap<uint64_t, int64_t> rows_by_hash;
    for (rows_ = 1; rows_ < rows_wanted; ++rows_) {
      bits_.resize(static_cast<size_t>(rows_ + 1) * words_, 0);
      BuildRow(rows_, reachable);
      uint64_t hash = HashRow(rows_);
      int64_t earlier = FindEqualRow(rows_by_hash, hash, rows_);
      if (earlier > 0) {
        cycle_start_ = earlier;
        cycle_length_ = rows_ - earlier;
        bits_.resize(static_cast<size_t>(rows_) * words_);
        return;
      }
      rows_by_hash.emplace(hash, rows_);
    }
  }

  // The row for `left` transitions still to take, left >= 0 and below the rows wanted.
  int64_t RowIndex(int64_t left) const {
    if (left < rows_) return left;
    return cycle_start_ + (left - cycle_start_) % cycle_length_;
  }

  // RowIndex(left - 1), given index = RowIndex(left), without a division.
  int64_t RowBelow(int64_t left, int64_t index) const {
    if (left - 1 < rows_) return left - 1;
    return index > cycle_start_ ? index - 1 : cycle_start_ + cycle_length_ - 1;
  }

  const uint64_t* Row(int64_t index) const {
    return bits_.data() + static_cast<size_t>(index) * words_;
  }

  // Whether a transition into target, with `left` transitions to take after it, can still end
  // on an end state; row is the row for `left`.
  bool CanFinish(int32_t target, const uint64_t* row, int64_t left) const {
    return left == 0 ? IsEnd(target) : InRow(target, row);
  }

  // Whether a path that reaches target after its last transition is printed.
  bool IsEnd(int32_t target) const {
    if (InTable(target)) return InRow(target, bits_.data());
    return std::binary_search(outside_ends_.begin(), outside_ends_.end(), target);
  }

  // Whether target is in the row; a state outside the table is in no row.
  bool InRow(int32_t target, const uint64_t* row) const {
    return InTable(target) && (row[static_cast<uint32_t>(target) / 64] >> (target % 64)) & 1;
  }

 private:
  bool InTable(int32_t state) const { return state >= 0 && static_cast<size_t>(state) < states_; }

  uint64_t* MutableRow(int64_t r) { return bits_.data() + static_cast<size_t>(r) * words_; }

  void BuildEndRow() {
    bits_.assign(words_, 0);
    for (int32_t end : endstate) {
      if (InTable(end)) {
        bits_[static_cast<uint32_t>(end) / 64] |= uint64_t{1} << (end % 64);
      } else {
        outside_ends_.push_back(end);
      }
    }
    std::sort(outside_ends_.begin(), outside_ends_.end());
  }

  std::vector<int32_t> ReachableFrom(int32_t start) const {
    std::vector<int32_t> reached;
    if (!InTable(start)) return reached;
    std::vector<bool> seen(aut.state.size(), false);
    seen[static_cast<size_t>(start)] = true;
    reached.push_back(start);
    for (size_t next = 0; next < reached.size(); ++next) {
      for (int32_t target : aut.state[static_cast<size_t>(reached[next])].target) {
        if (!InTable(target) || seen[static_cast<size_t>(target)]) continue;
        seen[static_cast<size_t>(target)] = true;
        reached.push_back(target);
      }
    }
    return reached;
  }

  void BuildRow(int64_t r, const std::vector<int32_t>& reachable) {
    const uint64_t* before = MutableRow(r - 1);
    uint64_t* row = MutableRow(r);
    for (int32_t state : reachable) {
      for (int32_t target : aut.state[static_cast<size_t>(state)].target) {
        if (CanFinish(target, before, r - 1)) {
          row[static_cast<uint32_t>(state) / 64] |= uint64_t{1} << (state % 64);
          break;
        }
      }
    }
  }

  uint64_t HashRow(int64_t r) {
    uint64_t hash = 0;
    const uint64_t* row = MutableRow(r);
    for (size_t w = 0; w < words_; ++w) {
      hash = (hash ^ row[w]) * 0x9E3779B97F4A7C15u;
      hash ^= hash >> 29;
    }
    return hash;
  }

  // An earlier row r' >= 1 equal to row r, or 0. Row 0 takes no part: the end states outside
  // the table make row 1 follow from more than row 0's bits.
  int64_t FindEqualRow(const std::unordered_multimap<uint64_t, int64_t>& rows_by_hash,
                       uint64_t hash, int64_t r) {
    auto [first, last] = rows_by_hash.equal_range(hash);
    for (auto it = first; it != last; ++it) {
      const uint64_t* earlier = MutableRow(it->second);
      if (std::equal(earlier, earlier + words_, MutableRow(r))) return it->second;
    }
    return 0;
  }

  size_t states_;                      // the states of the table
  size_t words_;                       // 64-bit words per row: one bit per state
  std::vector<uint64_t> bits_;         // the rows, one after another
  int64_t rows_ = 1;                   // rows built
  int64_t cycle_start_ = 0;            // from this row on, the rows repeat ...
  int64_t cycle_length_ = 0;           // ... with this period (0 while no repeat was found)
  std::vector<int32_t> outside_ends_;  // end states outside the table, sorted
};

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

  // The last transitions of the paths through record, after the word aout: prints the word of
  // each that ends on an end state, at most limit of them; cut tells whether one more was due.
  // Returns the number printed.
  int64_t PrintLast(const StateRecord& record, const FinishTable& table, int64_t limit, bool& cut) {
    if (aout.size() > kLongestQuickWord || limit < record.ntrans) {
      return PrintLastCarefully(record, table, limit, cut);
    }
    // Each line is written, and kept only if its transition ends on an end state: cheaper than
    // a branch that guesses wrong about half the time. Locals, not members, carry the counts,
    // since the compiler must assume that any store of a char changes any member.
    const size_t prefix = aout.size();
    const char* word = aout.data();
    const int32_t* targets = record.target.data();
    const std::string_view* labels = record.label.data();
    char* at = block_.get() + used_;
    int64_t printed = 0;
    for (int32_t t = 0; t < record.ntrans; ++t) {
      for (size_t done = 0; done < prefix; done += kWordBlock) {
        std::memcpy(at + done, word + done, kWordBlock);
      }
      std::memcpy(at + prefix, labels[t].data(), kLabelReach);
      at[prefix + labels[t].size()] = '\n';
      bool accepted = table.IsEnd(targets[t]);
      // A mask, not a conditional, which the compiler would turn into that branch.
      at += (prefix + labels[t].size() + 1) & (0 - static_cast<size_t>(accepted));
      printed += accepted;
      if (at >= block_.get() + kBlock) {
        used_ = static_cast<size_t>(at - block_.get());
        Flush();
        at = block_.get();
      }
    }
    used_ = static_cast<size_t>(at - block_.get());
    return printed;
  }

  void Flush() {
    out_.Write(std::string_view(block_.get(), used_));
    used_ = 0;
  }

 private:
  int64_t PrintLastCarefully(const StateRecord& record, const FinishTable& table, int64_t limit,
                             bool& cut) {
    int64_t printed = 0;
    for (int32_t t = 0; t < record.ntrans; ++t) {
      if (!table.IsEnd(record.target[static_cast<size_t>(t)])) continue;
      if (printed == limit) {
        cut = true;
        break;
      }
      Flush();
      out_.Write(aout.View());
      out_.Write(record.label[static_cast<size_t>(t)]);
      out_.Put('\n');
      ++printed;
    }
    return printed;
  }

  static constexpr size_t kBlock = size_t{1} << 16;
  static constexpr size_t kLongestQuickWord = size_t{1} << 12;
  static constexpr size_t kWordBlock = 32;  // at most the room behind aout's word
  static_assert(kWordBlock <= WordBuffer::kRoom);
  // A line begins below kBlock; its copies reach at most this far beyond.
  static constexpr size_t kCapacity = kBlock + kLongestQuickWord + kWordBlock + kLabelReach;

  common::Output& out_;
  std::unique_ptr<char[]> block_;
  size_t used_ = 0;
};

// The walk below the root, which has at least one transition to take. The path holds the
// frames with two or more transitions left; the last transition of a path is printed from its
// parent's frame.
void Walk(int32_t start, int64_t transitions, common::Output& out, int64_t max_steps,
          WalkCounts& counts) {
  FinishTable table(start, transitions);
  LineWriter lines(out);
  int64_t steps = counts.steps;  // locals, kept in registers: see PrintLast
  int64_t printed = 0;
  bool cut = false;
  if (transitions == 1) {
    printed = lines.PrintLast(RecordOf(start), table, max_steps - steps, cut);
    steps += printed;
  }
  // An explicit stack: the path can be far deeper than the call stack allows.
  std::vector<Frame> path;
  if (transitions > 1) {
    path.push_back(Frame{&RecordOf(start), 0, transitions - 1, table.RowIndex(transitions - 1)});
  }
  while (!path.empty() && !cut) {
    Frame& here = path.back();
    const StateRecord& record = *here.record;
    const uint64_t* row = table.Row(here.row);
    int32_t t = here.next;
    while (t < record.ntrans && !table.InRow(record.target[t], row)) ++t;
    if (t == record.ntrans) {
      Pop(path);
      continue;
    }
    here.next = t + 1;
    if (steps == max_steps) {
      cut = true;
      break;
    }
    ++steps;
    const std::string_view label = record.label[static_cast<size_t>(t)];
    const StateRecord& reached = RecordOf(record.target[static_cast<size_t>(t)]);
    if (here.left > 1) {
      aout.Append(label);
      path.push_back(Frame{&reached, 0, here.left - 1, table.RowBelow(here.left, here.row)});
      continue;
    }
    aout.Append(label);
    int64_t last = lines.PrintLast(reached, table, max_steps - steps, cut);
    aout.Truncate(aout.size() - label.size());
    steps += last;
    printed += last;
  }
  lines.Flush();
  counts.steps = steps;
  counts.lines += printed;
  counts.cut_short = cut;
}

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
    Walk(state, int64_t{nstep} - depth, out, max_steps, counts);
  } else if (IsEndState(state)) {
    out.Put('\n');
    ++counts.lines;
  }
  return counts;
}

}  // namespace fsmwords
