#include "common/big.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "common/program.h"

namespace common {

namespace {

// GMP ends the process with abort when it cannot allocate; these end it as every other
// allocation failure does.
void* Allocate(size_t size) {
  void* memory = std::malloc(size);
  if (memory == nullptr) OutOfMemory();
  return memory;
}

void* Reallocate(void* memory, size_t, size_t size) {
  void* moved = std::realloc(memory, size);
  if (moved == nullptr) OutOfMemory();
  return moved;
}

void Release(void* memory, size_t) {
  std::free(memory);
}

struct AllocatorSetting {
  AllocatorSetting() { mp_set_memory_functions(Allocate, Reallocate, Release); }
};
const AllocatorSetting allocator_setting;  // allocates nothing: only points GMP at the above

}  // namespace

mpz_class FromUnsigned(uint64_t value) {
  mpz_class number;
  mpz_import(number.get_mpz_t(), 1, -1, sizeof value, 0, 0, &value);
  return number;
}

bool FitsUnsigned(const mpz_class& value) {
  return value >= 0 && mpz_sizeinbase(value.get_mpz_t(), 2) <= 64;
}

uint64_t ToUnsigned(const mpz_class& value) {
  uint64_t number = 0;
  mpz_export(&number, nullptr, -1, sizeof number, 0, 0, value.get_mpz_t());
  return number;
}

void WriteBig(Output& out, const mpz_class& number) {
  const size_t most = mpz_sizeinbase(number.get_mpz_t(), 10) + 2;  // sign and terminator
  if (most <= Output::kMostReserved) {
    char* at = out.Reserve(most);
    mpz_get_str(at, 10, number.get_mpz_t());
    out.Commit(at + std::char_traits<char>::length(at));
    return;
  }
  out.Write(number.get_str());
}

namespace {

static_assert(GMP_NUMB_BITS == 64 && sizeof(mp_limb_t) == sizeof(uint64_t),
              "a rank's limbs are the draws' 64-bit words");

// The limbs of a number (at least one), least significant first, into `width` limbs.
std::vector<mp_limb_t> LimbsOf(const mpz_class& number, size_t width) {
  std::vector<mp_limb_t> limbs(width);
  for (size_t i = 0; i < mpz_size(number.get_mpz_t()) && i < width; ++i) {
    limbs[i] = mpz_getlimbn(number.get_mpz_t(), static_cast<mp_size_t>(i));
  }
  return limbs;
}

size_t WidthOf(const mpz_class& number) {
  return std::max<size_t>(1, mpz_size(number.get_mpz_t()));
}

// The bits of a rank whose lowest one is at `shift`, `bits` of them (at most 16; below 0: the
// rank's lowest bits, shifted up into them).
unsigned BitsAt(const mp_limb_t* rank, size_t width, int64_t shift, unsigned bits) {
  const mp_limb_t mask = (mp_limb_t{1} << bits) - 1;
  if (shift < 0) return static_cast<unsigned>((rank[0] << -shift) & mask);
  const size_t limb = static_cast<size_t>(shift / 64);
  const unsigned offset = static_cast<unsigned>(shift % 64);
  mp_limb_t value = rank[limb] >> offset;
  if (offset + bits > 64 && limb + 1 < width) value |= rank[limb + 1] << (64 - offset);
  return static_cast<unsigned>(value & mask);
}

// Sorts n ranks of `width` limbs in place, increasing, by their bits from the top: the first
// 16 of them (for many ranks) or 8 put the ranks in buckets by an in-place permutation, then each
// bucket is sorted by the next 8 bits; buckets of a few ranks by insertion. Uniform ranks spread
// evenly over the buckets, so a sample of m ranks takes about log256(m / 256) passes.
class RankSorter {
 public:
  explicit RankSorter(size_t width) : width_(width), spare_(width) {}

  // The ranks' highest bit is below shift + 8.
  void Sort(mp_limb_t* ranks, size_t n, int64_t shift) {
    if (n > kManyForWideBuckets) {
      Pass(ranks, n, shift - 8, 16);
    } else {
      Pass(ranks, n, shift, 8);
    }
  }

 private:
  static constexpr size_t kFew = 24;
  static constexpr size_t kManyForWideBuckets = size_t{1} << 22;

  // Sorts by the `bits` bits from shift on, then each bucket by the 8 below.
  void Pass(mp_limb_t* ranks, size_t n, int64_t shift, unsigned bits) {
    if (n <= kFew || shift <= -static_cast<int64_t>(bits)) {
      Insertion(ranks, n);
      return;
    }
    const size_t buckets = size_t{1} << bits;
    std::vector<size_t> sizes(buckets);
    for (size_t i = 0; i < n; ++i) ++sizes[BitsAt(At(ranks, i), width_, shift, bits)];
    std::vector<size_t> next(buckets);
    std::vector<size_t> end(buckets);
    size_t begin = 0;
    for (size_t b = 0; b < buckets; ++b) {
      next[b] = begin;
      begin += sizes[b];
      end[b] = begin;
    }
    for (size_t b = 0; b < buckets; ++b) {
      while (next[b] < end[b]) {
        const unsigned to = BitsAt(At(ranks, next[b]), width_, shift, bits);
        if (to == b) {
          ++next[b];
        } else {
          Swap(At(ranks, next[b]), At(ranks, next[to]++));
        }
      }
    }
    begin = 0;
    for (size_t b = 0; b < buckets; ++b) {
      Pass(At(ranks, begin), sizes[b], shift - 8, 8);
      begin += sizes[b];
    }
  }

  mp_limb_t* At(mp_limb_t* ranks, size_t i) const { return ranks + i * width_; }

  void Swap(mp_limb_t* x, mp_limb_t* y) const {
    for (size_t i = 0; i < width_; ++i) std::swap(x[i], y[i]);
  }

  void Insertion(mp_limb_t* ranks, size_t n) {
    const mp_size_t width = static_cast<mp_size_t>(width_);
    mp_limb_t* held = spare_.data();
    for (size_t i = 1; i < n; ++i) {
      if (mpn_cmp(At(ranks, i - 1), At(ranks, i), width) <= 0) continue;
      for (size_t k = 0; k < width_; ++k) held[k] = At(ranks, i)[k];
      size_t j = i;
      for (; j > 0 && mpn_cmp(At(ranks, j - 1), held, width) > 0; --j) {
        for (size_t k = 0; k < width_; ++k) At(ranks, j)[k] = At(ranks, j - 1)[k];
      }
      for (size_t k = 0; k < width_; ++k) At(ranks, j)[k] = held[k];
    }
  }

  const size_t width_;
  std::vector<mp_limb_t> spare_;  // one rank
};

}  // namespace

void BigBelow(Draws& draws, const mp_limb_t* highest, size_t width, mp_limb_t* value) {
  const mp_size_t size = static_cast<mp_size_t>(width);
  const size_t bits =
      highest[width - 1] == 0 ? 1 : mpn_sizeinbase(highest, size, 2);  // as mpz_sizeinbase of 0
  const size_t words = (bits + 63) / 64;
  do {
    for (size_t i = 0; i < words; ++i) value[i] = draws.Next();
    if (bits % 64 != 0) value[words - 1] &= (uint64_t{1} << (bits % 64)) - 1;
  } while (mpn_cmp(value, highest, size) > 0);
}

mpz_class BigBelow(Draws& draws, const mpz_class& bound) {
  const mpz_class highest = bound - 1;
  const size_t width = WidthOf(highest);
  const std::vector<mp_limb_t> top = LimbsOf(highest, width);
  std::vector<mp_limb_t> value(width);
  BigBelow(draws, top.data(), width, value.data());
  mpz_class number;
  mpz_import(number.get_mpz_t(), width, -1, sizeof(mp_limb_t), 0, 0, value.data());
  return number;
}

RankSample::RankSample(const mpz_class& count, uint64_t m, Draws& draws)
    : count_(count), draws_(draws) {
  if (count_ > 0) width_ = WidthOf(count_ - 1);
  if (count_ <= 0 || m == 0) return;
  // 2 m >= count, and count fits 64 bits because m does.
  if (FromUnsigned(m) * 2 >= count_ && FitsUnsigned(count_)) {
    streaming_ = true;
    wanted_ = std::min<uint64_t>(m, ToUnsigned(count_));
    return;
  }
  DrawDistinct(m);
}

// Draws ranks until m distinct ones are held: a batch for all that are missing, then the
// duplicates dropped, again and again. Every step treats all ranks alike, so every subset of m
// is equally likely; with m below half of count, few draws are wasted.
void RankSample::DrawDistinct(uint64_t m) {
  if (m > ranks_.max_size() / width_) OutOfMemory();
  ranks_.resize(m * width_);
  const mpz_class highest_number = count_ - 1;
  const std::vector<mp_limb_t> highest = LimbsOf(highest_number, width_);
  const int64_t top_byte = static_cast<int64_t>(mpz_sizeinbase(highest_number.get_mpz_t(), 2)) - 8;
  const mp_size_t width = static_cast<mp_size_t>(width_);
  RankSorter sorter(width_);
  std::vector<mp_limb_t> drawn;  // the ranks drawn again, sorted, while they are merged
  while (held_ < m) {
    for (size_t i = held_; i < m; ++i) {
      BigBelow(draws_, highest.data(), width_, ranks_.data() + i * width_);
    }
    mp_limb_t* fresh = ranks_.data() + held_ * width_;
    sorter.Sort(fresh, m - held_, top_byte);
    if (held_ > 0) {  // merged from the back, the largest first
      drawn.assign(fresh, ranks_.data() + m * width_);
      size_t kept = held_;
      size_t taken = m - held_;
      for (size_t to = m; taken > 0; --to) {
        const mp_limb_t* last_drawn = drawn.data() + (taken - 1) * width_;
        const bool kept_larger = kept > 0 && mpn_cmp(Held(kept - 1), last_drawn, width) > 0;
        const mp_limb_t* from = kept_larger ? Held(--kept) : drawn.data() + (--taken) * width_;
        std::copy(from, from + width_, ranks_.data() + (to - 1) * width_);
      }
    }
    size_t distinct = 0;
    for (size_t i = 0; i < m; ++i) {
      if (distinct > 0 && mpn_cmp(Held(distinct - 1), Held(i), width) == 0) continue;
      if (distinct != i) std::copy(Held(i), Held(i) + width_, ranks_.data() + distinct * width_);
      ++distinct;
    }
    held_ = distinct;
  }
  drawn = {};
}

const mp_limb_t* RankSample::NextLimbs() {
  if (!streaming_) return next_ == held_ ? nullptr : Held(next_++);
  const uint64_t total = ToUnsigned(count_);
  while (wanted_ > 0 && considered_ < total) {
    const uint64_t candidate = considered_++;
    const uint64_t remaining = total - candidate;
    if (wanted_ >= remaining || draws_.Below(remaining) < wanted_) {
      --wanted_;
      streamed_ = candidate;
      return &streamed_;
    }
  }
  return nullptr;
}

bool RankSample::Next(mpz_class& rank) {
  const mp_limb_t* limbs = NextLimbs();
  if (limbs == nullptr) return false;
  mpz_import(rank.get_mpz_t(), width_, -1, sizeof(mp_limb_t), 0, 0, limbs);
  return true;
}

bool RankSample::OK() const {
  if (streaming_) {
    const uint64_t total = ToUnsigned(count_);
    return considered_ <= total && wanted_ <= total - considered_ && width_ == 1;
  }
  if (ranks_.size() != held_ * width_ && !(held_ == 0 && ranks_.empty())) return false;
  const std::vector<mp_limb_t> count = LimbsOf(count_, width_ + 1);
  const mp_size_t width = static_cast<mp_size_t>(width_);
  for (size_t i = next_; i < held_; ++i) {
    if (count[width_] == 0 && mpn_cmp(Held(i), count.data(), width) >= 0) return false;
    if (i > next_ && mpn_cmp(Held(i - 1), Held(i), width) >= 0) return false;
  }
  return true;
}

Slice SliceOf(const mpz_class& total, const Options& options) {
  if (options.part) {
    const mpz_class slices = FromUnsigned(options.part->count);
    const mpz_class before = FromUnsigned(options.part->index - 1);  // slices before this one
    const mpz_class size = total / slices;                           // q
    const mpz_class larger = total % slices;                         // r
    const mpz_class first = before * size + (before < larger ? before : larger);
    return {first, before < larger ? mpz_class(size + 1) : size};
  }
  if (options.from) {
    mpz_class from(*options.from, 10);
    if (from > total) from = total;
    return {from, total - from};
  }
  return {0, total};
}

uint64_t LinesToPrint(const Slice& slice) {
  return FitsUnsigned(slice.lines) ? ToUnsigned(slice.lines) : UINT64_MAX;
}

}  // namespace common
