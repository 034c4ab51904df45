// Buffered standard output shared by every program: one large buffer, drained in big blocks.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "common/page_block.h"

namespace common {

// The output writer's speed mechanism, on in the programs; bench/paths and bench/fsmwords turn it
// off (wide-pipe) and print what it buys.
struct OutputTuning {
  bool wide_pipe = true;  // a pipe to write to is widened to kPipeBytes before the first write
};

class Output {
 public:
  // A pipe holds 64 KiB by default: a larger write waits until the reader has taken nearly all
  // of it, and the program would stand still meanwhile; drained in blocks of that size, it works
  // on while the reader reads.
  static constexpr size_t kCapacity = size_t{1} << 16;
  // The pipe asked for: room for a block while the reader still holds the one before, so that
  // a block goes in whole (see WidenPipe).
  static constexpr int kPipeBytes = 2 * static_cast<int>(kCapacity);
  // Memory sinks take their text in small steps, so tests and fuzz runs stay cheap.
  static constexpr size_t kSinkCapacity = size_t{1} << 12;
  // The most that one Reserve may ask for, whatever the sink.
  static constexpr size_t kMostReserved = kSinkCapacity;
  // Bytes past a reservation that may be written too (and are then dropped or overwritten), so
  // that callers can copy in pieces of a fixed size.
  static constexpr size_t kSlack = 64;

  // Writes to a file descriptor. A failed write ends the process: a closed pipe quietly, any
  // other failure with a one-line message on standard error and status 1.
  explicit Output(int fd);
  // Collects everything in memory (tests and fuzz targets).
  explicit Output(std::string* sink);
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // Takes effect for the writes that follow; the pipe is widened, or not, at the first one.
  void Tune(const OutputTuning& tuning) { tuning_ = tuning; }

  void Put(char c) {
    DropReservation();
    if (used_ == capacity_) Drain();
    buffer_[used_++] = c;
  }

  void Write(std::string_view text) {
    DropReservation();
    if (text.size() > capacity_ - used_) {
      WriteLong(text);
      return;
    }
    std::memcpy(buffer_.get() + used_, text.data(), text.size());
    used_ += text.size();
  }

  void WriteInt(int64_t value);

  // Writing straight into the buffer: a place where size bytes (size <= kMostReserved), and
  // kSlack bytes beyond them, may be written. Commit says where the kept bytes end, within the
  // size reserved; a later Reserve, Put or Write without a Commit drops what was written there.
  // Builds with assertions (the sanitized build) check both bounds.
  char* Reserve(size_t size) {
    assert(size <= kMostReserved && "a reservation fits any sink's buffer");
    if (size > capacity_ - used_) Drain();
    char* const at = buffer_.get() + used_;
#ifndef NDEBUG
    reserved_end_ = at + size;
#endif
    return at;
  }
  void Commit(const char* end) {
    assert(reserved_end_ != nullptr && "a Commit follows its Reserve, nothing written between");
    assert(end >= buffer_.get() + used_ && end <= reserved_end_ && "within what was reserved");
    used_ = static_cast<size_t>(end - buffer_.get());
    DropReservation();
  }

  // Hands everything buffered so far to the descriptor or the sink.
  void Flush() {
    DropReservation();
    Drain();
  }
  // The same, but a failed write is returned (its errno, 0 when all went out) rather than ending
  // the process, for a caller that has something to report first; it then ends the process
  // through EndOnWriteError. What failed to go out is dropped.
  [[nodiscard]] int FlushOrError();

  // Whether the buffer's bookkeeping holds: what is kept lies within the buffer.
  bool OK() const {
    return buffer_ != nullptr && used_ <= capacity_ && capacity_ >= kMostReserved;
  }

 private:
  void Drain();
  void WriteLong(std::string_view text);
  void DropReservation() {
#ifndef NDEBUG
    reserved_end_ = nullptr;
#endif
  }

  int fd_ = -1;
  OutputTuning tuning_;
  bool pipe_seen_ = false;  // whether the first write has looked at the pipe's width
  std::string* sink_ = nullptr;
  size_t capacity_;
  PageBlock buffer_;  // capacity_ and kSlack bytes
  size_t used_ = 0;
#ifndef NDEBUG
  const char* reserved_end_ = nullptr;  // the end of the open reservation, or none
#endif
};

// Widens the pipe that fd writes to, when it is one, to Output::kPipeBytes. In a pipe of one
// block a writer faster than its reader waits in the middle of every block, and each is woken
// for every page the other frees or fills (bench/paths, the wide-pipe column). A descriptor that
// is no pipe or is as wide already is left alone, and so is a pipe the system will not widen
// (the user's allowance of pipe memory used up): both only cost that speed.
void WidenPipe(int fd);

// The name used in messages on standard error; the entry frame sets it from argv[0].
void SetProgramName(const char* name);
const char* ProgramName();

// Writes "<program>: <text>\n" to standard error in one write, without allocating.
void Complain(std::string_view text);

// Ends the process after a failed write to standard output, as Output does: a closed pipe
// (EPIPE) quietly, any other error with "<program>: write error: <reason>" and status 1.
[[noreturn]] void EndOnWriteError(int error);

}  // namespace common
