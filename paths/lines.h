// The one writer of the path programs' lines.
#pragma once

#include <cstdint>
#include <cstring>

#include "common/output.h"
#include "paths/lattice.h"

namespace paths {

static_assert(kMaxWalk + 1 <= common::Output::kMostReserved, "a walk and its line end fit");

// Every walk that a path program prints goes through Write: found by the enumeration, replayed
// from the endings cache, drawn for a sample or printed for a slice.
class WalkLines {
 public:
  // Writes to out, and counts down from `most` lines (no run prints 2^64 - 1 of them).
  explicit WalkLines(common::Output& out, uint64_t most = UINT64_MAX) : out_(out), left_(most) {}

  // Writes walkstr's letters before index `from` (all walklen of them unless told otherwise),
  // then the walklen - from letters of ending, and a line end.
  void Write(int32_t from = walklen, const char* ending = "") {
    const size_t length = static_cast<size_t>(walklen);
    const size_t prefix = static_cast<size_t>(from);
    char* line = out_.Reserve(length + 1);
    std::memcpy(line, walkstr, prefix);
    std::memcpy(line + prefix, ending, length - prefix);
    line[length] = '\n';
    out_.Commit(line + length + 1);
    --left_;
  }

  // Whether the lines asked for are all written.
  bool Done() const { return left_ == 0; }

 private:
  common::Output& out_;
  uint64_t left_;  // lines still to write
};

}  // namespace paths
