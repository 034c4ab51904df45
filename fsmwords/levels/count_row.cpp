#include "fsmwords/levels/count_row.h"

#include <atomic>

namespace fsmwords {

void CountRow::Reset(size_t count_of, size_t width, bool huge_pages) {
  width_ = width == 0 ? 1 : width;
  size_ = count_of;
  limbs_ = decltype(limbs_)(size_ * width_, 0, HugePageAllocator<mp_limb_t>(huge_pages));
}

void CountRow::SumOf(const CountRow& from, const std::vector<uint32_t>& first,
                     const std::vector<uint32_t>& sources, const SumSettings& settings) {
  Reset(first.size() - 1, from.width(), settings.huge_pages);
  std::vector<mp_limb_t> own;
  std::vector<mp_limb_t>& carries = settings.carries != nullptr ? *settings.carries : own;
  carries.assign(size_, 0);
  auto sum = [&](size_t begin, size_t end) {
    if (settings.prefetch) {
      SumRange<true>(from, first, sources, begin, end, carries.data());
    } else {
      SumRange<false>(from, first, sources, begin, end, carries.data());
    }
  };
  const bool shared = settings.crew != nullptr && sources.size() * width_ >= kSharedFrom;
  if (!shared) {
    sum(0, size_);
  } else {
    // Pieces many more than the threads, taken in turn, so that a thread that starts late or
    // runs slow takes fewer of them; each piece about as many sources.
    const unsigned pieces = settings.crew->parts() * 8;
    auto boundary = [&](unsigned piece) {
      if (piece == pieces) return size_;
      const uint64_t source = uint64_t{first[size_]} * piece / pieces;
      return static_cast<size_t>(
          std::lower_bound(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(size_),
                           source) -
          first.begin());
    };
    std::atomic<unsigned> next{0};
    settings.crew->Run([&](unsigned) {
      for (unsigned piece = next++; piece < pieces; piece = next++) {
        sum(boundary(piece), boundary(piece + 1));
      }
    });
  }
  Settle(carries);
}

template <bool kPrefetch>
void CountRow::SumRange(const CountRow& from, const std::vector<uint32_t>& first,
                        const std::vector<uint32_t>& sources, size_t begin, size_t end,
                        mp_limb_t* carries) {
  // The rows can be far larger than the caches, and their counts are read in the random order of
  // the transitions: the counts this many sources ahead are asked for early.
  constexpr size_t kAhead = 16;
  const mp_size_t width = static_cast<mp_size_t>(width_);
  const size_t lines = (width_ * sizeof(mp_limb_t) + 63) / 64;
  const size_t ahead_end = first[end];
  for (size_t i = begin; i < end; ++i) {
    mp_limb_t* sum = Count(i);
    mp_limb_t carry = 0;
    for (uint32_t e = first[i]; e < first[i + 1]; ++e) {
      if (kPrefetch && e + kAhead < ahead_end) {
        const char* ahead = reinterpret_cast<const char*>(from.Count(sources[e + kAhead]));
        for (size_t line = 0; line < lines; ++line) __builtin_prefetch(ahead + 64 * line);
      }
      carry += mpn_add_n(sum, sum, from.Count(sources[e]), width);
    }
    carries[i] = carry;
  }
}

void CountRow::Settle(const std::vector<mp_limb_t>& carries) {
  bool carried = false;
  for (mp_limb_t carry : carries) carried = carried || carry != 0;
  if (carried) {
    const size_t wider = width_ + 1;
    decltype(limbs_) limbs(size_ * wider, 0, limbs_.get_allocator());
    for (size_t i = 0; i < size_; ++i) {
      std::copy(Count(i), Count(i) + width_, limbs.data() + i * wider);
      limbs[i * wider + width_] = carries[i];
    }
    limbs_.swap(limbs);
    width_ = wider;
  }
  for (;;) {
    bool top_used = false;
    for (size_t i = 0; i < size_ && !top_used; ++i) top_used = Count(i)[width_ - 1] != 0;
    if (top_used || width_ == 1) return;
    // Each count moves down over the top limbs dropped before it; the first stays.
    const size_t narrower = width_ - 1;
    for (size_t i = 1; i < size_; ++i) {
      std::copy(Count(i), Count(i) + narrower, limbs_.data() + i * narrower);
    }
    width_ = narrower;
    limbs_.resize(size_ * width_);
  }
}

bool CountRow::OK() const {
  if (limbs_.size() != size_ * width_ || width_ == 0) return false;
  bool top_used = size_ == 0 || width_ == 1;
  for (size_t i = 0; i < size_ && !top_used; ++i) top_used = Count(i)[width_ - 1] != 0;
  return top_used;
}

}  // namespace fsmwords
