#include "randpick/sampler.h"

namespace randpick {

Sampler::Sampler(uint64_t seed, int32_t n, int32_t m)
    : draws_(seed), n_(n), wanted_(m), remaining_(n) {}

int64_t Sampler::Next(int64_t stop) {
  while (wanted_ > 0 && remaining_ > 0) {
    int64_t index = Considered();
    if (index >= stop) return kNotYet;
    // Once every line left is wanted the draw could only say yes, so it is not taken.
    bool selected = wanted_ >= remaining_ || draws_.Below(static_cast<uint64_t>(remaining_)) <
                                                 static_cast<uint64_t>(wanted_);
    --remaining_;
    if (selected) {
      --wanted_;
      return index;
    }
  }
  return kNone;
}

}  // namespace randpick
