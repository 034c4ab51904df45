#include "fsmwords/suffix_blocks.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace fsmwords {

namespace {

// Tallies stop growing here, far above any budget; a sum of two capped values, each multiplied
// by at most a label's length, cannot overflow.
constexpr uint64_t kTallyCap = uint64_t{1} << 40;

uint64_t CappedSum(uint64_t a, uint64_t b) {
  return std::min(a + b, kTallyCap);
}

// Memory a block takes for each line: its start and its piece of the image.
constexpr uint64_t kLineOverhead = sizeof(uint32_t) + 2 * sizeof(uint64_t);

// Memory a block takes beyond its lines: its padding, its last start and its bookkeeping.
constexpr uint64_t kBlockOverhead = sizeof(SuffixBlock) + kCopyPiece + sizeof(uint32_t) + 16;

}  // namespace

SuffixBlocks::SuffixBlocks(const ReachableStates& reachable, const FinishTable& table,
                           int64_t transitions)
    : reachable_(reachable), table_(table), levels_(ChooseLevels(transitions)) {
  built_.assign(static_cast<size_t>(levels_), std::vector<SuffixBlock*>(reachable.count()));
  end_line_.bytes.assign(1 + kCopyPiece, '\0');
  end_line_.bytes[0] = '\n';
  end_line_.starts = {0, 1};
  end_line_.longest = 1;
}

// Tallies level by level, one sum per transition, what the blocks of all reachable states would
// take, and stops within the first level that would go beyond the budget.
int32_t SuffixBlocks::ChooseLevels(int64_t transitions) const {
  const int32_t most = static_cast<int32_t>(std::min<int64_t>(kMaxLevels, (transitions + 1) / 2));
  // The tallies for one transition fewer, and for this many, by position. Reserved rather than
  // filled, so that a level given up early touches little of them.
  std::vector<Tally> below;
  std::vector<Tally> here;
  below.reserve(reachable_.count());
  here.reserve(reachable_.count());
  uint64_t total = 0;
  for (int32_t r = 1; r <= most; ++r) {
    here.clear();
    for (int32_t state : reachable_.states()) {
      Tally tally = TallyOf(state, r, below);
      if (tally.lines > 0) {
        total = CappedSum(total, tally.bytes + kLineOverhead * tally.lines + kBlockOverhead);
      }
      if (total > kBudget) return r - 1;
      if (r < most) here.push_back(tally);
    }
    std::swap(below, here);
  }
  return most;
}

// What the block of state for r transitions would hold, given the tallies for r - 1.
SuffixBlocks::Tally SuffixBlocks::TallyOf(int32_t state, int32_t r,
                                          const std::vector<Tally>& below) const {
  const StateRecord& record = aut.state[static_cast<size_t>(state)];
  Tally tally;
  for (int32_t t = 0; t < record.ntrans; ++t) {
    const int32_t target = record.target[static_cast<size_t>(t)];
    Tally after;
    if (r == 1) {
      if (table_.IsEnd(target)) after = Tally{1, 1};
    } else if (InTable(target)) {
      after = below[reachable_.Position(target)];
    }
    tally.lines = CappedSum(tally.lines, after.lines);
    tally.bytes = CappedSum(
        tally.bytes, after.bytes + record.label[static_cast<size_t>(t)].size() * after.lines);
  }
  return tally;
}

SuffixBlock& SuffixBlocks::Get(int32_t state, int32_t r) {
  SuffixBlock*& block = built_[static_cast<size_t>(r - 1)][reachable_.Position(state)];
  if (block == nullptr) {
    block = &blocks_.emplace_back();
    Build(state, r, *block);
  }
  return *block;
}

bool SuffixBlocks::CanFinish(int32_t target, int32_t r) const {
  return table_.CanFinish(target, table_.Row(table_.RowIndex(r)), r);
}

// The lines of the transitions in order, each transition's label in front of the lines of the
// block behind it.
void SuffixBlocks::Build(int32_t state, int32_t r, SuffixBlock& block) {
  const StateRecord& record = aut.state[static_cast<size_t>(state)];
  std::vector<std::pair<std::string_view, const SuffixBlock*>> parts;
  size_t lines = 0;
  size_t size = 0;
  for (int32_t t = 0; t < record.ntrans; ++t) {
    const int32_t target = record.target[static_cast<size_t>(t)];
    if (!CanFinish(target, r - 1)) continue;
    const SuffixBlock* behind = r == 1 ? &end_line_ : &Get(target, r - 1);
    std::string_view label = record.label[static_cast<size_t>(t)];
    parts.emplace_back(label, behind);
    lines += behind->lines();
    size += behind->size() + label.size() * behind->lines();
    block.visits += 1 + behind->visits;
  }
  block.bytes.resize(size + kCopyPiece);
  block.starts.resize(lines + 1);
  char* at = block.bytes.data();
  uint32_t* start = block.starts.data();
  for (const auto& [label, behind] : parts) {
    const uint32_t base = static_cast<uint32_t>(at - block.bytes.data());
    for (size_t line = 0; line < behind->lines(); ++line) {
      *start++ = base + static_cast<uint32_t>(line * label.size()) + behind->starts[line];
    }
    at = CopyLines(at, label, *behind, 0, behind->lines());
    block.longest = std::max(block.longest, label.size() + behind->longest);
  }
  *start = static_cast<uint32_t>(size);
}

void DrawImage(SuffixBlock& block, size_t shift) {
  // One piece more, which the last line's copy runs into.
  block.image.resize(2 * block.lines() + 2);
  char* pieces = reinterpret_cast<char*>(block.image.data());
  for (size_t line = 0; line < block.lines(); ++line) {
    char* piece = pieces + line * kCopyPiece;
    std::memset(piece, 0, kCopyPiece);  // also what the line before ran into
    std::memcpy(piece + shift, block.bytes.data() + block.starts[line], kCopyPiece);
  }
  block.image_shift = shift;
}

}  // namespace fsmwords
