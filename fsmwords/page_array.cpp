/*
 * Supplies PageArray with whole pages straight from the kernel: GrownBytes chooses the size,
 * MapPages maps or enlarges, and UnmapPages gives the pages back.
 */
#include "fsmwords/page_array.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <new>

namespace fsmwords {

namespace {

size_t PageSize() {
  static const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  return page;
}

}  // namespace

void* MapPages(void* old, size_t old_bytes, size_t new_bytes) {
  void* pages = old == nullptr ? ::mmap(nullptr, new_bytes, PROT_READ | PROT_WRITE,
                                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                               : ::mremap(old, old_bytes, new_bytes, MREMAP_MAYMOVE);
  // When mremap fails the old mapping stays as it was, so the array keeps its values.
  if (pages == MAP_FAILED) throw std::bad_alloc();
  return pages;
}

void UnmapPages(void* pages, size_t bytes) {
  if (pages != nullptr) ::munmap(pages, bytes);
}

size_t GrownBytes(size_t mapped_bytes, size_t count, size_t value_size) {
  // This bound keeps the product and the rounding up below from overflowing.
  const size_t most = SIZE_MAX / 4;
  if (count > most / value_size) throw std::bad_alloc();
  // Growing by half keeps repeated push_back cheap: from 4096 bytes, a need of 4104 gives 6144, or
  // 8192 in pages of 4096.
  size_t bytes = std::max(count * value_size, mapped_bytes + mapped_bytes / 2);
  const size_t page = PageSize();
  return (bytes + page - 1) / page * page;
}

}  // namespace fsmwords
