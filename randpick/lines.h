// Copying the selected lines of an input to the output, straight from the input's blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "common/output.h"
#include "common/program.h"
#include "randpick/sampler.h"

namespace randpick {

// The speed mechanisms, all on in the program; bench/randpick turns each off in turn (through its
// randpick_tuned) and prints what it buys.
struct Tuning {
  bool count_newlines = true;  // LinePasser passes long runs of lines a chunk at a time
  bool tuned_count = true;  // ... counting a chunk's newlines in sums that the compiler vectorises
  bool whole_runs = true;   // once every line left is wanted, they are copied as one run
  // Not a mechanism: every pass of LinePasser checked against a plain search, for the tests and
  // the fuzz target (LinePasser::OK).
  bool checked = false;
};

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
  void Advance(const char* to) {
    if (to != next_) inside_line_ = to[-1] != '\n';
    next_ = to;
  }
  // At the end of the input: whether the bytes passed end inside a line, which the end of the
  // input then ends, as a last line without newline; asked once.
  bool EndsLastLine() {
    const bool inside = inside_line_;
    inside_line_ = false;
    return inside;
  }

  // Fetches the next block once the current one is used up; false at the end of the input. A
  // read error ends the input too, and is kept for ReadError. The end is final: nothing is
  // read after it, as a terminal would otherwise hand over more.
  bool Refill();

  // The errno of a failed read, 0 when every read succeeded.
  int ReadError() const { return read_error_; }

  // When the descriptor is a regular file, moves its offset back over the bytes read but not
  // used, so that whoever reads it next starts right after the last line taken.
  void GiveBackUnread();

  // Whether the unread bytes lie within the current block.
  bool OK() const;

 private:
  int fd_ = -1;
  std::unique_ptr<char[]> block_;  // kBlock bytes, made at the first read
  std::string_view memory_;        // in-memory bytes not yet handed out
  size_t piece_ = 0;               // largest block handed out from memory
  const char* next_ = nullptr;
  const char* end_ = nullptr;
  bool ended_ = false;
  bool inside_line_ = false;
  int read_error_ = 0;
};

// Passes over lines in a block: one newline at a time, or, where many lines are to be passed,
// whole 4 KiB chunks by counting their newlines (bench/randpick's count-newlines column), in
// byte-wide sums over 128 bytes, which the compiler turns into comparisons of 16 bytes at once
// (its tuned-count column; without it, std::count).
class LinePasser {
 public:
  static constexpr size_t kChunk = 4096;
  static constexpr size_t kSum = 128;  // bytes counted into one byte-wide sum
  static_assert(kChunk % kSum == 0, "a chunk is counted in whole sums");
  static_assert(kSum <= 255, "a byte-wide sum holds the count of its newlines");

  explicit LinePasser(const Tuning& tuning = {}) : tuning_(tuning) {}

  // Passes over at most `lines` newlines from `from` on, not beyond `end`, and takes the newlines
  // passed off `lines`; returns where it stopped: just after the last newline passed, or `end`.
  const char* Pass(const char* from, const char* end, int64_t& lines);

  // Whether every pass so far stopped where a plain search for newlines stops. Looked at only
  // with Tuning::checked, which makes each pass search a second time; always true without.
  bool OK() const { return ok_; }

 private:
  static int64_t CountNewlines(const char* from, bool tuned);

  Tuning tuning_;
  bool ok_ = true;
};

// What CopySelected met: whether the input ended before a line the sampler asked for, and then
// how many lines it held; and how many lines were copied.
struct Copied {
  bool ended_short = false;
  int64_t lines_held = 0;  // when ended_short: the input's lines, a last one without newline too
  int64_t lines_taken = 0;
};

// Copies the lines that the sampler selects, in input order and byte for byte (a last line
// without a newline stays without), reading no further than the end of the last selected
// line's block. Lines missing from a short input count as empty. Each input byte up to the
// last selected line is looked at once; selected bytes are written once.
Copied CopySelected(Sampler& sampler, Source& source, common::Output& out, LinePasser& passer,
                    const Tuning& tuning = {});

// The program after its arguments: copies the selected lines of the file descriptor `in` with
// the sampler that seed, n and m make, leaves a regular file's offset just after the last line
// taken, says on standard error when the input ended before a line the sampler asked for (how
// many lines came of the n given, and how many were taken), and reports a failed read on
// standard error after the lines copied before it. Returns the exit status: 0, or 1 after a
// read error.
int SampleLines(int in, uint64_t seed, int32_t n, int32_t m, common::Output& out,
                const Tuning& tuning = {});

// The whole program on its arguments (those after its name), reading standard input: the usage
// text, the refused options, or the sample; returns the exit status.
int RunCommandLine(common::Arguments args, common::Output& out, const Tuning& tuning = {});

}  // namespace randpick
