// Uniform random draws that are a function of a seed alone.
#pragma once

#include <cstdint>
#include <random>

namespace common {

// Turns a seed into a well-spread generator start (the splitmix64 finaliser, a bijection in
// which every input bit flips about half the output bits), so that seeds one apart give
// unrelated draws from the very first one.
uint64_t MixSeed(uint64_t seed);

// A seed from the system's random source, for runs that were given none.
uint64_t SystemSeed();

// Uniform 64-bit draws, the same for the same seed on any machine and with any library: the
// standard's mt19937_64 (its every output is fixed by the C++ standard) started from
// MixSeed(seed), and bounded draws made here, not by a library's distribution.
class Draws {
 public:
  explicit Draws(uint64_t seed) : generator_(MixSeed(seed)) {}

  uint64_t Next() { return generator_(); }

  // A uniform integer in [0, bound), without bias: multiply and keep the high word, rejecting
  // the few low words that would favour some results. An empty range, bound 0, gives 0, as
  // bound 1 does; either takes one draw.
  uint64_t Below(uint64_t bound);

 private:
  std::mt19937_64 generator_;
};

}  // namespace common
