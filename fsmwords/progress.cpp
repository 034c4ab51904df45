/*
 * Rewrites one status line on a terminal, showing the time spent and an estimate of the time left.
 * The constructor decides once whether fd is a terminal; if not, fd_ stays negative and Level does
 * not go on to Report. Report limits its own rate through next_, and written_ tells Clear, which
 * the destructor also calls, whether a line is there to erase.
 */
#include "fsmwords/progress.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <string>

namespace fsmwords {

namespace {

double Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A duration as the line shows it: seconds, minutes, hours or days, rounded.
void FormatDuration(double seconds, char (&text)[32]) {
  // Each unit lasts until two of the next are full: 119 s stays in seconds, 120 s shows as 2 min.
  if (seconds < 120) {
    std::snprintf(text, sizeof text, "%.0f s", seconds);
  } else if (seconds < 7200) {
    std::snprintf(text, sizeof text, "%.0f min", seconds / 60);
  } else if (seconds < 172800) {
    std::snprintf(text, sizeof text, "%.0f h", seconds / 3600);
  } else {
    std::snprintf(text, sizeof text, "%.0f days", seconds / 86400);
  }
}

void WriteAll(int fd, const char* text, size_t size) {
  // write may take only part of the text, so the rest is sent from where it stopped.
  while (size > 0) {
    const ssize_t written = ::write(fd, text, size);
    if (written <= 0) return;  // a progress line is worth no failure of its own
    text += written;
    size -= static_cast<size_t>(written);
  }
}

}  // namespace

Progress::Progress(std::string_view what, int fd) : what_(what) {
  if (::isatty(fd) != 1) return;
  fd_ = fd;
  started_ = Now();
  next_ = started_ + 1;
}

Progress::~Progress() {
  Clear();
}

void Progress::Report(int64_t done, int64_t of) {
  const double now = Now();
  // The test of the total also keeps the division below from a zero divisor.
  if (now < next_ || of <= 0) return;
  next_ = now + 0.25;
  const double elapsed = now - started_;
  const double share = static_cast<double>(done) / static_cast<double>(of);
  char spent[32];
  FormatDuration(elapsed, spent);
  char line[192];
  // "\x1b[K" clears what a longer line before left on the terminal.
  if (share > 0) {
    char left[32];
    // With half the levels done after 10 s, the whole is reckoned at 10 * 4 = 40 s, which leaves
    // 30 s.
    FormatDuration(elapsed * (1 / (share * share) - 1), left);
    std::snprintf(line, sizeof line, "\r%.*s: level %lld of %lld, %s so far, about %s left\x1b[K",
                  static_cast<int>(what_.size()), what_.data(), static_cast<long long>(done),
                  static_cast<long long>(of), spent, left);
  } else {
    std::snprintf(line, sizeof line, "\r%.*s: level %lld of %lld, %s so far\x1b[K",
                  static_cast<int>(what_.size()), what_.data(), static_cast<long long>(done),
                  static_cast<long long>(of), spent);
  }
  WriteAll(fd_, line, std::char_traits<char>::length(line));
  written_ = true;
}

void Progress::Clear() {
  if (!written_) return;
  WriteAll(fd_, "\r\x1b[K", 4);
  written_ = false;
}

}  // namespace fsmwords
