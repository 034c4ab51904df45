// Copying the selected lines of an input to the output, straight from the input's blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "common/output.h"
#include "randpick/sampler.h"

namespace randpick {

// The bytes of the input, a block at a time: from a file descriptor read in large blocks, or
// from bytes in memory handed out in pieces of a chosen size (so that tests and fuzz targets
// can put block boundaries anywhere). Holds one block, never a whole line.
class Source {
 public:
  static constexpr size_t kBlock = size_t{1} << 17;

  explicit Source(int fd);
  Source(std::string_view bytes, size_t piece);
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;

  // The unread bytes of the current block.
  const char* next() const { return next_; }
  const char* end() const { return end_; }
  void Advance(const char* to) { next_ = to; }

  // Fetches the next block once the current one is used up; false at the end of the input. A
  // read error ends the input too, and is kept for ReadError. The end is final: nothing is
  // read after it, as a terminal would otherwise hand over more.
  bool Refill();

  // The errno of a failed read, 0 when every read succeeded.
  int ReadError() const { return read_error_; }

  // When the descriptor is a regular file, moves its offset back over the bytes read but not
  // used, so that whoever reads it next starts right after the last line taken.
  void GiveBackUnread();

 private:
  struct PageFree {
    void operator()(char* block) const;
  };

  int fd_ = -1;
  std::unique_ptr<char, PageFree> block_;  // page-aligned, made at the first read
  std::string_view memory_;                // in-memory bytes not yet handed out
  size_t piece_ = 0;                       // largest block handed out from memory
  const char* next_ = nullptr;
  const char* end_ = nullptr;
  bool ended_ = false;
  int read_error_ = 0;
};

// Copies the lines that the sampler selects, in input order and byte for byte (a last line
// without a newline stays without), reading no further than the end of the last selected
// line's block. Lines missing from a short input count as empty. Each input byte up to the
// last selected line is looked at once; selected bytes are written once.
struct Mechanisms {
  bool count_newlines = true;
  bool tuned_count = true;
  bool flush_before_refill = true;
};
void CopySelected(Sampler& sampler, Source& source, common::Output& out,
                  const Mechanisms& mechanisms = {});

// The program after its arguments: copies the selected lines of the file descriptor `in` with
// the sampler that seed, n and m make, leaves a regular file's offset just after the last line
// taken, and reports a failed read on standard error after the lines copied before it. Returns
// the exit status: 0, or 1 after a read error.
int SampleLines(int in, uint64_t seed, int32_t n, int32_t m, common::Output& out,
                const Mechanisms& mechanisms = {});

}  // namespace randpick
