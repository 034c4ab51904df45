// Reading a text input file in large blocks, with the few kinds of read the programs need.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace common {

class Input {
 public:
  static constexpr int kEnd = -1;
  static constexpr size_t kBlock = size_t{1} << 16;

  // Opens a file for reading; a directory counts as a file that cannot be opened, and errno
  // tells why opening failed.
  static std::unique_ptr<Input> Open(const char* path);
  // Reads from text held in memory (tests and fuzz targets).
  explicit Input(std::string_view text);
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // The next byte, or kEnd at the end of the input (a read error counts as the end too).
  int Get() {
    if (next_ == end_ && !Refill()) return kEnd;
    unsigned char c = static_cast<unsigned char>(*next_++);
    if (c == '\n') ++newlines_;
    return c;
  }

  int Peek() {
    if (next_ == end_ && !Refill()) return kEnd;
    return static_cast<unsigned char>(*next_);
  }

  // Reads one line, or its next piece of at most max_chars characters, into line (replacing
  // what it held); the line feed, when read, ends the piece and is kept. False when the input
  // ended before any character.
  bool ReadLinePiece(std::string& line, size_t max_chars);

  // Skips the "C" locale's white space, line ends included.
  void SkipSpace();

  // A decimal integer after white space, with an optional sign; empty when no digit follows.
  // Digits beyond the 32-bit range clamp.
  std::optional<int32_t> ReadInt();

  // A white-space-separated token of any length after white space; false at the end of input.
  bool ReadToken(std::string& token);

  // Line feeds read so far: the number of the current line, counted from 1, minus one.
  int64_t LinesRead() const { return newlines_; }

  // The errno of a failed read, 0 when every read succeeded.
  int ReadError() const { return read_error_; }

 private:
  explicit Input(int fd);
  bool Refill();

  int fd_ = -1;
  std::unique_ptr<char[]> block_;
  const char* next_ = nullptr;
  const char* end_ = nullptr;
  int64_t newlines_ = 0;
  int read_error_ = 0;
};

}  // namespace common
