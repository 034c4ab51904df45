// The one form of fsmwords' output: a line is a word, the labels of a path joined, and its line
// feed. Every way of printing lines (the walk, its stored blocks, the samples) writes them here.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "common/output.h"
#include "fsmwords/automaton.h"
#include "fsmwords/page_array.h"

namespace fsmwords {

// Texts are copied in pieces of this size: up to kCopyPiece - 1 bytes beyond a copied text are
// read, and as many beyond its copy are written, which saves a copy of arbitrary length for each
// of the many short texts of a line (bench/fsmwords, piece-copies).
constexpr size_t kCopyPiece = 16;
static_assert(kCopyPiece <= common::Output::kSlack);

inline void CopyInPieces(char* to, const char* from, size_t size) {
  for (size_t done = 0; done < size; done += kCopyPiece) {
    std::memcpy(to + done, from + done, kCopyPiece);
  }
}

// The end of a line by itself, padded for copies in pieces.
inline constexpr char kLineEnd[kCopyPiece + 1] = "\n";

// Puts at `at` one line: word, then tail, which ends with the line feed. In pieces, both must be
// readable for kCopyPiece - 1 bytes beyond their ends, and as many bytes beyond the line may be
// overwritten; else each is copied exactly. Returns the end of the line.
inline char* PutLine(char* at, std::string_view word, std::string_view tail, bool pieces = true) {
  if (!pieces) {
    std::memcpy(at, word.data(), word.size());
    std::memcpy(at + word.size(), tail.data(), tail.size());
  } else {
    CopyInPieces(at, word.data(), word.size());
    CopyInPieces(at + word.size(), tail.data(), tail.size());
  }
  return at + word.size() + tail.size();
}

// The same line when word and tail are each at most kCopyPiece bytes, as most are: one piece
// each.
inline char* PutShortLine(char* at, std::string_view word, std::string_view tail) {
  std::memcpy(at, word.data(), kCopyPiece);
  std::memcpy(at + word.size(), tail.data(), kCopyPiece);
  return at + word.size() + tail.size();
}

// Writes one line of word and tail (the line feed alone, by default) to out.
inline void WriteLine(common::Output& out, std::string_view word, bool pieces = true,
                      std::string_view tail = std::string_view(kLineEnd, 1)) {
  const size_t size = word.size() + tail.size();
  if (size > common::Output::kMostReserved) {
    out.Write(word);
    out.Write(tail);
    return;
  }
  char* at = out.Reserve(size);
  out.Commit(PutLine(at, word, tail, pieces));
}

// The word of a path: its labels joined. Room behind the word lets a label be appended, and the
// word be copied out, in blocks of fixed size.
class WordBuffer {
 public:
  // Bytes behind the word, always there: Append's fixed-size copy of a label writes into them,
  // and a copy of the word in pieces (at most kLabelReach bytes) reads them.
  static constexpr size_t kRoom = 2 * kLabelReach;

  const char* data() const { return text_.data(); }
  size_t size() const { return size_; }
  std::string_view View() const { return std::string_view(text_.data(), size_); }
  void Clear() { size_ = 0; }
  void Truncate(size_t size) { size_ = size; }
  // label must be one of the automaton's labels, which may be read for kLabelReach bytes from
  // their start.
  void Append(std::string_view label) {
    assert(label.size() <= kFieldMax);
    if (size_ + kRoom > text_.capacity()) text_.Reserve(size_ + kRoom);
    std::memcpy(text_.data() + size_, label.data(), kLabelReach);
    size_ += label.size();
  }
  // Whether the room behind the word is there.
  bool OK() const { return size_ == 0 || size_ + kRoom <= text_.capacity(); }

 private:
  static_assert(kRoom >= kLabelReach, "Append's copy must stay within the room");
  PageArray<char> text_;  // used as room only; grown on the first Append
  size_t size_ = 0;
};

}  // namespace fsmwords
