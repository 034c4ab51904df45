#include "fsmwords/suffix_blocks.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace fsmwords {

namespace {

// What the blocks of one state for some number of transitions would hold.
struct Tally {
  uint64_t lines = 0;
  uint64_t bytes = 0;
};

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

// A block must fit the 32-bit starts of its lines.
constexpr size_t kLargestBlock = UINT32_MAX - kCopyPiece;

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

// Walks the levels bottom up, one sum per transition and level, tallying what the blocks of all
// reachable states would take.
int32_t SuffixBlocks::ChooseLevels(int64_t transitions) const {
  const int64_t most = std::min<int64_t>(kMaxLevels, (transitions + 1) / 2);
  std::vector<Tally> below(reachable_.count());  // the tallies for one transition fewer
  std::vector<Tally> here(reachable_.count());
  auto behind = [&](int32_t target, int32_t left) {
    if (left == 0) return table_.IsEnd(target) ? Tally{1, 1} : Tally{};
    return InTable(target) ? below[reachable_.Position(target)] : Tally{};
  };
  uint64_t total = 0;
  int32_t levels = 1;
  for (int32_t r = 1; r <= most; ++r) {
    for (size_t p = 0; p < reachable_.count(); ++p) {
      const StateRecord& record = aut.state[static_cast<size_t>(reachable_.states()[p])];
      Tally tally;
      for (int32_t t = 0; t < record.ntrans; ++t) {
        Tally after = behind(record.target[static_cast<size_t>(t)], r - 1);
        tally.lines = CappedSum(tally.lines, after.lines);
        tally.bytes = CappedSum(
            tally.bytes, after.bytes + record.label[static_cast<size_t>(t)].size() * after.lines);
      }
      here[p] = tally;
      if (tally.lines > 0) {
        total = CappedSum(total, tally.bytes + kLineOverhead * tally.lines + kBlockOverhead);
      }
    }
    if (r > 1 && total > kBudget) break;
    levels = r;
    std::swap(below, here);
  }
  return levels;
}

SuffixBlock* SuffixBlocks::Get(int32_t state, int32_t r) {
  SuffixBlock*& block = built_[static_cast<size_t>(r - 1)][reachable_.Position(state)];
  if (block == nullptr) {
    block = &blocks_.emplace_back();
    if (!Build(state, r, *block)) {
      *block = SuffixBlock{};
      block = &too_large_;
    }
  }
  return block == &too_large_ ? nullptr : block;
}

bool SuffixBlocks::CanFinish(int32_t target, int32_t r) const {
  return table_.CanFinish(target, table_.Row(table_.RowIndex(r)), r);
}

// The lines of the transitions in order, each transition's label in front of the lines of the
// block behind it.
bool SuffixBlocks::Build(int32_t state, int32_t r, SuffixBlock& block) {
  const StateRecord& record = aut.state[static_cast<size_t>(state)];
  std::vector<std::pair<std::string_view, const SuffixBlock*>> parts;
  size_t lines = 0;
  size_t size = 0;
  for (int32_t t = 0; t < record.ntrans; ++t) {
    const int32_t target = record.target[static_cast<size_t>(t)];
    if (!CanFinish(target, r - 1)) continue;
    const SuffixBlock* behind = r == 1 ? &end_line_ : Get(target, r - 1);
    if (behind == nullptr) return false;  // too large to be stored, and so is this block
    std::string_view label = record.label[static_cast<size_t>(t)];
    parts.emplace_back(label, behind);
    lines += behind->lines();
    size += behind->size() + label.size() * behind->lines();
    block.visits += 1 + behind->visits;
    if (size > kLargestBlock) return false;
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
  return true;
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
