/*
 * Gathers output in one block of memory and passes it on, when the block fills or a flush is asked
 * for, to a descriptor or to a string. The header's inline writers handle text that fits; longer
 * text goes through WriteLong, which calls Drain, and Drain turns an error from FlushOrError into
 * the end of the process. Messages bypass that buffer: Complain writes straight to standard error,
 * led by the shared program_name.
 */
#include "common/output.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace common {

namespace {

const char* program_name = "toolkit";

// Ends the process the way a closed pipe ends any program that leaves SIGPIPE alone, even when
// the parent told us to ignore it.
[[noreturn]] void EndOnClosedPipe() {
  std::signal(SIGPIPE, SIG_DFL);
  std::raise(SIGPIPE);
  // Reached only if raise returns, as when SIGPIPE is blocked.
  _exit(1);
}

}  // namespace

[[noreturn]] void EndOnWriteError(int error) {
  if (error == EPIPE) EndOnClosedPipe();
  char message[256] = "write error: ";
  size_t lead = std::strlen(message);
  // The array's unset bytes are zero, so stopping one short keeps a cut-off reason terminated.
  std::strncpy(message + lead, std::strerror(error), sizeof message - lead - 1);
  Complain(message);
  _exit(1);
}

Output::Output(int fd) : fd_(fd), capacity_(kCapacity), buffer_(NewPageBlock(capacity_ + kSlack)) {}

Output::Output(std::string* sink)
    : sink_(sink), capacity_(kSinkCapacity), buffer_(NewPageBlock(capacity_ + kSlack)) {}

void Output::WriteInt(int64_t value) {
  char digits[24];
  char* end = digits + sizeof digits;
  char* start = end;
  // Negating as unsigned keeps the lowest value, -2^63, defined: its magnitude 2^63 does not fit
  // int64_t.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  do {
    *--start = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--start = '-';
  Write(std::string_view(start, static_cast<size_t>(end - start)));
}

void Output::WriteLong(std::string_view text) {
  while (!text.empty()) {
    // With capacity 4096, 4000 used and 5000 bytes of text, the pieces are 96, 4096 and 808; the
    // last stays buffered.
    size_t room = capacity_ - used_;
    if (room == 0) {
      Drain();
      continue;
    }
    size_t part = text.size() < room ? text.size() : room;
    std::memcpy(buffer_.get() + used_, text.data(), part);
    used_ += part;
    text.remove_prefix(part);
  }
}

void Output::Drain() {
  if (int error = FlushOrError()) EndOnWriteError(error);
}

int Output::FlushOrError() {
  DropReservation();
  if (sink_ != nullptr) {
    sink_->append(buffer_.get(), used_);
    used_ = 0;
    return 0;
  }
  const char* next = buffer_.get();
  size_t left = used_;
  used_ = 0;
  if (!pipe_seen_ && left > 0) {
    pipe_seen_ = true;
    if (tuning_.wide_pipe) WidenPipe(fd_);
  }
  while (left > 0) {
    ssize_t written = ::write(fd_, next, left);
    if (written < 0 && errno == EINTR) continue;
    // A write of 0 sets no errno, and returning 0 would mean success, so it becomes EIO.
    if (written <= 0) return written < 0 ? errno : EIO;
    next += written;
    left -= static_cast<size_t>(written);
  }
  return 0;
}

void WidenPipe(int fd) {
#ifdef F_SETPIPE_SZ
  const int size = ::fcntl(fd, F_GETPIPE_SZ);
  if (size < 0 || size >= Output::kPipeBytes) return;
  (void)::fcntl(fd, F_SETPIPE_SZ, Output::kPipeBytes);
#else
  (void)fd;
#endif
}

void SetProgramName(const char* name) {
  // Keeps the pointer, not a copy, so name must outlive every later message.
  if (name != nullptr && *name != '\0') program_name = name;
}

const char* ProgramName() {
  return program_name;
}

void Complain(std::string_view text) {
  // Gathered by the system, so that a message can still go out when memory has run out.
  iovec parts[] = {
      {const_cast<char*>(program_name), std::strlen(program_name)},
      {const_cast<char*>(": "), 2},
      {const_cast<char*>(text.data()), text.size()},
      {const_cast<char*>("\n"), 1},
  };
  iovec* next = parts;
  int count = 4;
  while (count > 0) {
    ssize_t written = ::writev(STDERR_FILENO, next, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    // Steps over the parts written whole, then into the one written in part.
    size_t done = static_cast<size_t>(written);
    // For parts of 3, 2, 3 and 1 bytes with 4 written, the first is skipped and the second resumes
    // at its byte 1.
    while (count > 0 && done >= next->iov_len) {
      done -= next->iov_len;
      ++next;
      --count;
    }
    if (count > 0) {
      next->iov_base = static_cast<char*>(next->iov_base) + done;
      next->iov_len -= done;
    }
  }
}

}  // namespace common
