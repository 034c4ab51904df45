#include "randpick/lines.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

namespace randpick {

namespace {

// The kernel fills a block that starts off a page boundary about three times slower (measured
// with 128 KiB reads from the page cache).
constexpr std::align_val_t kPage{4096};

}  // namespace

void Source::PageFree::operator()(char* block) const {
  ::operator delete(block, kPage);
}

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
  if (block_ == nullptr) block_.reset(static_cast<char*>(::operator new(kBlock, kPage)));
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

// Newlines in a chunk whose size is a multiple of 128. Byte-wide sums over short stretches let
// the compiler compare 16 bytes at a time: 60 GB/s, against 5 GB/s when summing into one wide
// count (measured).
Mechanisms mech;
int64_t CountNewlines(const char* from, size_t size) {
  if (!mech.tuned_count) return std::count(from, from + size, '\n');
  int64_t count = 0;
  for (size_t i = 0; i < size; i += 128) {
    unsigned char part = 0;  // at most 128
    for (size_t j = 0; j < 128; ++j) part += from[i + j] == '\n';
    count += part;
  }
  return count;
}

// Passes over at most `lines` newlines from `from` on, not beyond `end`, and takes the newlines
// passed off `lines`; returns where it stopped: just after the last newline passed, or `end`.
// Long stretches are counted a chunk at a time, several times faster than looking for each
// newline; the lines in the last chunk are found one by one.
const char* PassLines(const char* from, const char* end, int64_t& lines) {
  constexpr size_t kChunk = 4096;
  constexpr int64_t kFewLines = 32;  // below this, counting a whole chunk costs more than it saves
  while (mech.count_newlines && lines > kFewLines && static_cast<size_t>(end - from) >= kChunk) {
    int64_t found = CountNewlines(from, kChunk);
    if (found >= lines) break;
    lines -= found;
    from += kChunk;
  }
  while (lines > 0) {
    const char* feed =
        static_cast<const char*>(std::memchr(from, '\n', static_cast<size_t>(end - from)));
    if (feed == nullptr) return end;
    from = feed + 1;
    --lines;
  }
  return from;
}

// Skips count lines; false when the input ends first.
bool SkipLines(Source& source, int64_t count) {
  while (count > 0) {
    if (source.next() == source.end() && !source.Refill()) return false;
    source.Advance(PassLines(source.next(), source.end(), count));
  }
  return true;
}

// Copies count lines, each with its newline when it has one; false when the input ends first.
bool CopyLines(Source& source, common::Output& out, int64_t count) {
  while (count > 0) {
    // Handing over what was copied before each refill lets a reader downstream work meanwhile
    // and keeps the used part of both buffers in the cache: a quarter faster into a pipe.
    if (mech.flush_before_refill && source.next() == source.end()) out.Flush();
    if (source.next() == source.end() && !source.Refill()) return false;
    const char* stop = PassLines(source.next(), source.end(), count);
    out.Write(std::string_view(source.next(), static_cast<size_t>(stop - source.next())));
    source.Advance(stop);
  }
  return true;
}

}  // namespace

void CopySelected(Sampler& sampler, Source& source, common::Output& out,
                  const Mechanisms& mechanisms) {
  mech = mechanisms;
  int64_t read = 0;  // read count: input lines consumed so far, skipped or copied
  for (;;) {
    // Once every line left is wanted they go out in whole runs, with no decision per line.
    if (sampler.WantsAllLeft()) {
      CopyLines(source, out, sampler.Left());
      return;
    }
    int64_t index = sampler.Next(read + kStretch);
    if (index == Sampler::kNone) return;
    // Lines considered and passed over are skipped now, even without a selection: a later line
    // is sure to be selected, and a short input shows its end before n draws are spent.
    int64_t skip_to = index == Sampler::kNotYet ? sampler.Considered() : index;
    // Past the end of the input every line is empty, so nothing more can come out.
    if (!SkipLines(source, skip_to - read)) return;
    read = skip_to;
    if (index == Sampler::kNotYet) continue;
    if (!CopyLines(source, out, 1)) return;
    read = index + 1;
  }
}

int SampleLines(int in, uint64_t seed, int32_t n, int32_t m, common::Output& out,
                const Mechanisms& mechanisms) {
  Sampler sampler(seed, n, m);
  Source source(in);
  CopySelected(sampler, source, out, mechanisms);
  source.GiveBackUnread();
  if (source.ReadError() == 0) return 0;
  // A failed read cut the sample short; saying so beats passing a truncated sample off as whole.
  // The message is put together without allocating: the input block is the one allocation.
  out.Flush();
  char message[160];
  std::snprintf(message, sizeof message, "read error: %s", std::strerror(source.ReadError()));
  common::Complain(message);
  return 1;
}

}  // namespace randpick
