// Memory for large rows of counts, asked to live in huge pages: the sums read a row's counts in
// the random order of the transitions, and a few entries of the address cache then cover a whole
// row (bench/fsmwords/counts_bench, huge_pages).
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <new>

namespace fsmwords {

template <class T>
class HugePageAllocator {
 public:
  using value_type = T;

  // With on false, a plain allocation.
  explicit HugePageAllocator(bool on = true) : on_(on) {}
  template <class U>
  HugePageAllocator(const HugePageAllocator<U>& other) : on_(other.on()) {}

  T* allocate(size_t count) {
    const size_t bytes = count * sizeof(T);
    if (!Huge(bytes)) return static_cast<T*>(::operator new(bytes));
    void* memory = ::operator new (Rounded(bytes), std::align_val_t{kHugePage});
    // Only advice: without huge pages the memory is the same, only slower to read at random.
    (void)::madvise(memory, Rounded(bytes), MADV_HUGEPAGE);
    return static_cast<T*>(memory);
  }
  void deallocate(T* memory, size_t count) {
    const size_t bytes = count * sizeof(T);
    if (!Huge(bytes)) {
      ::operator delete(memory);
      return;
    }
    ::operator delete (memory, std::align_val_t{kHugePage});
  }

  bool on() const { return on_; }
  bool operator==(const HugePageAllocator& other) const { return on_ == other.on_; }

 private:
  static constexpr size_t kHugePage = size_t{2} << 20;
  bool Huge(size_t bytes) const { return on_ && bytes >= kHugePage; }
  static size_t Rounded(size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

  bool on_;
};

}  // namespace fsmwords
