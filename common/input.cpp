#include "common/input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/decimal.h"

namespace common {

std::unique_ptr<Input> Input::Open(const char* path) {
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info;
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    errno = EISDIR;
    return nullptr;
  }
  return std::unique_ptr<Input>(new Input(fd));
}

Input::Input(int fd) : fd_(fd), block_(new char[kBlock]) {
  next_ = end_ = block_.get();
}

Input::Input(std::string_view text) : next_(text.data()), end_(text.data() + text.size()) {}

Input::~Input() {
  if (fd_ >= 0) ::close(fd_);
}

bool Input::Refill() {
  if (fd_ < 0 || read_error_ != 0) return false;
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

void Input::SkipSpace() {
  for (int c = Peek(); c != kEnd && IsSpace(static_cast<unsigned char>(c)); c = Peek()) Get();
}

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

bool Input::ReadToken(std::string& token) {
  token.clear();
  SkipSpace();
  for (int c = Peek(); c != kEnd && !IsSpace(static_cast<unsigned char>(c)); c = Peek()) {
    token += static_cast<char>(Get());
  }
  return !token.empty();
}

}  // namespace common
