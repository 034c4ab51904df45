#include "randpick/lines.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace randpick {

Source::Source(int fd) : fd_(fd) {}

Source::Source(std::string_view bytes, size_t piece)
    : memory_(bytes), piece_(std::max<size_t>(piece, 1)) {
  next_ = end_ = bytes.data();
}

bool Source::Refill() {
  if (ended_) return false;
  if (fd_ < 0) {
    size_t size = std::min(piece_, memory_.size());
    next_ = memory_.data();
    end_ = next_ + size;
    memory_.remove_prefix(size);
    ended_ = size == 0;
    return !ended_;
  }
  // The block is made on the first read, so a run that reads nothing allocates nothing.
  if (block_ == nullptr) block_.reset(new char[kBlock]);
  for (;;) {
    ssize_t got = ::read(fd_, block_.get(), kBlock);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) read_error_ = errno;
    next_ = block_.get();
    end_ = next_ + std::max<ssize_t>(got, 0);
    ended_ = got <= 0;
    return !ended_;
  }
}

void Source::GiveBackUnread() {
  off_t unread = end_ - next_;
  struct stat info;
  if (fd_ < 0 || unread == 0 || ::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) return;
  if (::lseek(fd_, -unread, SEEK_CUR) >= 0) next_ = end_;
}

namespace {

// Lines the sampler considers between two looks at the input: a short input wastes at most this
// many draws (about 10 microseconds) past its end, whatever n is.
constexpr int64_t kStretch = 4096;

// Skips count lines; false when the input ends first.
bool SkipLines(Source& source, int64_t count) {
  while (count > 0) {
    if (source.next() == source.end() && !source.Refill()) return false;
    const char* feed = static_cast<const char*>(
        std::memchr(source.next(), '\n', static_cast<size_t>(source.end() - source.next())));
    if (feed == nullptr) {
      source.Advance(source.end());
      continue;
    }
    source.Advance(feed + 1);
    --count;
  }
  return true;
}

// Copies one line, its newline included when it has one; false when the input has ended.
bool CopyLine(Source& source, common::Output& out) {
  for (;;) {
    if (source.next() == source.end() && !source.Refill()) return false;
    size_t size = static_cast<size_t>(source.end() - source.next());
    const char* feed = static_cast<const char*>(std::memchr(source.next(), '\n', size));
    const char* stop = feed != nullptr ? feed + 1 : source.end();
    out.Write(std::string_view(source.next(), static_cast<size_t>(stop - source.next())));
    source.Advance(stop);
    if (feed != nullptr) return true;
  }
}

}  // namespace

void CopySelected(Sampler& sampler, Source& source, common::Output& out) {
  int64_t read = 0;  // read count: input lines consumed so far, skipped or copied
  for (;;) {
    int64_t index = sampler.Next(read + kStretch);
    if (index == Sampler::kNone) return;
    // Lines considered and passed over are skipped now, even without a selection: a later line
    // is sure to be selected, and a short input shows its end before n draws are spent.
    int64_t skip_to = index == Sampler::kNotYet ? sampler.Considered() : index;
    // Past the end of the input every line is empty, so nothing more can come out.
    if (!SkipLines(source, skip_to - read)) return;
    read = skip_to;
    if (index == Sampler::kNotYet) continue;
    if (!CopyLine(source, out)) return;
    read = index + 1;
  }
}

}  // namespace randpick
