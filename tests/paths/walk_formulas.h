// Counts of walks by formulas of their own, for the tests to hold the programs' counts against:
// nothing here comes from paths/.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <vector>

namespace paths_testing {

inline mpz_class Binomial(int64_t n, int64_t k) {
  mpz_class choose;
  if (k < 0 || k > n) return 0;
  mpz_bin_uiui(choose.get_mpz_t(), static_cast<unsigned long>(n), static_cast<unsigned long>(k));
  return choose;
}

// The walks of k steps of -1 or +1 from `from` to `to` that stay on the points 0 to points - 1,
// for every k from 0 to n: by reflection in the walls at -1 and `points`, each image of the end
// taken on its own, every term a binomial of its own.
inline std::vector<mpz_class> ImagesOnAnAxis(int64_t points, int64_t from, int64_t to, int64_t n) {
  std::vector<mpz_class> walks(static_cast<size_t>(n) + 1);
  const int64_t period = 2 * (points + 1);
  // The free walks of k steps that move by d.
  auto free = [](int64_t k, int64_t d) {
    return (k + d) % 2 != 0 ? mpz_class(0) : Binomial(k, (k + d) / 2);
  };
  for (int64_t k = 0; k <= n; ++k) {
    for (int64_t j = -(k / period) - 2; j <= k / period + 2; ++j) {
      walks[static_cast<size_t>(k)] += free(k, to - from + j * period);
      walks[static_cast<size_t>(k)] -= free(k, to + from + 2 + j * period);
    }
  }
  return walks;
}

// The walks of n steps r, l, u, d from (x, y) to (a, b) on a lattice of columns x rows points:
// the steps along each axis interleaved in every way.
inline mpz_class SquareByImages(const std::vector<mpz_class>& along_row,
                                const std::vector<mpz_class>& along_column, int64_t n) {
  mpz_class walks = 0;
  for (int64_t k = 0; k <= n; ++k) {
    walks += Binomial(n, k) * along_row[static_cast<size_t>(k)] *
             along_column[static_cast<size_t>(n - k)];
  }
  return walks;
}

// The closed walks of n steps r, l, u, d, v, e on the triangular lattice without edges:
// sum over k of C(n, k) (-2)^(n - k) F(k), F the Franel numbers, sum over j of C(k, j)^3.
inline mpz_class TriangularReturns(int64_t n) {
  mpz_class returns = 0;
  for (int64_t k = 0; k <= n; ++k) {
    mpz_class franel = 0;
    for (int64_t j = 0; j <= k; ++j) {
      const mpz_class choose = Binomial(k, j);
      franel += choose * choose * choose;
    }
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 2, static_cast<unsigned long>(n - k));
    returns += ((n - k) % 2 == 0 ? 1 : -1) * Binomial(n, k) * power * franel;
  }
  return returns;
}

// The closed walks of n steps on the square lattice without edges that never undo the step
// before: the entry of A_n at the origin, where A_0 = 1, A_1 = A, A_2 = A^2 - 4 and
// A_m = A_(m-1) A - 3 A_(m-2) (A the lattice's adjacency, of degree 4), each a polynomial in A,
// whose powers return C(k, k/2)^2 times for an even k.
inline mpz_class NonBacktrackingReturns(int64_t n) {
  std::vector<std::vector<mpz_class>> polynomials = {{1}, {0, 1}};
  for (int64_t m = 2; m <= n; ++m) {
    const std::vector<mpz_class>& last = polynomials.back();
    const std::vector<mpz_class>& before = polynomials[polynomials.size() - 2];
    std::vector<mpz_class> next(last.size() + 1);
    for (size_t i = 0; i < last.size(); ++i) next[i + 1] = last[i];
    for (size_t i = 0; i < before.size(); ++i) next[i] -= (m == 2 ? 4 : 3) * before[i];
    polynomials.push_back(std::move(next));
  }
  const std::vector<mpz_class>& polynomial = polynomials[static_cast<size_t>(n)];
  mpz_class returns = 0;
  for (size_t k = 0; k < polynomial.size(); k += 2) {
    const mpz_class middle = Binomial(static_cast<int64_t>(k), static_cast<int64_t>(k / 2));
    returns += polynomial[k] * middle * middle;
  }
  return returns;
}

}  // namespace paths_testing
