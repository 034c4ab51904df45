// A row of path counts: one count per state of a level, all of one width in GMP limbs, least
// significant first. The counts of a row are sums of the counts of another, and SumOf is the one
// place where they are added.
#pragma once

#include <gmp.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fsmwords/levels/crew.h"
#include "fsmwords/levels/huge_pages.h"

namespace fsmwords {

static_assert(GMP_NAIL_BITS == 0, "counts use whole limbs");

// How the sums of a row are made.
struct SumSettings {
  std::vector<mp_limb_t>* carries = nullptr;  // room for what carries beyond the width, per sum
  Crew* crew = nullptr;                       // the threads that share a large row, if any
  bool prefetch = true;    // the counts a sum will read asked of the memory ahead
  bool huge_pages = true;  // a large row in huge pages
};

class CountRow {
 public:
  // Rows of at least this much work (limbs added) are shared out among a crew's threads: less is
  // summed faster than threads meet.
  static constexpr size_t kSharedFrom = size_t{2} << 16;

  // count_of counts, all zero, width limbs each (at least one).
  void Reset(size_t count_of, size_t width, bool huge_pages = true);

  size_t size() const { return size_; }
  size_t width() const { return width_; }
  mp_limb_t* Count(size_t i) { return limbs_.data() + i * width_; }
  const mp_limb_t* Count(size_t i) const { return limbs_.data() + i * width_; }

  // Makes this row the sums of the counts of another: count i the sum of the counts of `from` at
  // sources[first[i]] to sources[first[i + 1] - 1], first holding one place more than the counts.
  // The row is then as wide as its largest count, so that the widths follow the counts' growth.
  // A row of kSharedFrom work or more is shared out among the crew's threads.
  void SumOf(const CountRow& from, const std::vector<uint32_t>& first,
             const std::vector<uint32_t>& sources, const SumSettings& settings);

  bool operator==(const CountRow& other) const {
    return width_ == other.width_ && size_ == other.size_ &&
           std::equal(limbs_.begin(), limbs_.end(), other.limbs_.begin(), other.limbs_.end());
  }

  // Whether the row is as narrow as its largest count.
  bool OK() const;

 private:
  // Counts begin to end of the sums, each summed at the row's width; what carries beyond it is
  // kept aside in carries.
  template <bool kPrefetch>
  void SumRange(const CountRow& from, const std::vector<uint32_t>& first,
                const std::vector<uint32_t>& sources, size_t begin, size_t end, mp_limb_t* carries);
  // Once every sum is added: the row one limb wider if a sum carried, then as narrow as its
  // largest count.
  void Settle(const std::vector<mp_limb_t>& carries);

  size_t width_ = 1;
  size_t size_ = 0;
  std::vector<mp_limb_t, HugePageAllocator<mp_limb_t>> limbs_;
};

}  // namespace fsmwords
