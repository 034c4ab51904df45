#include "fsmwords/suffix_blocks.h"

#include <algorithm>
#include <cstring>

namespace fsmwords {

namespace {

// Writes count lines of block from line first on, each behind word (readable for kCopyPiece - 1
// bytes beyond its end), from at on. Returns the end of the last line written; up to
// kCopyPiece - 1 bytes beyond it are overwritten. Each line's place follows from its start alone,
// not from the line before.
char* CopyLines(char* at, std::string_view word, const SuffixBlock& block, size_t first,
                size_t count) {
  // Locals, not the block's members: any store of a char could change those.
  const char* bytes = block.bytes.data();
  const uint32_t* starts = block.starts.data() + first;
  const uint32_t origin = starts[0];
  const size_t word_size = word.size();
  size_t shift = 0;
  if (word_size <= kCopyPiece && block.longest <= kCopyPiece) {
    // Short lines, the common case: one piece for the word and one for the line.
    char piece[kCopyPiece];
    std::memcpy(piece, word.data(), kCopyPiece);
    for (size_t line = 0; line < count; ++line, shift += word_size) {
      const uint32_t start = starts[line];
      char* to = at + shift + (start - origin);
      std::memcpy(to, piece, kCopyPiece);
      std::memcpy(to + word_size, bytes + start, kCopyPiece);
    }
    return at + shift + (starts[count] - origin);
  }
  for (size_t line = 0; line < count; ++line, shift += word_size) {
    const uint32_t start = starts[line];
    char* to = at + shift + (start - origin);
    CopyInPieces(to, word.data(), word_size);
    CopyInPieces(to + word_size, bytes + start, starts[line + 1] - start);
  }
  return at + shift + (starts[count] - origin);
}

// Draws block's image for words of the given length, length + block.longest <= kCopyPiece.
void DrawImage(SuffixBlock& block, size_t shift) {
  // One piece more, which the last line's copy runs into.
  block.image.resize(2 * block.lines() + 2);
  char* pieces = reinterpret_cast<char*>(block.image.data());
  for (size_t line = 0; line < block.lines(); ++line) {
    char* piece = pieces + line * kCopyPiece;
    std::memset(piece, 0, kCopyPiece);  // also what the line before ran into
    std::memcpy(piece + shift, block.bytes.data() + block.starts[line], kCopyPiece - shift);
  }
  block.image_shift = shift;
}

// CopyLines for a word and lines that fit one piece together: the word or-ed into each line's
// piece of the image and stored. Draws the image first when the word's length has changed.
char* CopyShortLines(char* at, std::string_view word, SuffixBlock& block, size_t first,
                     size_t count) {
  if (block.image_shift != word.size()) DrawImage(block, word.size());
  char piece[kCopyPiece] = {};
  std::memcpy(piece, word.data(), word.size());
  uint64_t word_low;
  uint64_t word_high;
  std::memcpy(&word_low, piece, sizeof word_low);
  std::memcpy(&word_high, piece + 8, sizeof word_high);
  const uint64_t* image = block.image.data() + 2 * first;
  const uint32_t* starts = block.starts.data() + first;
  const uint32_t origin = starts[0];
  const size_t word_size = word.size();
  size_t shift = 0;
  for (size_t line = 0; line < count; ++line, shift += word_size) {
    char* to = at + shift + (starts[line] - origin);
    const uint64_t low = image[2 * line] | word_low;
    const uint64_t high = image[2 * line + 1] | word_high;
    std::memcpy(to, &low, sizeof low);
    std::memcpy(to + 8, &high, sizeof high);
  }
  return at + shift + (starts[count] - origin);
}

}  // namespace

SuffixBlocks::SuffixBlocks(int64_t transitions, const EndStates& ends, const FinishRows* rows,
                           bool images)
    : ends_(ends),
      rows_(rows),
      images_(images),
      levels_(static_cast<int32_t>(std::min<int64_t>(kMaxLevels, transitions))) {
  record_of_.resize(aut.states());
  end_line_.bytes.assign(1 + kCopyPiece, '\0');
  end_line_.bytes[0] = '\n';
  end_line_.starts = {0, 1};
  end_line_.longest = 1;
}

uint32_t& SuffixBlocks::Reference(int32_t state, int32_t r) {
  uint32_t& record = record_of_[static_cast<size_t>(state)];
  if (record == 0) {
    records_.resize(records_.size() + kMaxLevels);
    record = static_cast<uint32_t>(records_.size() / kMaxLevels);
  }
  return records_[(record - 1) * size_t{kMaxLevels} + static_cast<size_t>(r - 1)];
}

SuffixBlocks::Pair SuffixBlocks::Get(int32_t state, int32_t r) {
  if (r > kMaxLevels) return Pair{};
  const uint32_t reference = Reference(state, r);
  if (reference == kDead) return Pair{true, nullptr};
  if (r > levels_) return Pair{};
  if (reference != kUndecided) return Pair{false, &blocks_[r][reference - 2]};
  return Build(state, r);
}

// The lines of the transitions in order, each transition's label in front of the lines of the
// block behind it.
SuffixBlocks::Pair SuffixBlocks::Build(int32_t state, int32_t r) {
  std::vector<Part>& parts = parts_[r];
  parts.clear();
  size_t lines = 0;
  size_t size = 0;
  size_t longest = 0;
  for (uint32_t t = aut.Begin(state); t < aut.End(state); ++t) {
    ++work_;
    const int32_t target = aut.target[t];
    const SuffixBlock* behind = &end_line_;
    if (r == 1) {
      if (!ends_.Contains(target)) continue;
    } else {
      if (!InTable(target)) continue;
      if (rows_ != nullptr && rows_->Knows(r - 1) && !rows_->CanFinish(target, r - 1)) continue;
      Pair below = Get(target, r - 1);
      if (below.dead) continue;
      if (below.block == nullptr) return Pair{};  // dropped beneath this build
      behind = below.block;
    }
    const std::string_view label = aut.label(t);
    parts.push_back(Part{label, behind});
    lines += behind->lines();
    size += behind->size() + label.size() * behind->lines();
    longest = std::max(longest, label.size() + behind->longest);
  }
  if (lines == 0) {
    Reference(state, r) = kDead;
    return Pair{true, nullptr};
  }
  const uint64_t cost = Cost(lines, size, longest);
  if (bytes_ + cost > kBudget) {
    Drop(r);
    return Pair{};
  }
  bytes_ += cost;
  SuffixBlock& block = blocks_[r].emplace_back();
  Fill(block, parts, lines, size);
  Reference(state, r) = static_cast<uint32_t>(blocks_[r].size() + 1);
  return Pair{false, &block};
}

void SuffixBlocks::Fill(SuffixBlock& block, const std::vector<Part>& parts, size_t lines,
                        size_t size) {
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
    block.visits += 1 + behind->visits;
  }
  *start = static_cast<uint32_t>(size);
}

// What a block of these lines takes: its bytes, its starts, and the image it may be given.
uint64_t SuffixBlocks::Cost(size_t lines, size_t size, size_t longest) {
  uint64_t cost = sizeof(SuffixBlock) + size + kCopyPiece + sizeof(uint32_t) * (lines + 1);
  if (longest <= kCopyPiece) cost += sizeof(uint64_t) * (2 * lines + 2);
  return cost;
}

uint64_t SuffixBlocks::Cost(const SuffixBlock& block) {
  return Cost(block.lines(), block.size(), block.longest);
}

// Blocks of level r and above are no longer kept; what is known dead stays known.
void SuffixBlocks::Drop(int32_t r) {
  for (int32_t level = r; level <= kMaxLevels; ++level) {
    for (const SuffixBlock& block : blocks_[level]) bytes_ -= Cost(block);
    blocks_[level].clear();
  }
  for (size_t at = 0; at < records_.size(); at += kMaxLevels) {
    for (int32_t level = r; level <= kMaxLevels; ++level) {
      uint32_t& reference = records_[at + static_cast<size_t>(level - 1)];
      if (reference != kDead) reference = kUndecided;
    }
  }
  levels_ = r - 1;
}

void SuffixBlocks::Print(common::Output& out, std::string_view word, SuffixBlock& block) {
  const size_t widest = word.size() + block.longest;
  const size_t lines = block.lines();
  if (widest > common::Output::kMostReserved) {
    for (size_t line = 0; line < lines; ++line) {
      out.Write(word);
      out.Write(std::string_view(block.bytes.data() + block.starts[line],
                                 block.starts[line + 1] - block.starts[line]));
    }
    return;
  }
  const bool short_lines = images_ && widest <= kCopyPiece;
  const size_t per_reservation = common::Output::kMostReserved / widest;
  for (size_t next = 0; next < lines;) {
    const size_t count = std::min(per_reservation, lines - next);
    char* at = out.Reserve(count * widest);
    at = short_lines ? CopyShortLines(at, word, block, next, count)
                     : CopyLines(at, word, block, next, count);
    out.Commit(at);
    next += count;
  }
}

bool SuffixBlocks::OK() const {
  uint64_t bytes = 0;
  for (int32_t level = 0; level <= kMaxLevels; ++level) {
    if (level > levels_ && !blocks_[level].empty()) return false;
    for (const SuffixBlock& block : blocks_[level]) {
      bytes += Cost(block);
      if (block.starts.empty() || block.starts[0] != 0) return false;
      if (block.bytes.size() != block.size() + kCopyPiece) return false;
      for (size_t line = 0; line < block.lines(); ++line) {
        const uint32_t length = block.starts[line + 1] - block.starts[line];
        if (length == 0 || length > block.longest) return false;
        if (block.bytes[block.starts[line + 1] - 1] != '\n') return false;
      }
    }
  }
  return bytes == bytes_ && bytes_ <= kBudget && record_of_.OK() && records_.OK();
}

}  // namespace fsmwords
