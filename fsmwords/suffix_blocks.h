// The last transitions of the walk, precomputed: for a state and a number r of transitions, every
// line that the paths of exactly r transitions from that state print, stored once as one block.
// The walk stops r levels above the bottom and copies the block behind its word, a loop whose
// trip count is known, instead of walking the same small tree again for every path into the
// state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string_view>
#include <vector>

#include "fsmwords/automaton.h"
#include "fsmwords/finish_table.h"

namespace fsmwords {

// Lines are copied in pieces of this size: up to kCopyPiece - 1 bytes beyond a copied text are
// read, and as many beyond its copy are written.
constexpr size_t kCopyPiece = 16;
static_assert(kLabelReach % kCopyPiece == 0);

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
  int64_t visits = 0;            // the states the pruned walk visits below the block's state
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

// Writes count lines of block from line first on, each behind prefix (which must be readable for
// kCopyPiece - 1 bytes beyond its end), from at on. Returns the end of the last line written;
// up to kCopyPiece - 1 bytes beyond it are overwritten.
inline char* CopyLines(char* at, std::string_view prefix, const SuffixBlock& block, size_t first,
                       size_t count) {
  // Locals, not the block's members: any store of a char could change those.
  const char* bytes = block.bytes.data();
  const uint32_t* starts = block.starts.data() + first;
  const uint32_t* end = starts + count;
  const size_t word_size = prefix.size();
  if (word_size <= kCopyPiece && block.longest <= kCopyPiece) {
    // Short lines, the common case: one piece for the word and one for the line's end.
    char word[kCopyPiece];
    std::memcpy(word, prefix.data(), kCopyPiece);
    for (; starts != end; ++starts) {
      const uint32_t start = starts[0];
      const uint32_t next = starts[1];
      std::memcpy(at, word, kCopyPiece);
      std::memcpy(at + word_size, bytes + start, kCopyPiece);
      at += word_size + (next - start);
    }
    return at;
  }
  for (; starts != end; ++starts) {
    const uint32_t start = starts[0];
    const uint32_t next = starts[1];
    CopyInPieces(at, prefix.data(), word_size);
    CopyInPieces(at + word_size, bytes + start, next - start);
    at += word_size + (next - start);
  }
  return at;
}

// Draws block's image for words of the given length, word length + block.longest <= kCopyPiece.
void DrawImage(SuffixBlock& block, size_t shift);

// CopyLines for a word and lines that fit one piece together: the word or-ed into each line's
// piece of the image and stored, with no loop per line; this is where the walk spends most of its
// time. Draws the image first when the word's length has changed.
inline char* CopyShortLines(char* at, std::string_view word, SuffixBlock& block, size_t first,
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
  // Each line's place follows from its start alone, not from the line before.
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

// The blocks of the reachable states for 1 to levels() transitions, each built on first use from
// the blocks for one transition fewer, in time linear in its bytes.
// Levels: the largest L, at most kMaxLevels and at most half the transitions (rounded up), for
// which the blocks of every reachable state for 1 to L transitions, with their starts and images,
// would take at most kBudget bytes; found in at most L x the reachable transitions. It is 0, and
// no block is used, when even the blocks for one transition would not fit (a large automaton).
// Memory: only the blocks that the walk prints, and the ones they are made of, are built. A
// printed block's lines are printed at least once and each shorter block's lines stand in the
// block made of it, so the blocks take at most kBudget bytes and at most L times the output,
// besides an index of L pointers per reachable state.
class SuffixBlocks {
 public:
  static constexpr int32_t kMaxLevels = 16;
  static constexpr uint64_t kBudget = uint64_t{1} << 20;
  // The longest line of a block.
  static constexpr size_t kLongestLine = kMaxLevels * kFieldMax + 1;

  SuffixBlocks(const ReachableStates& reachable, const FinishTable& table, int64_t transitions);

  int32_t levels() const { return levels_; }

  // The block of state, a reachable state of the table, for r transitions, 1 <= r <= levels().
  SuffixBlock& Get(int32_t state, int32_t r);

 private:
  // What the block of one state for some number of transitions would hold.
  struct Tally {
    uint64_t lines = 0;
    uint64_t bytes = 0;
  };

  int32_t ChooseLevels(int64_t transitions) const;
  Tally TallyOf(int32_t state, int32_t r, const std::vector<Tally>& below) const;
  // Whether a transition into target, with r transitions to take after it, can end on an end
  // state: whether the block behind it has any line.
  bool CanFinish(int32_t target, int32_t r) const;
  void Build(int32_t state, int32_t r, SuffixBlock& block);

  const ReachableStates& reachable_;
  const FinishTable& table_;
  int32_t levels_;
  std::vector<std::vector<SuffixBlock*>> built_;  // built_[r - 1][position]: the block, once built
  std::deque<SuffixBlock> blocks_;                // a deque, so that a block never moves
  SuffixBlock end_line_;                          // the one empty line of a path at its end state
};

}  // namespace fsmwords
