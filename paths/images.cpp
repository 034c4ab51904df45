#include "paths/images.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace paths {

namespace {

int64_t FloorDivide(int64_t dividend, int64_t divisor) {
  return dividend / divisor - (dividend % divisor < 0 ? 1 : 0);
}

// The walks of every length from 0 to n along an axis of points 0 to highest, from `from` to
// `to`: for each displacement of an image within reach, its free walks B(k, d) added to every
// length k they reach, with the image's sign. B(k, d) = B(k, -d), so images at the same distance
// share one sequence, their signs summed.
std::vector<mpz_class> AxisWalks(int64_t highest, int64_t from, int64_t to, int32_t n) {
  std::vector<mpz_class> walks(static_cast<size_t>(n) + 1);
  const int64_t period = 2 * (highest + 2);
  std::map<int64_t, long> weights;  // by distance |d|, the images' signs summed
  for (auto [base, sign] : {std::pair{to - from, 1L}, {to + from + 2, -1L}}) {
    // Every j with |base + j period| <= n.
    for (int64_t j = FloorDivide(-n - base, period); base + j * period <= n; ++j) {
      const int64_t d = base + j * period;
      if (d >= -n) weights[d < 0 ? -d : d] += sign;
    }
  }
  mpz_class free_walks;
  for (const auto& [distance, weight] : weights) {
    if (weight == 0) continue;
    // B(k, distance) = C(k, h), h = (k + distance) / 2, for k = distance, distance + 2, ...:
    // C(k, h) to C(k + 1, h + 1) to C(k + 2, h + 1), each a whole number.
    free_walks = 1;
    for (int64_t k = distance; k <= n; k += 2) {
      mpz_class& sum = walks[static_cast<size_t>(k)];
      if (weight > 0) {
        mpz_addmul_ui(sum.get_mpz_t(), free_walks.get_mpz_t(), static_cast<unsigned long>(weight));
      } else {
        mpz_submul_ui(sum.get_mpz_t(), free_walks.get_mpz_t(), static_cast<unsigned long>(-weight));
      }
      if (k + 2 > n) break;
      const int64_t h = (k + distance) / 2;
      mpz_mul_ui(free_walks.get_mpz_t(), free_walks.get_mpz_t(), static_cast<unsigned long>(k + 1));
      mpz_divexact_ui(free_walks.get_mpz_t(), free_walks.get_mpz_t(),
                      static_cast<unsigned long>(h + 1));
      mpz_mul_ui(free_walks.get_mpz_t(), free_walks.get_mpz_t(), static_cast<unsigned long>(k + 2));
      mpz_divexact_ui(free_walks.get_mpz_t(), free_walks.get_mpz_t(),
                      static_cast<unsigned long>(k + 1 - h));
    }
  }
  return walks;
}

}  // namespace

ImageCount::ImageCount(const Setting& setting)
    : along_row_(AxisWalks(setting.nc, setting.start.column, setting.target.column,
                           std::max(setting.length, 0))),
      along_column_(AxisWalks(setting.nr, setting.start.row, setting.target.row,
                              std::max(setting.length, 0))) {}

mpz_class ImageCount::Count(int32_t length) const {
  mpz_class total = 0;
  if (length < 0) return total;
  mpz_class choose = 1;  // C(length, k)
  mpz_class product;
  for (int64_t k = 0; k <= length; ++k) {
    const mpz_class& along_row = along_row_[static_cast<size_t>(k)];
    const mpz_class& along_column = along_column_[static_cast<size_t>(length - k)];
    if (sgn(along_row) != 0 && sgn(along_column) != 0) {
      mpz_mul(product.get_mpz_t(), along_row.get_mpz_t(), along_column.get_mpz_t());
      mpz_addmul(total.get_mpz_t(), product.get_mpz_t(), choose.get_mpz_t());
    }
    mpz_mul_ui(choose.get_mpz_t(), choose.get_mpz_t(), static_cast<unsigned long>(length - k));
    mpz_divexact_ui(choose.get_mpz_t(), choose.get_mpz_t(), static_cast<unsigned long>(k + 1));
  }
  return total;
}

bool ImagesFaster(const Setting& setting, bool series) {
  const double n = std::max(setting.length, 1);
  const double columns = setting.nc + 1.0;
  const double rows = setting.nr + 1.0;
  // About the cells of a level of the table: the points within reach along each axis. The
  // layers cost about n^2 times that, in additions of numbers of up to 2n bits.
  const double level = std::min(columns, n + 1) * std::min(rows, n + 1);
  // A series costs the images n^2 / 2 products of such numbers, which outgrow the layers' sums
  // on lattices of fewer points than this: where the two cost the same in counts_bench.
  if (series) return level >= 0.054 * std::pow(n, 1.4);
  // The images within reach on an axis of points 0 to w are about n / (w + 2), each a binomial
  // sequence of n steps: about n^3 / (w + 2) in all. Where the two cost the same in
  // counts_bench, level x (the images' spacing) is about n.
  const double spacing = 1 / (1 / (columns + 1) + 1 / (rows + 1));
  return level * spacing >= n;
}

}  // namespace paths
