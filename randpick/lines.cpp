#include "randpick/lines.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>
#include <optional>

#include "common/decimal.h"
#include "common/options.h"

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
  if (block_ == nullptr) block_ = std::make_unique_for_overwrite<char[]>(kBlock);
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

bool Source::OK() const {
  if (next_ > end_) return false;
  if (fd_ < 0) return true;
  if (block_ == nullptr) return next_ == nullptr && end_ == nullptr;
  return next_ >= block_.get() && end_ <= block_.get() + kBlock;
}

int64_t LinePasser::CountNewlines(const char* from, bool tuned) {
  if (!tuned) return std::count(from, from + kChunk, '\n');
  int64_t count = 0;
  for (size_t i = 0; i < kChunk; i += kSum) {
    unsigned char sum = 0;
    for (size_t j = 0; j < kSum; ++j) sum += from[i + j] == '\n';
    count += sum;
  }
  return count;
}

const char* LinePasser::Pass(const char* from, const char* end, int64_t& lines) {
  constexpr int64_t kFewLines = 32;  // below this, counting a whole chunk costs more than it saves
  const char* const start = from;
  const int64_t wanted = lines;
  while (tuning_.count_newlines && lines > kFewLines && static_cast<size_t>(end - from) >= kChunk) {
    int64_t found = CountNewlines(from, tuning_.tuned_count);
    if (found >= lines) break;
    lines -= found;
    from += kChunk;
  }
  while (lines > 0) {
    const char* feed =
        static_cast<const char*>(std::memchr(from, '\n', static_cast<size_t>(end - from)));
    if (feed == nullptr) {
      from = end;
      break;
    }
    from = feed + 1;
    --lines;
  }
  if (tuning_.checked) {
    // The plain search: one newline after another, from the start.
    const char* plain = start;
    int64_t left = wanted;
    for (; left > 0 && plain != end; ++plain) left -= *plain == '\n';
    ok_ = ok_ && plain == from && left == lines;
  }
  return from;
}

namespace {

// Lines the sampler considers between two looks at the input: a short input wastes at most this
// many draws past its end, whatever n is.
constexpr int64_t kStretch = 4096;

// Whether the input has ended; then a last line without newline counts as passed.
bool Ended(Source& source, int64_t& count) {
  if (source.next() != source.end() || source.Refill()) return false;
  if (source.EndsLastLine()) --count;
  return true;
}

// Skips count lines; returns how many of them the input did not hold (0: all passed).
int64_t SkipLines(Source& source, LinePasser& passer, int64_t count) {
  while (count > 0) {
    if (Ended(source, count)) return count;
    source.Advance(passer.Pass(source.next(), source.end(), count));
  }
  return 0;
}

// Copies count lines, each with its newline when it has one; returns how many of them the input
// did not hold (0: all copied).
int64_t CopyLines(Source& source, LinePasser& passer, common::Output& out, int64_t count) {
  while (count > 0) {
    if (Ended(source, count)) return count;
    const char* stop = passer.Pass(source.next(), source.end(), count);
    out.Write(std::string_view(source.next(), static_cast<size_t>(stop - source.next())));
    source.Advance(stop);
  }
  return 0;
}

// The tally once the input ended with `missing` of the `asked` lines from line `first` on not
// held; those that came were taken when they were being copied.
Copied EndedShort(Copied copied, int64_t first, int64_t asked, int64_t missing, bool copying) {
  copied.ended_short = true;
  copied.lines_held = first + asked - missing;
  if (copying) copied.lines_taken += asked - missing;
  return copied;
}

}  // namespace

Copied CopySelected(Sampler& sampler, Source& source, common::Output& out, LinePasser& passer,
                    const Tuning& tuning) {
  Copied copied;
  int64_t read = 0;  // read count: input lines consumed so far, skipped or copied
  for (;;) {
    // Once every line left is wanted they go out in one run, with no decision per line: what
    // that buys is bench/randpick's whole-runs column.
    if (tuning.whole_runs && sampler.WantsAllLeft()) {
      const int64_t left = sampler.Left();
      const int64_t missing = CopyLines(source, passer, out, left);
      if (missing > 0) return EndedShort(copied, read, left, missing, true);
      copied.lines_taken += left;
      return copied;
    }
    int64_t index = sampler.Next(read + kStretch);
    if (index == Sampler::kNone) return copied;
    // Lines considered and passed over are skipped now, even without a selection: a later line
    // is sure to be selected, and a short input shows its end before n draws are spent.
    int64_t skip_to = index == Sampler::kNotYet ? sampler.Considered() : index;
    // Past the end of the input every line is empty, so nothing more can come out.
    if (int64_t missing = SkipLines(source, passer, skip_to - read); missing > 0) {
      return EndedShort(copied, read, skip_to - read, missing, false);
    }
    read = skip_to;
    if (index == Sampler::kNotYet) continue;
    if (CopyLines(source, passer, out, 1) > 0) return EndedShort(copied, read, 1, 1, true);
    ++copied.lines_taken;
    read = index + 1;
  }
}

int SampleLines(int in, uint64_t seed, int32_t n, int32_t m, common::Output& out,
                const Tuning& tuning) {
  Sampler sampler(seed, n, m);
  Source source(in);
  LinePasser passer(tuning);
  const Copied copied = CopySelected(sampler, source, out, passer, tuning);
  source.GiveBackUnread();
  // The messages are put together without allocating: the input block is the one allocation.
  char message[160];
  if (source.ReadError() != 0) {
    // A failed read cut the sample short; saying so beats passing a truncated sample off as
    // whole.
    out.Flush();
    std::snprintf(message, sizeof message, "read error: %s", std::strerror(source.ReadError()));
    common::Complain(message);
    return 1;
  }
  if (copied.ended_short) {
    // Fewer lines came out than asked for, or they were drawn from lines that never came.
    out.Flush();
    std::snprintf(
        message, sizeof message, "the input ended after %lld of the %ld lines given; %lld %s taken",
        static_cast<long long>(copied.lines_held), static_cast<long>(n),
        static_cast<long long>(copied.lines_taken), copied.lines_taken == 1 ? "was" : "were");
    common::Complain(message);
  }
  return 0;
}

namespace {

constexpr std::string_view kUsage =
    " n m\n"
    "  Prints a random subset of the first n lines read from stdin.\n"
    "  The size of the subset is m. All subsets of size m have the\n"
    "  same probability. Result is printed to stdout.\n"
    "  n = number of lines to read from stdin\n"
    "  m = subset size to sample\n";

constexpr common::OptionSet kOptions = common::OptionSet::kSeed;

// The usage text, the option's lines after the program's own; returns the usage status.
int WriteUsageText(common::Output& out) {
  common::WriteUsage(out, common::ProgramName(), kUsage);
  out.Write(common::OptionsUsage(kOptions));
  return common::kUsageStatus;
}

}  // namespace

int RunCommandLine(common::Arguments args, common::Output& out, const Tuning& tuning) {
  common::Options options;
  if (std::optional<int> status = common::TakeOptionsOrEnd(
          args, kOptions, options, out, [](common::Output& o) { WriteUsageText(o); })) {
    return *status;
  }
  if (args.size() < 2) return WriteUsageText(out);
  const int32_t n = common::LenientInt(args[0]);
  const int32_t m = common::LenientInt(args[1]);
  // The seed is the generator's state through common::Draws, the same on every machine. Without
  // one, whole seconds: two runs in the same second with the same n and m pick the same lines.
  const uint64_t seed = options.seed ? *options.seed : static_cast<uint64_t>(std::time(nullptr));
  return SampleLines(STDIN_FILENO, seed, n, m, out, tuning);
}

}  // namespace randpick
