#include "common/input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/char_class.h"
#include "common/decimal.h"

namespace common {

std::unique_ptr<Input> Input::Open(const char* path) {
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info;
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    // Set after close, which may itself change errno.
    errno = EISDIR;
    return nullptr;
  }
  return std::unique_ptr<Input>(new Input(fd));
}

std::unique_ptr<Input> Input::StandardInput() {
  int fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return std::make_unique<Input>(std::string_view());
  return std::unique_ptr<Input>(new Input(fd));
}

Input::Input(int fd) : fd_(fd), block_(new char[kBlock]) {
  next_ = end_ = block_.get();
}

Input::Input(std::string_view text, size_t block_bytes)
    : unread_(text),
      memory_block_(
          std::min({block_bytes == 0 ? 1 : block_bytes, kBlock, std::max<size_t>(text.size(), 1)})),
      block_(new char[memory_block_]) {}

Input::~Input() {
  if (fd_ >= 0) ::close(fd_);
}

bool Input::Refill() {
  if (fd_ < 0) return RefillFromMemory();
  if (read_error_ != 0) return false;
  for (;;) {
    ssize_t got = ::read(fd_, block_.get(), kBlock);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) read_error_ = errno;
    if (got <= 0) return false;
    next_ = block_.get();
    end_ = next_ + got;
    return true;
  }
}

bool Input::RefillFromMemory() {
  if (unread_.empty()) return false;
  size_t part = std::min(memory_block_, unread_.size());
  // Copied into a block of its own, as a file is read: what viewed the block before does not
  // hold after the next refill, here either.
  std::memcpy(block_.get(), unread_.data(), part);
  next_ = block_.get();
  end_ = next_ + part;
  unread_.remove_prefix(part);
  return true;
}

// A line longer than max_chars comes in pieces, and only the last one ends in the line feed: with
// 4, "abcdef\n" gives "abcd", then "ef\n".
bool Input::ReadLinePiece(std::string& line, size_t max_chars) {
  line.clear();
  while (line.size() < max_chars) {
    if (next_ == end_ && !Refill()) break;
    size_t room = max_chars - line.size();
    size_t span = std::min(room, static_cast<size_t>(end_ - next_));
    const char* feed = static_cast<const char*>(std::memchr(next_, '\n', span));
    const char* stop = feed != nullptr ? feed + 1 : next_ + span;
    line.append(next_, stop);
    next_ = stop;
    if (feed != nullptr) {
      ++newlines_;
      break;
    }
  }
  return !line.empty();
}

bool Input::ReadLinePiece(std::string_view& piece, size_t max_chars) {
  if (next_ == end_ && !Refill()) return false;
  size_t span = std::min(max_chars, static_cast<size_t>(end_ - next_));
  const char* feed = static_cast<const char*>(std::memchr(next_, '\n', span));
  if (feed == nullptr && span < max_chars) {
    ReadLinePiece(gathered_, max_chars);
    piece = gathered_;
    return true;
  }
  const char* stop = feed != nullptr ? feed + 1 : next_ + span;
  if (feed != nullptr) ++newlines_;
  piece = std::string_view(next_, static_cast<size_t>(stop - next_));
  next_ = stop;
  return true;
}

bool Input::ReadAnyLinePiece(std::string_view& piece, size_t max_chars) {
  if (next_ == end_ && !Refill()) return false;
  const size_t span = std::min(max_chars, static_cast<size_t>(end_ - next_));
  const char* feed = static_cast<const char*>(std::memchr(next_, '\n', span));
  const char* upto = feed != nullptr ? feed : next_ + span;
  const char* back = static_cast<const char*>(std::memchr(next_, '\r', upto - next_));
  const char* stop = nullptr;
  if (back != nullptr) {
    // What follows a carriage return must be seen: at the block's end it is not yet read.
    if (back + 1 == end_) return GatherAnyLinePiece(piece, max_chars);
    const bool with_feed = back + 1 == feed && static_cast<size_t>(feed + 1 - next_) <= max_chars;
    stop = with_feed ? feed + 1 : back + 1;
    if (with_feed) {
      ++newlines_;
    } else if (back[1] != '\n') {
      ++lone_returns_;
    }
  } else if (feed != nullptr) {
    stop = feed + 1;
    ++newlines_;
  } else if (span < max_chars) {
    return GatherAnyLinePiece(piece, max_chars);
  } else {
    stop = next_ + span;
  }
  piece = std::string_view(next_, static_cast<size_t>(stop - next_));
  next_ = stop;
  return true;
}

bool Input::GatherAnyLinePiece(std::string_view& piece, size_t max_chars) {
  gathered_.clear();
  while (gathered_.size() < max_chars) {
    const int c = Get();
    if (c == kEnd) break;
    gathered_ += static_cast<char>(c);
    if (c == '\n') break;
    if (c == '\r') {
      if (Peek() == '\n' && gathered_.size() < max_chars) {
        gathered_ += static_cast<char>(Get());
      } else if (Peek() != '\n') {
        ++lone_returns_;
      }
      break;
    }
  }
  piece = gathered_;
  return !gathered_.empty();
}

bool Input::PassRestOfLine() {
  bool text = false;
  for (int c = Get(); c != kEnd && c != '\n'; c = Get()) {
    if (c == '\r') {
      if (Peek() == '\n') {
        Get();
      } else {
        ++lone_returns_;
      }
      break;
    }
    text = text || (c != 0 && !IsSpace(static_cast<unsigned char>(c)));
  }
  return text;
}

void Input::SkipSpace() {
  for (int c = Peek(); c != kEnd && IsSpace(static_cast<unsigned char>(c)); c = Peek()) {
    Get();
    if (c == '\r' && Peek() != '\n') ++lone_returns_;
  }
}

// A sign is consumed even when no digit follows it, so "-x" gives empty and leaves the input at x.
std::optional<int32_t> Input::ReadInt() {
  SkipSpace();
  DecimalValue number;
  if (Peek() == '+' || Peek() == '-') {
    if (Get() == '-') number.SetNegative();
  }
  while (Peek() != kEnd && IsDigit(static_cast<unsigned char>(Peek()))) {
    number.AddDigit(static_cast<char>(Get()));
  }
  if (!number.HasDigits()) return std::nullopt;
  return number.Value();
}

bool Input::ReadToken(TokenStore& store) {
  SkipSpace();
  bool any = false;
  while (next_ != end_ || Refill()) {
    const char* stop = next_;
    while (stop != end_ && !IsSpace(static_cast<unsigned char>(*stop))) ++stop;
    if (stop != next_) {
      if (!store.Extend({next_, static_cast<size_t>(stop - next_)})) return false;
      any = true;
    }
    // Moving next_ directly misses no line feed for newlines_, as the piece stops before any white
    // space.
    next_ = stop;
    if (stop != end_) break;
  }
  if (any) store.Close();
  return any;
}

std::string TokenStore::Text(size_t index) const {
  std::string text;
  {
    Output out(&text);
    WriteTo(index, out);
    out.Flush();
  }
  return text;
}

void TokenStore::CopyTo(size_t index, char* to) const {
  for (uint64_t start = Start(index), end = End(index); start < end;) {
    size_t at = static_cast<size_t>(start % kPageBytes);
    size_t run = static_cast<size_t>(std::min<uint64_t>(end - start, kPageBytes - at));
    std::memcpy(to, text_pages_[start / kPageBytes].get() + at, run);
    to += run;
    start += run;
  }
}

void TokenStore::WriteAcrossPages(uint64_t start, uint64_t end, Output& out) const {
  while (start < end) {
    size_t at = static_cast<size_t>(start % kPageBytes);
    size_t run = static_cast<size_t>(std::min<uint64_t>(end - start, kPageBytes - at));
    out.Write({text_pages_[start / kPageBytes].get() + at, run});
    start += run;
  }
}

bool TokenStore::Extend(std::string_view text) {
  // Compared by subtraction, so the sum cannot wrap; text that does not fit is refused before any
  // of it is copied.
  if (text.size() > most_text_ - text_size_) {
    full_ = true;
    return false;
  }
  while (!text.empty()) {
    // True when every page is full, or there is none yet. With 65530 bytes held, 10 more put 6 in
    // the last page and 4 in a new one.
    if (text_size_ == text_pages_.size() * kPageBytes) {
      text_pages_.push_back(std::make_unique_for_overwrite<char[]>(kPageBytes));
    }
    size_t at = static_cast<size_t>(text_size_ % kPageBytes);
    size_t run = std::min(text.size(), kPageBytes - at);
    std::memcpy(text_pages_.back().get() + at, text.data(), run);
    text_size_ += run;
    text.remove_prefix(run);
  }
  return true;
}

void TokenStore::Close() {
  if (count_ % kEndsPerPage == 0) {
    end_pages_.push_back(std::make_unique_for_overwrite<uint32_t[]>(kEndsPerPage));
  }
  end_pages_.back()[count_ % kEndsPerPage] = static_cast<uint32_t>(text_size_);
  ++count_;
}

}  // namespace common
