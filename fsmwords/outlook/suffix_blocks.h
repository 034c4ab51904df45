// The last transitions of the walk, prepared once: for a state and a number r of transitions,
// every line that the paths of exactly r transitions from that state print, stored as one block
// the first time the walk meets the pair, and copied behind the word every time after.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "common/output.h"
#include "fsmwords/automaton.h"
#include "fsmwords/end_states.h"
#include "fsmwords/line_writer.h"
#include "fsmwords/page_array.h"
#include "fsmwords/state_bits.h"

namespace fsmwords {

// Builds and holds the blocks of the pairs (state, r), 1 <= r <= levels(), that the walk meets:
// the lines of the accepted paths of r transitions from the state, in depth-first order, each
// the labels of its path joined, then a line feed. A block is built from the blocks for one
// transition fewer, in time linear in its bytes, and only blocks that the walk prints, or that
// those are made of, are built. All blocks together take at most the budget: when the next would
// go beyond, the blocks of the highest level are dropped and levels() falls below it, down to the
// block's own level, so that the blocks kept are those of the last levels, which every path
// passes through.
class SuffixBlocks {
 public:
  static constexpr int32_t kMaxLevels = 16;
  // The most bytes of lines a block holds. Beyond that, a block would save the walk little: one
  // state visited per block of lines below it.
  static constexpr size_t kLargestBlock = size_t{16} << 10;
  // What Get answers besides a block.
  static constexpr int32_t kNotHeld = -1;  // no block: walk the pair instead
  static constexpr int32_t kDead = -2;     // the pair prints nothing

  // The most bytes that all blocks together take in the program.
  static constexpr uint64_t kBudget = uint64_t{32} << 20;

  // Blocks for walks of the given number of transitions, in at most budget bytes, their lines
  // copied in pieces of a fixed size unless pieces is false.
  SuffixBlocks(const Automaton& automaton, const EndStates& ends, int64_t transitions,
               uint64_t budget = kBudget, bool pieces = true);

  int32_t levels() const { return levels_; }

  // The block of the pair (state, r), state in the table, 1 <= r <= kMaxLevels, built on first
  // use; or kDead; or kNotHeld when the walk should walk the pair: when its lines would take more
  // than kLargestBlock, or when r is above levels() (which building may lower) and the pair was
  // not found dead before. A block is named by its place in its level.
  int32_t Get(int32_t state, int32_t r);

  // The lines a block holds.
  size_t Lines(int32_t r, int32_t block) const { return Info(r, block).lines; }

  // Prints each line of a block of level r behind word, whose bytes must be readable for
  // kCopyPiece - 1 beyond its end.
  void Print(common::Output& out, std::string_view word, int32_t r, int32_t block) const;

  uint64_t bytes() const { return bytes_; }
  // Whether the blocks hold: each block's lines lie in its level's tables, each ends with a line
  // feed and fits its longest, no block is held above levels(), and the bytes counted are held.
  bool OK() const;

 private:
  // A block as it stands in its level's table of words: this head, then the starts of its lines
  // (lines + 1 of them, from its first byte), then its lines and kCopyPiece bytes of padding;
  // together, so that printing a small block touches few cache lines.
  struct Head {
    uint32_t lines;
    uint32_t longest;  // the length of its longest line
  };
  static_assert(sizeof(Head) % sizeof(uint32_t) == 0);
  static constexpr size_t kHeadWords = sizeof(Head) / sizeof(uint32_t);
  // The blocks of one level, and what is known of each state's pair, kept apart from the other
  // levels' so that the walk's questions about one level stay within few pages: for each group
  // of kPageStates states that the walk has asked about, one reference per state.
  struct LevelBlocks {
    PageArray<uint32_t> words;       // the blocks, one after another
    StateBits dead;                  // the pairs that print nothing, also once the level's
                                     // blocks are dropped
    PageArray<uint32_t> page_of;     // page_of[s / kPageStates]: 1 + the group of s, 0 for none
    PageArray<uint32_t> references;  // the groups: kUndecided, kTooLarge or a block
  };
  static constexpr size_t kPageStates = 16;
  // A block's lines, where copies read them.
  struct LineTable {
    const char* bytes;
    const uint32_t* starts;
    size_t lines;
    size_t longest;
  };
  // One transition's share of a block: its label in front of each line of the block behind it,
  // a block of the level below, or the one empty line of a path at its end state.
  struct Part {
    std::string_view label;
    int32_t behind;  // kEndLine for the empty line
  };
  static constexpr int32_t kEndLine = -1;
  static constexpr uint32_t kUndecided = 0;
  static constexpr uint32_t kTooLarge = 1;    // its lines would take more than kLargestBlock
  static constexpr uint32_t kFirstBlock = 2;  // from here on: the block's place + kFirstBlock

  // The head of a block, copied out: the table holds words, not heads.
  Head Info(int32_t r, int32_t block) const {
    Head head;
    std::memcpy(&head, levels_of_[r].words.data() + block, sizeof head);
    return head;
  }
  LineTable LinesOf(int32_t r, int32_t block) const;
  bool IsDead(int32_t state, int32_t r) const {
    const StateBits& dead = levels_of_[r].dead;
    return !dead.empty() && dead.Contains(state);
  }
  void SetDead(int32_t state, int32_t r);
  uint32_t ReferenceOf(int32_t state, int32_t r) const;
  void SetReference(int32_t state, int32_t r, uint32_t reference);
  int32_t Build(int32_t state, int32_t r);
  int32_t Fill(int32_t r, const std::vector<Part>& parts, const Head& head, size_t size);
  static uint64_t Cost(size_t lines, size_t size);
  static size_t Words(size_t lines, size_t size);
  void Drop(int32_t r);

  const Automaton& automaton_;
  const EndStates& ends_;
  const uint64_t budget_;
  const bool pieces_;  // lines copied in pieces of a fixed size (fsmwords/line_writer.h)
  int32_t levels_;
  LevelBlocks levels_of_[kMaxLevels + 1];
  std::vector<Part> parts_[kMaxLevels + 1];  // by level: the block being built
  uint64_t bytes_ = 0;
};

}  // namespace fsmwords
