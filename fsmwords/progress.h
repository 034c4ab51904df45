// How far a long count or sample has come: a line on standard error, rewritten in place, when
// standard error is a terminal and the work has run for more than a second.
#pragma once

#include <cstdint>
#include <string_view>

namespace fsmwords {

class Progress {
 public:
  // A line for work named what (such as "counting"), on the terminal of file descriptor fd when
  // it is one; silent otherwise.
  Progress(std::string_view what, int fd);
  // Silent.
  Progress() = default;
  // Clears the line, if one was written.
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // Level `done` of `of` is reached. The cost of a level grows with its number, as the counts
  // widen, so the time left is reckoned from the square of the share done.
  void Level(int64_t done, int64_t of) {
    if (fd_ >= 0) Report(done, of);
  }

  // Clears the line now (before other output goes to the same terminal).
  void Clear();

 private:
  void Report(int64_t done, int64_t of);

  int fd_ = -1;
  std::string_view what_;
  double started_ = 0;    // seconds, on the monotonic clock
  double next_ = 0;       // when the line is written next
  bool written_ = false;  // a line stands on the terminal
};

}  // namespace fsmwords
