// Reading a text input file in large blocks, with the few kinds of read the programs need.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/output.h"

namespace common {

// Tokens kept end to end in one text store, with the place where each ends: a token costs its
// text and four bytes. Text and ends grow by whole pages, so nothing held is ever copied again
// and a store of N bytes of text needs no room for 2N while it grows.
class TokenStore {
 public:
  // All tokens together hold at most this much text, so that an end fits in four bytes.
  static constexpr uint64_t kMostText = UINT32_MAX;

  explicit TokenStore(uint64_t most_text = kMostText) : most_text_(most_text) {}

  size_t size() const { return count_; }
  // Whether the last token read would have passed the most text; it is not in the store.
  bool full() const { return full_; }

  size_t Length(size_t index) const { return static_cast<size_t>(End(index) - Start(index)); }

  // Writes token index: in one piece when it lies in one page, else page by page.
  void WriteTo(size_t index, Output& out) const {
    uint64_t start = Start(index);
    uint64_t end = End(index);
    size_t at = static_cast<size_t>(start % kPageBytes);
    if (at + (end - start) <= kPageBytes) {
      out.Write({text_pages_[start / kPageBytes].get() + at, static_cast<size_t>(end - start)});
      return;
    }
    WriteAcrossPages(start, end, out);
  }

  // Copies token index to to, which has room for Length(index) bytes.
  void CopyTo(size_t index, char* to) const;

  std::string Text(size_t index) const;

 private:
  friend class Input;
  static constexpr size_t kPageBytes = size_t{1} << 16;
  static constexpr size_t kEndsPerPage = kPageBytes / sizeof(uint32_t);

  uint64_t Start(size_t index) const { return index == 0 ? 0 : End(index - 1); }
  uint64_t End(size_t index) const {
    return end_pages_[index / kEndsPerPage][index % kEndsPerPage];
  }
  void WriteAcrossPages(uint64_t start, uint64_t end, Output& out) const;

  // Adds text to the token being read; false, and full, when the store cannot take it.
  bool Extend(std::string_view text);
  // The token being read is complete.
  void Close();

  uint64_t most_text_;
  std::vector<std::unique_ptr<char[]>> text_pages_;
  std::vector<std::unique_ptr<uint32_t[]>> end_pages_;
  uint64_t text_size_ = 0;  // bytes of text held, the token being read included
  size_t count_ = 0;        // complete tokens
  bool full_ = false;
};

// Why a file is refused whose note names hold more text than one TokenStore takes.
inline constexpr std::string_view kNoteTextTooLong = "the note names hold more than 4 GiB of text";

class Input {
 public:
  static constexpr int kEnd = -1;
  static constexpr size_t kBlock = size_t{1} << 16;

  // Opens a file for reading; a directory counts as a file that cannot be opened, and errno
  // tells why opening failed.
  static std::unique_ptr<Input> Open(const char* path);
  // Reads standard input (a copy of its descriptor, closed when done); a standard input that is
  // closed reads as empty.
  static std::unique_ptr<Input> StandardInput();
  // Reads from text held in memory (tests and fuzz targets), copied out in blocks of
  // block_bytes (at most kBlock) as a file is read, so that lines and tokens can meet a block's
  // end and views of a block end with it.
  explicit Input(std::string_view text, size_t block_bytes = SIZE_MAX);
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
  // The same piece in place: piece views the block read, and only a piece that runs on into the
  // next block is gathered in a buffer of the reader's. The view holds until the next read.
  bool ReadLinePiece(std::string_view& piece, size_t max_chars);

  // ReadLinePiece for text whose lines may end in a line feed, a carriage return and a line feed,
  // or a carriage return alone: the piece ends after whichever comes first, or after max_chars
  // characters (a carriage return and its line feed end a piece together when both fit).
  bool ReadAnyLinePiece(std::string_view& piece, size_t max_chars);

  // Passes the rest of the current line, up to and including its end as ReadAnyLinePiece ends
  // one, holding none of it; returns whether it held a character other than white space or a
  // zero byte.
  bool PassRestOfLine();

  // Skips the "C" locale's white space, line ends included.
  void SkipSpace();
  // Carriage returns without a line feed after them that SkipSpace skipped or that ended a piece
  // of ReadAnyLinePiece: the line ends of a file that ends its lines so.
  int64_t LoneReturnsSkipped() const { return lone_returns_; }

  // A decimal integer after white space, with an optional sign; empty when no digit follows.
  // Digits beyond the 32-bit range clamp.
  std::optional<int32_t> ReadInt();

  // Adds the white-space-separated token after white space, of any length, to store; false at
  // the end of input, and when the store is full.
  bool ReadToken(TokenStore& store);

  // Whether bytes already read from the source wait in the block: when none do, the next read
  // waits for the source (a user at a terminal, the writer of a pipe).
  bool HasBuffered() const { return next_ != end_; }

  // Line feeds read so far: the number of the current line, counted from 1, minus one.
  int64_t LinesRead() const { return newlines_; }

  // The errno of a failed read, 0 when every read succeeded.
  int ReadError() const { return read_error_; }

 private:
  explicit Input(int fd);
  // Makes the next block the current one; false at the end of the input or on a read error.
  bool Refill();
  bool RefillFromMemory();
  // ReadAnyLinePiece a byte at a time, for a piece that runs past the block read.
  bool GatherAnyLinePiece(std::string_view& piece, size_t max_chars);

  int fd_ = -1;
  std::string_view unread_;  // a text in memory: what is not yet in the block
  size_t memory_block_ = 0;  // a text in memory: the most handed out at a time
  std::unique_ptr<char[]> block_;
  const char* next_ = nullptr;
  const char* end_ = nullptr;
  std::string gathered_;  // a line piece that runs across blocks
  int64_t newlines_ = 0;
  int64_t lone_returns_ = 0;
  int read_error_ = 0;
};

}  // namespace common
