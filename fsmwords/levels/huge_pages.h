// Memory for large rows of counts, asked to live in huge pages: the sums read a row's counts in
// the random order of the transitions, and a few entries of the address cache then cover a whole
// row (bench/fsmwords/counts_bench, huge_pages). A large row is mapped for itself, so that it
// goes back to the system as soon as it is let go, and rows of ever other sizes leave no holes
// in the heap to grow it.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <new>

#include "fsmwords/page_array.h"

namespace fsmwords {

template <class T>
class HugePageAllocator {
 public:
  using value_type = T;

  // With on false, large rows are mapped all the same, without the advice.
  explicit HugePageAllocator(bool on = true) : on_(on) {}
  template <class U>
  HugePageAllocator(const HugePageAllocator<U>& other) : on_(other.on()) {}

  T* allocate(size_t count) {
    const size_t bytes = count * sizeof(T);
    if (bytes < kMapped) return static_cast<T*>(::operator new(bytes));
    void* memory = MapPages(nullptr, 0, Rounded(bytes));
    // Only advice: without huge pages the memory is the same, only slower to read at random.
    if (on_) (void)::madvise(memory, Rounded(bytes), MADV_HUGEPAGE);
    return static_cast<T*>(memory);
  }
  void deallocate(T* memory, size_t count) {
    const size_t bytes = count * sizeof(T);
    if (bytes < kMapped) {
      ::operator delete(memory);
      return;
    }
    UnmapPages(memory, Rounded(bytes));
  }

  bool on() const { return on_; }
  bool operator==(const HugePageAllocator& other) const { return on_ == other.on_; }

 private:
  static constexpr size_t kHugePage = size_t{2} << 20;
  static constexpr size_t kMapped = kHugePage;  // rows from this size on are mapped
  static size_t Rounded(size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

  bool on_;
};

}  // namespace fsmwords
