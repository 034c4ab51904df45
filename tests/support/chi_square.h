// Chi-square checks of how draws spread, for the tests of the samplers.
#pragma once

#include <cmath>
#include <cstddef>
#include <map>

namespace testing_support {

// The quantile of chi-square with df degrees of freedom that is exceeded with probability
// 0.001 (Wilson and Hilferty's approximation, within a few per cent from df = 3).
inline double ChiSquareBound(double df) {
  const double z = 3.090;
  const double s = 2.0 / (9.0 * df);
  return df * std::pow(1.0 - s + z * std::sqrt(s), 3.0);
}

// Chi-square of runs draws spread over kinds equally likely kinds, of which seen holds those
// drawn at least once: kinds never seen count too.
template <typename Kind>
double UniformChiSquare(const std::map<Kind, int>& seen, size_t kinds, double runs) {
  const double expected = runs / static_cast<double>(kinds);
  double chi_square = 0;
  for (const auto& [kind, times] : seen) {
    chi_square += (times - expected) * (times - expected) / expected;
  }
  chi_square += expected * static_cast<double>(kinds - seen.size());
  return chi_square;
}

// Chi-square of drawn draws against the share each kind should have.
template <typename Kind>
double ChiSquareAgainst(const std::map<Kind, int>& seen, const std::map<Kind, double>& share,
                        int drawn) {
  double chi_square = 0;
  for (const auto& [kind, part] : share) {
    const double expected = part * drawn;
    const auto found = seen.find(kind);
    const double times = found == seen.end() ? 0 : found->second;
    chi_square += (times - expected) * (times - expected) / expected;
  }
  return chi_square;
}

}  // namespace testing_support
