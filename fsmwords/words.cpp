#include "fsmwords/words.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace fsmwords {

int32_t nstep = 0;
int32_t nes = 0;
std::vector<int32_t> endstate;
std::string aout;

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
  FinishTable(int32_t start, int64_t rows_wanted) : words_((aut.state.size() + 63) / 64) {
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
    if (InTable(target)) return (row[static_cast<uint32_t>(target) / 64] >> (target % 64)) & 1;
    return left == 0 && std::binary_search(outside_ends_.begin(), outside_ends_.end(), target);
  }

 private:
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

  static std::vector<int32_t> ReachableFrom(int32_t start) {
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

  size_t words_;                       // 64-bit words per row: one bit per state of the table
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
  aout.resize(aout.size() - parent.record->label[static_cast<size_t>(parent.next - 1)].size());
}

// The last transitions of the paths through record: prints the word of each that ends on an
// end state. False when the visit bound ends the walk.
bool PrintLastStep(const StateRecord& record, const FinishTable& table, common::Output& out,
                   int64_t max_steps, WalkCounts& counts) {
  const uint64_t* ends = table.Row(0);
  const size_t prefix = aout.size();
  for (int32_t t = 0; t < record.ntrans; ++t) {
    if (!table.CanFinish(record.target[static_cast<size_t>(t)], ends, 0)) continue;
    if (counts.steps == max_steps) {
      counts.cut_short = true;
      return false;
    }
    ++counts.steps;
    ++counts.lines;
    aout += record.label[static_cast<size_t>(t)];
    aout += '\n';
    out.Write(aout);
    aout.resize(prefix);
  }
  return true;
}

}  // namespace

WalkCounts step(int32_t state, int32_t depth, common::Output& out, int64_t max_steps) {
  WalkCounts counts;
  aout.clear();
  if (max_steps <= 0) {
    counts.cut_short = true;
    return counts;
  }
  counts.steps = 1;
  if (depth > nstep) return counts;
  if (depth == nstep) {
    if (IsEndState(state)) {
      out.Put('\n');
      ++counts.lines;
    }
    return counts;
  }
  const int64_t transitions = int64_t{nstep} - depth;
  FinishTable table(state, transitions);
  // An explicit stack: the path can be far deeper than the call stack allows.
  std::vector<Frame> path{
      Frame{&RecordOf(state), 0, transitions - 1, table.RowIndex(transitions - 1)}};
  while (!path.empty()) {
    Frame& here = path.back();
    if (here.left == 0) {
      if (!PrintLastStep(*here.record, table, out, max_steps, counts)) break;
      Pop(path);
      continue;
    }
    const StateRecord& record = *here.record;
    const uint64_t* row = table.Row(here.row);
    int32_t t = here.next;
    while (t < record.ntrans && !table.CanFinish(record.target[t], row, here.left)) ++t;
    if (t == record.ntrans) {
      Pop(path);
      continue;
    }
    here.next = t + 1;
    if (counts.steps == max_steps) {
      counts.cut_short = true;
      break;
    }
    ++counts.steps;
    aout += record.label[static_cast<size_t>(t)];
    int32_t target = record.target[static_cast<size_t>(t)];
    path.push_back(Frame{&RecordOf(target), 0, here.left - 1, table.RowBelow(here.left, here.row)});
  }
  return counts;
}

}  // namespace fsmwords
