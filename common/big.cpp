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

mpz_class BigBelow(Draws& draws, const mpz_class& bound) {
  const mpz_class highest = bound - 1;
  const size_t bits = mpz_sizeinbase(highest.get_mpz_t(), 2);
  const size_t words = (bits + 63) / 64;
  std::vector<uint64_t> digits(words);
  mpz_class value;
  do {
    for (uint64_t& digit : digits) digit = draws.Next();
    if (bits % 64 != 0) digits.back() &= (uint64_t{1} << (bits % 64)) - 1;
    mpz_import(value.get_mpz_t(), words, -1, sizeof(uint64_t), 0, 0, digits.data());
  } while (value > highest);
  return value;
}

RankSample::RankSample(const mpz_class& count, uint64_t m, Draws& draws)
    : count_(count), draws_(draws) {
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
  ranks_.reserve(m);
  while (ranks_.size() < m) {
    const size_t held = ranks_.size();
    for (size_t i = held; i < m; ++i) ranks_.push_back(BigBelow(draws_, count_));
    std::sort(ranks_.begin() + static_cast<std::ptrdiff_t>(held), ranks_.end());
    std::inplace_merge(ranks_.begin(), ranks_.begin() + static_cast<std::ptrdiff_t>(held),
                       ranks_.end());
    ranks_.erase(std::unique(ranks_.begin(), ranks_.end()), ranks_.end());
  }
}

bool RankSample::Next(mpz_class& rank) {
  if (!streaming_) {
    if (next_ == ranks_.size()) return false;
    rank = ranks_[next_++];
    return true;
  }
  const uint64_t total = ToUnsigned(count_);
  while (wanted_ > 0 && considered_ < total) {
    const uint64_t candidate = considered_++;
    const uint64_t remaining = total - candidate;
    if (wanted_ >= remaining || draws_.Below(remaining) < wanted_) {
      --wanted_;
      rank = FromUnsigned(candidate);
      return true;
    }
  }
  return false;
}

bool RankSample::OK() const {
  if (streaming_) {
    const uint64_t total = ToUnsigned(count_);
    return considered_ <= total && wanted_ <= total - considered_;
  }
  for (size_t i = next_; i < ranks_.size(); ++i) {
    if (ranks_[i] < 0 || ranks_[i] >= count_) return false;
    if (i > next_ && ranks_[i - 1] >= ranks_[i]) return false;
  }
  return true;
}

}  // namespace common
