// Blocks of bytes that start on a page boundary, for the output buffer.
#pragma once

#include <cstddef>
#include <memory>
#include <new>

namespace common {

inline constexpr std::align_val_t kPageAlignment{4096};

struct PageBlockDelete {
  void operator()(char* block) const { ::operator delete[](block, kPageAlignment); }
};
using PageBlock = std::unique_ptr<char[], PageBlockDelete>;

// A block of bytes bytes at a page boundary; throws std::bad_alloc when there is no room.
inline PageBlock NewPageBlock(size_t bytes) {
  return PageBlock(static_cast<char*>(::operator new[](bytes, kPageAlignment)));
}

}  // namespace common
