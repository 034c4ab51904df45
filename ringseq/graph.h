// The parts of the splicing walk over the de Bruijn graph: the digit arithmetic of its vertices,
// the counts of the edges taken from each vertex, and the look-ahead that asks for counts before
// the walk needs them. Each is a small copyable view (the tables they use live in ringseq::Table
// objects), so that the walk can keep them in registers.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "ringseq/table.h"

namespace ringseq {

// A vertex: a word of n-1 digits in base k, kept with the two parts of it that the walk uses.
struct Vertex {
  uint32_t at;     // the vertex number: the word read as a base-k number
  uint32_t group;  // its first n-2 digits, at / k
  uint32_t last;   // its last digit, at % k
};

// The vertices for k symbols of order n (k >= 2, n >= 2, k^n within 32 bits) and their digits.
// With K = k fixed when the program is built (2 and 4, where bench/ringseq's fixed-k column shows
// what it buys), the compiler folds k into the walk's arithmetic and layout, and a power of two
// replaces the first digit's removal and the look-ahead's remainder by masks; K = 0 serves any k.
template <uint32_t K>
class Digits {
 public:
  static constexpr uint32_t kFixed = K;
  // Whether k is a fixed power of two: then the look-ahead's spans are powers of two too.
  static constexpr bool kPowerOfTwo = K != 0 && std::has_single_bit(K);

  Digits(uint32_t k, int32_t n) : k_(k), order_(n), vertices_(1) {
    for (int32_t i = 1; i < n; ++i) vertices_ *= k;
  }

  uint32_t k() const {  // k: the number of symbols
    if constexpr (K != 0) return K;
    return k_;
  }
  int32_t order() const { return order_; }         // n: a vertex has n-1 digits
  uint32_t vertices() const { return vertices_; }  // nv = k^(n-1)
  uint32_t groups() const { return vertices_ / k(); }
  int64_t edges() const { return int64_t{vertices_} * k(); }  // ls = k^n, the line's symbols

  Vertex Of(uint32_t at) const { return {at, at / k(), at % k()}; }

  // The vertex reached from x along the edge with symbol e: x without its first digit, lead, and
  // with e appended. The walk knows lead from the symbols it wrote, so this needs no division.
  Vertex Follow(Vertex x, uint32_t lead, uint32_t e) const {
    uint32_t group;  // x's last n-2 digits
    if constexpr (kPowerOfTwo) {
      group = x.at & (groups() - 1);
    } else {
      group = x.at - lead * groups();
    }
    return {group * k() + e, group, e};
  }

  // x mod d, for d a power of k.
  uint32_t Remainder(uint32_t x, uint32_t d) const {
    if constexpr (kPowerOfTwo) return x & (d - 1);
    return x % d;
  }

  // Whether the fixed k is the one given, and the vertices are its (n-1)th power.
  bool OK() const {
    uint64_t power = 1;
    for (int32_t i = 1; i < order_ && power <= vertices_; ++i) power *= k();
    return k() >= 2 && (K == 0 || k_ == K) && order_ >= 2 && power == vertices_;
  }

 private:
  uint32_t k_ = 2;
  int32_t order_ = 2;
  uint32_t vertices_ = 1;
};

// The most symbols whose counts SlotCounts packs.
constexpr int32_t kMostPackedSymbols = 16;

// The bits of a count's field for k symbols up to 16: 1, 2 or 4, the fewest that hold k-1.
constexpr int FieldBits(uint32_t k) {
  return static_cast<int>(std::bit_ceil(static_cast<uint32_t>(std::bit_width(k - 1))));
}

// The number of out-edges taken from each vertex, modulo k, in a field of W = 1, 2 or 4 bits, the
// fewest that hold k-1 (FieldBits; so k is at most 16). The fields of a group's k vertices (those
// with the same first n-2 digits, which are the k vertices that can follow any one vertex) sit
// side by side in a slot of a power of two bits, slots packed into 64-bit words: the word that
// holds a vertex's count is found from its group alone, before the walk knows which edge it takes
// to get there. W is fixed when the program is built, and with it the slot for W up to 2 (k up to
// 4). What this buys over a byte per vertex is bench/ringseq's packed-counts column.
template <typename D, int W>
class SlotCounts {
 public:
  static_assert(W == 1 || W == 2 || W == 4, "fields of 1, 2 or 4 bits");
  // How many edges ahead the walk knows which word it will read, without a look-ahead.
  static constexpr int kKnownAhead = 1;

  // The table to hold the counts, all 0.
  static Table Allocate(const D& digits, bool huge_pages) {
    const uint64_t bits = uint64_t{digits.groups()} << SlotShift(digits.k());
    return Table::Zeroed((bits + 63) / 64 * 8, huge_pages);
  }
  SlotCounts(const D& digits, const Table& table)
      : words_(table.As<uint64_t>()), digits_(digits), slot_shift_(SlotShift(digits.k())) {}

  const D& digits() const { return digits_; }

  // The count of x, which is the symbol of the edge to take from it, and then one more (modulo k).
  // Only for a vertex with an out-edge left, whose count is below k.
  uint32_t Take(Vertex x) {
    const uint64_t slot = uint64_t{x.group} << slot_shift();
    uint64_t& word = words_[slot >> 6];
    const unsigned shift = static_cast<unsigned>(slot & 63) + (x.last << kWidthShift);
    const auto count = static_cast<uint32_t>((word >> shift) & kFieldMask);
    const uint32_t next = count + 1 == digits_.k() ? 0 : count + 1;
    word ^= uint64_t{count ^ next} << shift;
    return count;
  }

  // Whether x has an out-edge left. Only for a vertex that the walk has left before, whose count
  // is at least 1, so that 0 modulo k means k.
  bool Left(Vertex x) const {
    const uint64_t slot = uint64_t{x.group} << slot_shift();
    const unsigned shift = static_cast<unsigned>(slot & 63) + (x.last << kWidthShift);
    return ((words_[slot >> 6] >> shift) & kFieldMask) != 0;
  }

  // The bits that one group's counts take, and a request for the memory of `groups` groups from
  // `first` on, at most a line's bits: two cache lines at most, one when k is a fixed power of
  // two, where the span is a power of two of bits and starts at a multiple of its size.
  uint64_t GroupBits() const { return uint64_t{1} << slot_shift(); }
  [[gnu::always_inline]] void Prefetch(uint32_t first, uint32_t groups) const {
    const char* bytes = reinterpret_cast<const char*>(words_);
    __builtin_prefetch(bytes + ((uint64_t{first} << slot_shift()) >> 3), 1);
    if constexpr (!D::kPowerOfTwo) {
      __builtin_prefetch(bytes + ((((uint64_t{first} + groups) << slot_shift()) - 1) >> 3), 1);
    }
  }

  // Whether every field holds a number below k and every bit outside the fields is 0.
  bool OK() const {
    const uint32_t k = digits_.k();
    if (!digits_.OK() || FieldBits(k) != W || slot_shift() != SlotShift(k)) return false;
    const uint64_t slot = uint64_t{1} << slot_shift();
    const uint64_t words = ((uint64_t{digits_.groups()} << slot_shift()) + 63) / 64;
    for (uint64_t w = 0; w < words; ++w) {
      for (uint64_t bit = 0; bit < 64; bit += W) {
        const uint64_t field = (words_[w] >> bit) & kFieldMask;
        const uint64_t at = w * 64 + bit;  // where the field starts in the table
        const bool counted = at / slot < digits_.groups() && at % slot < k * W;
        if (counted ? field >= k : field != 0) return false;
      }
    }
    return true;
  }

 private:
  static constexpr int kWidthShift = std::bit_width(static_cast<unsigned>(W)) - 1;
  static constexpr uint64_t kFieldMask = (uint64_t{1} << W) - 1;

  // log2 of the bits of a slot: the least power of two that holds k fields.
  static constexpr int SlotShift(uint32_t k) { return std::bit_width(std::bit_ceil(k * W) - 1); }
  static_assert(SlotShift(kMostPackedSymbols) <= 6, "a slot lies within one 64-bit word");

  int slot_shift() const {
    if constexpr (D::kFixed != 0) return SlotShift(D::kFixed);
    if constexpr (W == 1) return SlotShift(2);  // k = 2
    if constexpr (W == 2) return SlotShift(4);  // k = 3 or 4, 8 bits either way
    return slot_shift_;
  }

  uint64_t* words_;
  D digits_;
  int slot_shift_;  // log2 of the bits of a slot
};

// The same counts, one T per vertex: a byte for k up to 256, 16 bits above.
template <typename D, typename T>
class WideCounts {
 public:
  static constexpr int kKnownAhead = 0;  // the place of a count depends on the edge taken to it
  static Table Allocate(const D& digits, bool huge_pages) {
    return Table::Zeroed(size_t{digits.vertices()} * sizeof(T), huge_pages);
  }
  WideCounts(const D& digits, const Table& table) : counts_(table.As<T>()), digits_(digits) {}

  const D& digits() const { return digits_; }

  uint32_t Take(Vertex x) {
    const uint32_t count = counts_[x.at];
    counts_[x.at] = static_cast<T>(count + 1 == digits_.k() ? 0 : count + 1);
    return count;
  }
  bool Left(Vertex x) const { return counts_[x.at] != 0; }

  uint64_t GroupBits() const { return uint64_t{digits_.k()} * 8 * sizeof(T); }
  [[gnu::always_inline]] void Prefetch(uint32_t first, uint32_t groups) const {
    const char* bytes = reinterpret_cast<const char*>(counts_);
    __builtin_prefetch(bytes + uint64_t{first} * digits_.k() * sizeof(T), 1);
    __builtin_prefetch(bytes + (uint64_t{first} + groups) * digits_.k() * sizeof(T) - 1, 1);
  }

  bool OK() const {
    if (!digits_.OK()) return false;
    for (uint32_t x = 0; x < digits_.vertices(); ++x) {
      if (counts_[x] >= digits_.k()) return false;
    }
    return true;
  }

 private:
  T* counts_;
  D digits_;
};

// Asks for the counts that the walk will need `ahead` edges later, while it takes the edges in
// between, which hides the memory's latency. From vertex x, the vertices that `ahead` edges can
// reach are the k^ahead whose first n-1-ahead digits are x's last n-1-ahead digits, x mod
// k^(n-1-ahead), whichever edges the walk takes: k^(ahead-1) consecutive groups. ahead is as large
// as keeps their counts within one cache line's bits, and below n-1. Nothing is fetched when that
// is no further ahead than the counts' own layout lets the walk know its next word
// (Counts::kKnownAhead): with n = 2, for instance, or a group larger than a line. What it buys is
// bench/ringseq's prefetch column.
//
// The functions that only prefetch are always inlined: GCC takes a prefetch for an operation
// without effect, and drops a call of a function that does nothing else as dead code.
class Lookahead {
 public:
  Lookahead() = default;
  template <typename Counts>
  Lookahead(const Counts& counts, int32_t n) {
    constexpr uint64_t kLineBits = 8 * Table::kLine;
    const uint32_t k = counts.digits().k();
    if (n < 3 || counts.GroupBits() > kLineBits) return;
    int ahead = 1;
    uint32_t groups = 1;
    while (ahead < n - 2 && counts.GroupBits() * groups * k <= kLineBits) {
      groups *= k;
      ++ahead;
    }
    if (ahead <= Counts::kKnownAhead) return;
    ahead_ = ahead;
    groups_ = groups;
    span_bits_ = counts.GroupBits() * groups_;
    tail_ = counts.digits().vertices() / groups_ / k;
  }

  template <typename Counts>
  [[gnu::always_inline]] void Fetch(const Counts& counts, uint32_t at) const {
    counts.Prefetch(FirstGroup(counts, at), groups_);
  }

  // The groups fetched from vertex at: groups() of them from FirstGroup on.
  template <typename Counts>
  uint32_t FirstGroup(const Counts& counts, uint32_t at) const {
    return counts.digits().Remainder(at, tail_) * groups_;
  }
  uint32_t groups() const { return groups_; }
  int ahead() const { return ahead_; }

  // Whether the look-ahead fetches anything: the walk is built without it when not.
  bool on() const { return ahead_ != 0; }

  // Whether ahead, the span and the tail fit together as described above.
  template <typename Counts>
  bool OK(const Counts& counts, int32_t n) const {
    if (ahead_ == 0) return true;
    const uint32_t k = counts.digits().k();
    uint64_t groups = 1;
    for (int i = 1; i < ahead_; ++i) groups *= k;
    return ahead_ > Counts::kKnownAhead && ahead_ <= n - 2 && groups_ == groups &&
           span_bits_ == counts.GroupBits() * groups && span_bits_ <= 8 * Table::kLine &&
           uint64_t{tail_} * groups * k == counts.digits().vertices();
  }

 private:
  int ahead_ = 0;           // edges ahead, 0 when nothing is fetched
  uint32_t groups_ = 0;     // k^(ahead-1): the groups reachable
  uint64_t span_bits_ = 0;  // the bits of their counts
  uint32_t tail_ = 1;       // k^(n-1-ahead)
};

// The walk without a look-ahead.
struct NoLookahead {
  template <typename Counts>
  void Fetch(const Counts&, uint32_t) const {}
  template <typename Counts>
  bool OK(const Counts&, int32_t) const {
    return true;
  }
};

}  // namespace ringseq
