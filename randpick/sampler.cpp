#include "randpick/sampler.h"

namespace randpick {

uint64_t MixSeed(uint64_t seed) {
  // The splitmix64 finaliser: a bijection in which every input bit flips about half the
  // output bits.
  uint64_t z = seed + 0x9e3779b97f4a7c15u;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
  return z ^ (z >> 31);
}

Sampler::Sampler(uint64_t seed, int32_t n, int32_t m)
    : generator_(MixSeed(seed)), n_(n), wanted_(m), remaining_(n) {}

uint64_t Sampler::Below(uint64_t bound) {
  // Multiply and keep the high word; reject the few low words that would favour some results
  // (Lemire's method), so each of the bound results has exactly the same number of draws.
  unsigned __int128 product = static_cast<unsigned __int128>(generator_()) * bound;
  uint64_t low = static_cast<uint64_t>(product);
  if (low < bound) {
    uint64_t threshold = (0 - bound) % bound;  // 2^64 mod bound
    while (low < threshold) {
      product = static_cast<unsigned __int128>(generator_()) * bound;
      low = static_cast<uint64_t>(product);
    }
  }
  return static_cast<uint64_t>(product >> 64);
}

int64_t Sampler::Next(int64_t stop) {
  while (wanted_ > 0 && remaining_ > 0) {
    int64_t index = Considered();
    if (index >= stop) return kNotYet;
    // Once every line left is wanted the draw could only say yes, so it is not taken.
    bool selected = wanted_ >= remaining_ ||
                    Below(static_cast<uint64_t>(remaining_)) < static_cast<uint64_t>(wanted_);
    --remaining_;
    if (selected) {
      --wanted_;
      return index;
    }
  }
  return kNone;
}

}  // namespace randpick
