// Memory for one of ringseq's tables, allocated once, when its size is known.
#pragma once

#include <cstddef>
#include <memory>

namespace ringseq {

// A block of bytes, in whole cache lines, that lives as long as the table object. With huge_pages,
// a block of at least one huge page is aligned to one, and the system is asked to back its whole
// huge pages with huge pages: the walk touches its tables all over, and with small pages the
// address translation misses cost what bench/ringseq's huge-pages column shows. A failed
// allocation throws std::bad_alloc, as new does.
class Table {
 public:
  static constexpr size_t kHugePage = size_t{2} << 20;
  static constexpr size_t kLine = 64;  // every block is aligned to a cache line at least

  Table() = default;
  // A block of at least bytes bytes, as the allocation leaves them, or all 0.
  Table(size_t bytes, bool huge_pages);
  static Table Zeroed(size_t bytes, bool huge_pages);

  template <typename T>
  T* As() const {
    return static_cast<T*>(memory_.get());
  }
  size_t bytes() const { return bytes_; }

  // Whether the block is there (or empty) and aligned as promised.
  bool OK() const;

 private:
  struct Free {
    size_t alignment;
    void operator()(void* memory) const;
  };
  std::unique_ptr<void, Free> memory_{nullptr, Free{kLine}};
  size_t bytes_ = 0;
};

}  // namespace ringseq
