// The last transitions of the walk, prepared once: for a state and a number r of transitions,
// every line that the paths of exactly r transitions from that state print, stored as one block
// the first time the walk meets the pair, and copied behind the word every time after.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string_view>
#include <vector>

#include "common/output.h"
#include "fsmwords/automaton.h"
#include "fsmwords/finish.h"
#include "fsmwords/page_array.h"

namespace fsmwords {

// Lines are copied in pieces of this size: up to kCopyPiece - 1 bytes beyond a copied text are
// read, and as many beyond its copy are written.
constexpr size_t kCopyPiece = 16;
static_assert(kLabelReach % kCopyPiece == 0);
static_assert(kCopyPiece <= common::Output::kSlack);

inline void CopyInPieces(char* to, const char* from, size_t size) {
  for (size_t done = 0; done < size; done += kCopyPiece) {
    std::memcpy(to + done, from + done, kCopyPiece);
  }
}

// The lines of the accepted paths of r transitions from one state, in depth-first order: each the
// labels of its path joined, then a line feed.
struct SuffixBlock {
  std::vector<char> bytes;       // the lines one after another, then kCopyPiece bytes of padding
  std::vector<uint32_t> starts;  // starts[i]: where line i begins; one entry more: where the
                                 // lines end
  size_t longest = 0;            // the length of the longest line
  int64_t visits = 0;            // the states the walk visits below the block's state
  // When a line fits one piece together with the word in front of it: line i in image[2 i] and
  // image[2 i + 1], behind image_shift zero bytes, so that the word or-ed into the piece gives
  // the printed line. What follows the line in its piece is what followed it in bytes: printed
  // behind the line, where the next line covers it, like the overshoot of any piece copied.
  // Drawn for the word length last printed.
  std::vector<uint64_t> image;
  size_t image_shift = kNoImage;

  static constexpr size_t kNoImage = SIZE_MAX;

  size_t lines() const { return starts.size() - 1; }
  size_t size() const { return starts.back(); }
};

// Builds and holds the blocks of the pairs (state, r), 1 <= r <= levels(), that the walk meets.
// A block is built from the blocks for one transition fewer, in time linear in its bytes, and
// only blocks that the walk prints, or that those are made of, are built. All blocks together take
// at most kBudget bytes: when the next would go beyond, the blocks of its level and above are
// dropped and levels() falls below it, so that the blocks kept are those of the last levels,
// which every path passes through.
class SuffixBlocks {
 public:
  static constexpr int32_t kMaxLevels = 16;
  static constexpr uint64_t kBudget = uint64_t{4} << 20;

  // Blocks for walks of the given number of transitions; rows, when given, tell which pairs
  // cannot finish without a look below them. With images, short lines are printed from images.
  SuffixBlocks(int64_t transitions, const EndStates& ends, const FinishRows* rows, bool images);

  int32_t levels() const { return levels_; }

  // What is known of the pair (state, r), state in the table, 1 <= r: whether it prints nothing,
  // else its block; the block is built on first use. No block and not dead: r is above levels().
  struct Pair {
    bool dead = false;
    SuffixBlock* block = nullptr;
  };
  Pair Get(int32_t state, int32_t r);

  // Prints each line of block behind word, whose bytes must be readable for kCopyPiece - 1
  // beyond its end.
  void Print(common::Output& out, std::string_view word, SuffixBlock& block);

  // Transitions looked at while building.
  int64_t work() const { return work_; }
  uint64_t bytes() const { return bytes_; }
  // Whether the blocks hold: each block's starts rise to its size and its lines fit its longest,
  // no block is held above levels(), and the bytes counted are the bytes held.
  bool OK() const;

 private:
  // One transition's share of a block: its label in front of each line of the block behind it.
  struct Part {
    std::string_view label;
    const SuffixBlock* behind;
  };
  static constexpr uint32_t kUndecided = 0;
  static constexpr uint32_t kDead = 1;  // references from 2 on: block reference - 2 of the level

  uint32_t& Reference(int32_t state, int32_t r);
  Pair Build(int32_t state, int32_t r);
  void Fill(SuffixBlock& block, const std::vector<Part>& parts, size_t lines, size_t size);
  void Drop(int32_t r);
  static uint64_t Cost(size_t lines, size_t size, size_t longest);
  static uint64_t Cost(const SuffixBlock& block);

  const EndStates& ends_;
  const FinishRows* rows_;
  const bool images_;
  int32_t levels_;
  PageArray<uint32_t> record_of_;  // record_of_[s]: 1 + the record of state s, 0 for none
  PageArray<uint32_t> records_;    // kMaxLevels references per record, for r = 1 to kMaxLevels
  std::deque<SuffixBlock> blocks_[kMaxLevels + 1];  // by level; a deque, so that none moves
  std::vector<Part> parts_[kMaxLevels + 1];         // by level: the block being built
  SuffixBlock end_line_;                            // the one empty line of a path at its end state
  uint64_t bytes_ = 0;
  int64_t work_ = 0;
};

}  // namespace fsmwords
