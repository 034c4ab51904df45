#include "ringseq/table.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <new>

namespace ringseq {

void Table::Free::operator()(void* memory) const {
  ::operator delete (memory, std::align_val_t{alignment});
}

Table::Table(size_t bytes, bool huge_pages) {
  const bool huge = huge_pages && bytes >= kHugePage;
  const size_t alignment = huge ? kHugePage : kLine;
  bytes_ = (bytes + kLine - 1) / kLine * kLine;
  memory_ = std::unique_ptr<void, Free>(::operator new (bytes_, std::align_val_t{alignment}),
                                        Free{alignment});
#ifdef MADV_HUGEPAGE
  // Whole huge pages only: a last one that the table fills in part would be resident whole. A
  // refusal (a system without transparent huge pages, or with them turned off) is harmless: the
  // table stays in small pages, which only makes the walk slower.
  if (huge) (void)madvise(memory_.get(), bytes_ / kHugePage * kHugePage, MADV_HUGEPAGE);
#endif
}

Table Table::Zeroed(size_t bytes, bool huge_pages) {
  Table table(bytes, huge_pages);
  std::memset(table.memory_.get(), 0, table.bytes_);
  return table;
}

bool Table::OK() const {
  const auto address = reinterpret_cast<uintptr_t>(memory_.get());
  const size_t alignment = memory_.get_deleter().alignment;
  return (memory_ != nullptr || bytes_ == 0) && address % alignment == 0 && bytes_ % kLine == 0 &&
         (alignment == kLine || alignment == kHugePage);
}

}  // namespace ringseq
