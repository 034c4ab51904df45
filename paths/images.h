// quadpath's walks counted by formula rather than by the levels of a table: the count of
// --count and --series on the square lattice, where it is the faster (ImagesFaster).
//
// A walk of n steps interleaves k steps along the row (r, l) with n - k along the column (u, d),
// in C(n, k) ways, and each axis keeps to its own span whatever the other does, so
//   walks(n) = sum over k of C(n, k) H(k) V(n - k),
// H(k) the walks of k steps of -1 or +1 from x to a that stay on 0 to nc, V(j) those from y to b
// on 0 to nr. On an axis of points 0 to w, the method of images: a free walk that touches -1 or
// w + 1 is paired with its reflection at the first touch, which ends at the mirror image of the
// end; reflections in both walls repeat with period P = 2 (w + 2), so
//   H(k) = sum over all whole j of B(k, a - x + j P) - B(k, a + x + 2 + j P),
// B(k, d) = C(k, (k + d) / 2) the free walks of k steps that move by d (0 unless |d| <= k and
// k + d is even). The work is a binomial sequence per image within reach, and n + 1 products of
// big numbers per length, against the table's sum over about n^3 / 6 cells on a large lattice.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <vector>

#include "paths/lattice.h"

namespace paths {

class ImageCount {
 public:
  // H and V of every length from 0 to the setting's.
  explicit ImageCount(const Setting& setting);

  // The walks of `length` steps (at most the setting's) from the start to the target.
  mpz_class Count(int32_t length) const;

 private:
  std::vector<mpz_class> along_row_;     // H, by length
  std::vector<mpz_class> along_column_;  // V, by length
};

// Whether ImageCount counts the walks of the setting (with series, those of every length up to
// it) in less time than the table's levels: on lattices wide and high against the length, where
// the images within reach are few. The rule is read off bench/paths/counts_bench, the formula
// rows.
bool ImagesFaster(const Setting& setting, bool series);

}  // namespace paths
