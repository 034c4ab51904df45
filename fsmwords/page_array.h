// A growing array of plain values in memory mapped for it alone.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

namespace fsmwords {

// Maps bytes (a multiple of the page size) of zero-filled memory, or grows a mapping of old_bytes
// to new_bytes, moving its pages rather than its contents; throws std::bad_alloc when the system
// refuses.
void* MapPages(void* old, size_t old_bytes, size_t new_bytes);
void UnmapPages(void* pages, size_t bytes);
// The mapping that holds at least count values of value_size bytes, and half as much again as
// mapped_bytes: whole pages. Throws std::bad_alloc when that many bytes cannot be counted.
size_t GrownBytes(size_t mapped_bytes, size_t count, size_t value_size);

// Like a vector of T, but grown by remapping its pages: growth never copies the values and never
// holds two copies of them, so that a table read from a file takes memory that follows the
// file's size (bench/fsmwords, remapped_growth); and room not yet written costs no memory. Values
// appear zero where nothing was written; resize() keeps that so.
template <typename T>
class PageArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  PageArray() = default;
  // With remapped false, grown as a vector is: into new pages, the values copied.
  explicit PageArray(bool remapped) : remapped_(remapped) {}
  ~PageArray() { UnmapPages(data_, bytes_); }
  PageArray(PageArray&& other) noexcept { Take(other); }
  PageArray& operator=(PageArray&& other) noexcept {
    if (this != &other) {
      UnmapPages(data_, bytes_);
      Take(other);
    }
    return *this;
  }
  PageArray(const PageArray&) = delete;
  PageArray& operator=(const PageArray&) = delete;

  size_t size() const { return size_; }
  size_t capacity() const { return capacity_; }
  bool empty() const { return size_ == 0; }
  T* data() { return data_; }
  const T* data() const { return data_; }
  T& operator[](size_t i) { return data_[i]; }
  const T& operator[](size_t i) const { return data_[i]; }
  T& back() { return data_[size_ - 1]; }
  const T& back() const { return data_[size_ - 1]; }

  void push_back(const T& value) {
    if (size_ == capacity_) Reserve(size_ + 1);
    data_[size_++] = value;
    if (size_ > written_) written_ = size_;
  }
  void pop_back() { --size_; }
  void Append(const T* values, size_t count) {
    Reserve(size_ + count);
    if (count > 0) std::memcpy(static_cast<void*>(data_ + size_), values, count * sizeof(T));
    size_ += count;
    if (size_ > written_) written_ = size_;
  }

  // Makes room for count values in all, so that the first count may be read and written.
  void Reserve(size_t count) {
    if (count > capacity_) Grow(count);
  }

  // New values are zero.
  void resize(size_t count) {
    Reserve(count);
    if (count > size_ && size_ < written_) {
      std::memset(static_cast<void*>(data_ + size_), 0,
                  (std::min(count, written_) - size_) * sizeof(T));
    }
    size_ = count;
    if (size_ > written_) written_ = size_;
  }
  void clear() { resize(0); }

  // Whether the bookkeeping holds: the values lie within the room, and the room is mapped.
  bool OK() const {
    return size_ <= written_ && written_ <= capacity_ && (capacity_ == 0) == (data_ == nullptr);
  }

 private:
  void Grow(size_t count) {
    size_t bytes = GrownBytes(bytes_, count, sizeof(T));
    if (!remapped_ && data_ != nullptr) {
      T* grown = static_cast<T*>(MapPages(nullptr, 0, bytes));
      std::memcpy(static_cast<void*>(grown), data_, written_ * sizeof(T));
      UnmapPages(data_, bytes_);
      data_ = grown;
    } else {
      data_ = static_cast<T*>(MapPages(data_, bytes_, bytes));
    }
    bytes_ = bytes;
    capacity_ = bytes / sizeof(T);
  }
  void Take(PageArray& other) {
    remapped_ = other.remapped_;
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    written_ = std::exchange(other.written_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    bytes_ = std::exchange(other.bytes_, 0);
  }

  bool remapped_ = true;
  T* data_ = nullptr;
  size_t size_ = 0;
  size_t written_ = 0;  // values beyond this were never written: zero
  size_t capacity_ = 0;
  size_t bytes_ = 0;  // mapped
};

}  // namespace fsmwords
