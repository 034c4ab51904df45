// The one writer of the path programs' lines.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "common/output.h"
#include "paths/lattice.h"

namespace paths {

static_assert(kMaxWalk + 1 <= common::Output::kMostReserved, "a walk and its line end fit");
static_assert(kMaxWalk % 16 == 0, "a walk copied in 16-byte pieces is read within walkstr");

// A copy in pieces may write up to 15 bytes past a walk's letters, or an ending's whole 8-byte
// slot past its beginning: all within the output's slack past the line.
static_assert(15 <= common::Output::kSlack && 8 <= common::Output::kSlack,
              "fixed-size copies stay within the output's slack");

// Where the letters of the walks that the table of counts prints are kept: walkstr, which holds
// every walk of the plain run, or for longer walks (--sample, --part and --from take any length)
// a buffer of their own, as long as a copy in 16-byte pieces reads.
class WalkLetters {
 public:
  explicit WalkLetters(int32_t length) {
    if (length <= kMaxWalk) return;
    long_.assign((static_cast<size_t>(length) + 16) / 16 * 16 + 16, 0);
    letters_ = long_.data();
  }
  WalkLetters(const WalkLetters&) = delete;
  WalkLetters& operator=(const WalkLetters&) = delete;

  char* data() const { return letters_; }

 private:
  std::vector<char> long_;
  char* letters_ = walkstr;
};

// Every walk that a path program prints goes through Write: found by the enumeration, replayed
// from the endings cache, drawn for a sample or printed for a slice. Its letters come from
// walkstr, or for a walk longer than walkstr holds from the WalkLetters that the table's descent
// fills.
class LineWriter {
 public:
  // An ending's letters are read as one slot of this many bytes, zeros after them.
  static constexpr size_t kEndingSlot = 8;
  using Ending = std::array<char, kEndingSlot>;

  // Writes to out, and counts down from `most` lines (no run prints 2^64 - 1 of them). With
  // pieces, letters are copied in pieces of a fixed size, which costs a fraction of copies of
  // any length (bench/paths, "pieces").
  explicit LineWriter(common::Output& out, uint64_t most = UINT64_MAX, bool pieces = true,
                      const char* letters = walkstr)
      : out_(out), left_(most), pieces_(pieces), letters_(letters) {}

  // Writes the letters before index `from` (all walklen of them unless told otherwise),
  // then the walklen - from letters of ending (a slot of kEndingSlot bytes, of which at most
  // that many are letters), and a line end.
  void Write(int32_t from = walklen, const char* ending = kNoEnding) {
    const size_t length = static_cast<size_t>(walklen);
    if (pieces_) {
      Put<true>(length, static_cast<size_t>(from), ending);
    } else {
      Put<false>(length, static_cast<size_t>(from), ending);
    }
    --left_;
  }

  // Writes the letters before `from` with each of the endings in turn, as Write does, as
  // many lines as are still asked for.
  void WriteEach(int32_t from, std::span<const Ending> endings) {
    const size_t lines = left_ < endings.size() ? static_cast<size_t>(left_) : endings.size();
    const size_t length = static_cast<size_t>(walklen);
    const size_t prefix = static_cast<size_t>(from);
    if (pieces_) {
      for (size_t i = 0; i < lines; ++i) Put<true>(length, prefix, endings[i].data());
    } else {
      for (size_t i = 0; i < lines; ++i) Put<false>(length, prefix, endings[i].data());
    }
    left_ -= lines;
  }

  // Whether the lines asked for are all written.
  bool Done() const { return left_ == 0; }

 private:
  static constexpr char kNoEnding[kEndingSlot] = {};

  // One line of `length` letters: the letters before prefix, then the ending's.
  template <bool kPieces>
  void Put(size_t length, size_t prefix, const char* ending) {
    const char* letters = letters_;
    if (length >= common::Output::kMostReserved) {  // longer than any walk of the plain run
      out_.Write({letters, prefix});
      out_.Write({ending, length - prefix});
      out_.Put('\n');
      return;
    }
    char* line = out_.Reserve(length + 1);
    if constexpr (kPieces) {
      for (size_t i = 0; i < prefix; i += 16) std::memcpy(line + i, letters + i, 16);
      std::memcpy(line + prefix, ending, kEndingSlot);
    } else {
      std::memcpy(line, letters, prefix);
      std::memcpy(line + prefix, ending, length - prefix);
    }
    line[length] = '\n';
    out_.Commit(line + length + 1);
  }

  common::Output& out_;
  uint64_t left_;  // lines still to write
  const bool pieces_;
  const char* const letters_;
};

}  // namespace paths
