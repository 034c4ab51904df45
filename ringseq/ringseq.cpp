#include "ringseq/ringseq.h"

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

namespace ringseq {

namespace {

struct FreeMemory {
  void operator()(void* memory) const { std::free(memory); }
};

// A table allocated once, when its size is known.
template <typename T>
using Table = std::unique_ptr<T[], FreeMemory>;

// Allocates a table in whole huge pages and asks for them where the system offers them: the
// walks touch every page of both tables, and with small pages the page faults and address
// translation misses cost a fifth of the run (measured by the ringseq benchmark). Null when
// memory runs short.
Mechanisms mech;
template <typename T>
Table<T> AllocateTable(size_t count, bool zeroed) {
  constexpr size_t kHugePage = size_t{2} << 20;
  const size_t needed = count * sizeof(T);
  if (needed < kHugePage || !mech.huge_pages) {
    return Table<T>(static_cast<T*>(zeroed ? std::calloc(count, sizeof(T)) : std::malloc(needed)));
  }
  const size_t bytes = (needed + kHugePage - 1) / kHugePage * kHugePage;
  void* memory = std::aligned_alloc(kHugePage, bytes);
  if (memory == nullptr) return nullptr;
#ifdef MADV_HUGEPAGE
  madvise(memory, bytes, MADV_HUGEPAGE);
#endif
  if (zeroed) std::memset(memory, 0, bytes);
  return Table<T>(static_cast<T*>(memory));
}

// The arguments and the sizes of the graph, set by Generate before the first pass.
int32_t k;   // number of symbols (argument 1)
int32_t n;   // order: the length of the words that occur once each (argument 2)
int32_t nv;  // number of vertices, k^(n-1): the words of n-1 symbols as base-k numbers
int32_t ls;  // length of the sequence and number of edges, nv*k

// For each vertex, the number of its out-edges taken so far, modulo k, in a field of W bits (the
// fewest of 1, 2, 4, 8 and 16 that hold k-1). A vertex's out-edges are taken in increasing order
// of symbol. The count modulo k is all a pass needs: a walk leaves only vertices that have an
// edge left, where the count is below k and is the symbol of the next edge; and the splice search
// looks only at vertices that the walk has left, where the count is at least 1, so that 0 there
// means k, no edge left.
//
// Layout, with vertex x = g·k + s (g its first n-2 digits, s its last digit): for W up to 4
// (k <= 16) the k fields of the vertices with the same g sit side by side in a slot of
// 2^slot_shift bits, the least power of two that holds k·W, slots packed into 64-bit words: the
// field of x is at bit g·2^slot_shift + s·W. The k vertices that can follow a vertex share their
// g, so one word holds all their counts, at an address that does not depend on the edge taken.
// For W = 8 and 16, one byte or 16-bit field per vertex, at bit x·W.
Table<uint64_t> vec;
int slot_shift;  // log2 of the bits of one slot of k fields in vec (W up to 4)

// The sequence buffer: n-1 symbols that spell v, then the ls symbols of the line, in place.
// Bytes for k up to 256, 16-bit symbols above.
template <typename Sym>
Table<Sym> seq;

// The closed walk of the latest pass, kept as its edge symbols, which are written straight into
// the unfilled middle of the sequence buffer: cvl<Sym>[i] is the symbol of edge i. The walk's
// vertices follow from its symbols: the vertex of entry i is spelt by the n-1 symbols just
// before cvl<Sym>[i] (for entry 0 the end of the front part, or the digits of v), so
// cvl<Sym>[i - (n-1)] is its first digit.
template <typename Sym>
Sym* cvl;

uint32_t lead_weight;  // weight of a vertex's first digit, k^(n-2)

Effort effort;  // what the latest Generate did

// Prefetching: the vertex reached `ahead` edges after vertex x is one of the k^ahead vertices
// from (x mod k^(n-1-ahead))·k^ahead on, whichever edges the walk takes, and their counts fill
// span_bits consecutive bits of vec from (x mod k^(n-1-ahead))·span_bits on. Their cache lines
// are fetched while the walk takes the edges in between, which hides the memory latency; ahead
// is as large as keeps them within 1024 bits, and below n-1, so that k^(n-1-ahead) >= 2.
// With n = 2 the whole table is a few lines and nothing is worth fetching: tail_size 0 and
// span_bits 1 then fetch some line of it, harmlessly.
struct Lookahead {
  uint32_t span_bits = 1;   // bits of vec that hold the counts reachable in `ahead` edges
  int span_shift = 0;       // log2 of span_bits, when that is a power of two
  uint32_t tail_size = 0;   // k^(n-1-ahead)
  uint64_t reciprocal = 0;  // floor(2^64 / tail_size) + 1, or 2^64 / tail_size when exact
};
Lookahead lookahead;

// x mod tail_size through the high half of one 64-bit product instead of a division: for
// x < 2^31, x·reciprocal/2^64 exceeds x/tail_size by less than 2^31/2^64 < 1/tail_size, too little
// to reach the next whole number.
inline uint32_t Tail(const Lookahead& ahead, uint32_t x) {
  if (!mech.reciprocal) return x % ahead.tail_size;
  const auto quotient =
      static_cast<uint32_t>((static_cast<unsigned __int128>(x) * ahead.reciprocal) >> 64);
  return x - quotient * ahead.tail_size;
}

template <int W>
constexpr uint64_t kFieldMask = (uint64_t{1} << W) - 1;

template <uint32_t K>
constexpr bool kPowerOfTwo = K != 0 && (K & (K - 1)) == 0;

template <uint32_t K>
void PrefetchAhead(const uint64_t* words, const Lookahead& ahead, uint32_t x) {
  const char* const bytes = reinterpret_cast<const char*>(words);
  if constexpr (kPowerOfTwo<K>) {
    // A power of two of bits, at most one line, aligned to its size: one line to fetch.
    const uint64_t first = uint64_t{x & (ahead.tail_size - 1)} << ahead.span_shift;
    __builtin_prefetch(bytes + (first >> 3), 1);
  } else {
    // Up to 1024 bits from any bit on: at most three lines, each fetched.
    const uint64_t first = uint64_t{Tail(ahead, x)} * ahead.span_bits;
    __builtin_prefetch(bytes + (first >> 3), 1);
    __builtin_prefetch(bytes + (first >> 3) + 64, 1);
    __builtin_prefetch(bytes + ((first + ahead.span_bits - 1) >> 3), 1);
  }
}

// Slots of at most 8 bits (k = 2, 3, 4 known at compile time) are read and written as bytes,
// wider ones as 64-bit words.
template <uint32_t K, int W>
using Unit = std::conditional_t<K != 0 && K * W <= 8, uint8_t, uint64_t>;

// Where the count of vertex g·k + s sits in vec: the unit and the bit within it.
template <uint32_t K, int W>
struct Field {
  Unit<K, W>* unit;
  unsigned shift;
};

template <uint32_t K, int W, bool S>
Field<K, W> FieldOf(uint64_t* words, uint32_t symbols, uint32_t g, uint32_t s) {
  constexpr int kUnitBits = 8 * sizeof(Unit<K, W>);
  auto* const units = reinterpret_cast<Unit<K, W>*>(words);
  if constexpr (W <= 4 && S) {
    const uint64_t slot_bit = uint64_t{g}
                              << (K != 0 ? std::bit_width(std::bit_ceil(K * W) - 1) : slot_shift);
    return {units + slot_bit / kUnitBits, static_cast<unsigned>(slot_bit % kUnitBits) + s * W};
  } else {
    const uint64_t bit = (uint64_t{g} * symbols + s) * W;
    return {units + bit / kUnitBits, static_cast<unsigned>(bit % kUnitBits)};
  }
}

template <uint32_t K, int W>
uint32_t Read(Field<K, W> field) {
  return static_cast<uint32_t>((*field.unit >> field.shift) & kFieldMask<W>);
}

// count xor (count + 1) mod k, for a count below k.
template <uint32_t K>
uint32_t Change(uint32_t count, uint32_t symbols) {
  if constexpr (K == 2) return 1;
  if constexpr (K == 3) return (0b101101u >> (2 * count)) & 3;  // 0 -> 1, 1 -> 3, 2 -> 2
  if constexpr (K == 4) return count ^ ((count + 1) & 3);
  return count ^ (count + 1 == symbols ? 0 : count + 1);
}

// Takes the closed walk from start: at each vertex the edge whose symbol is the vertex's count,
// until the first return to start. The symbols go to cvl<Sym>, the counts grow by one per edge.
// Returns the number of edges L, at most room; -1 if the walk had not closed within room edges,
// which the argument checks and the graph's balance rule out. Work: L steps.
//
// K is k when it is known at compile time (2, 3 or 4), else 0. A step waits for little more than
// the load of a count: the unit that holds the counts of the next vertex and its k - 1
// alternatives is found from the current vertex's first n-2 digits alone.
template <uint32_t K, int W, typename Sym, bool S>
int64_t cycle(uint32_t start, int64_t room) {
  uint64_t* const words = vec.get();
  Sym* const walk = cvl<Sym>;
  const Sym* const lead = walk - (n - 1);
  const uint32_t symbols = K != 0 ? K : static_cast<uint32_t>(k);
  const uint32_t weight = lead_weight;
  const Lookahead ahead = lookahead;
  uint32_t group = start / symbols;  // the current vertex without its last digit
  uint32_t last = start % symbols;   // the current vertex's last digit
  uint32_t x = start;                // the current vertex, group·k + last
  int64_t i = 0;
  const bool fetch = mech.prefetch;
  do {
    if (fetch) PrefetchAhead<K>(words, ahead, x);
    const Field<K, W> field = FieldOf<K, W, S>(words, symbols, group, last);
    const Unit<K, W> unit = *field.unit;
    const uint32_t e = static_cast<uint32_t>((unit >> field.shift) & kFieldMask<W>);
    *field.unit = static_cast<Unit<K, W>>(
        unit ^ (static_cast<Unit<K, W>>(Change<K>(e, symbols)) << field.shift));
    walk[i] = static_cast<Sym>(e);
    // The next vertex drops the first digit and appends e; its group is x mod k^(n-2), where a
    // power of two k needs no look at the first digit.
    if constexpr (kPowerOfTwo<K>) {
      group = x & (weight - 1);
    } else {
      group = group * symbols - lead[i] * weight + last;
    }
    last = e;
    x = group * symbols + last;
    ++i;
  } while (x != start && i < room);
  return x == start ? i : -1;
}

struct Splice {
  int64_t entry;    // the walk entry where the walk is cut, L when it has no splice vertex
  uint32_t vertex;  // the start of the next pass
};

// The first of the walk's entries 1 to L-1 whose vertex still has an out-edge left. Work: one
// step per entry looked at.
template <uint32_t K, int W, typename Sym, bool S>
Splice FindSplice(uint32_t start, int64_t L) {
  uint64_t* const words = vec.get();
  const Sym* const walk = cvl<Sym>;
  const Sym* const lead = walk - (n - 1);
  const uint32_t symbols = K != 0 ? K : static_cast<uint32_t>(k);
  const uint32_t weight = lead_weight;
  uint32_t group = start / symbols;
  uint32_t last = start % symbols;
  for (int64_t i = 1; i < L; ++i) {
    group = group * symbols - lead[i - 1] * weight + last;
    last = walk[i - 1];
    if (Read<K, W>(FieldOf<K, W, S>(words, symbols, group, last)) != 0) {
      effort.looked += i;
      return {i, group * symbols + last};
    }
  }
  effort.looked += L - 1;
  return {L, start};
}

// Runs passes until every edge is in the closed trail through v. Between passes the buffer's
// positions [0, front) hold a trail from v to the pass's start, [back, ls) a trail from there
// back to v, and the walk is written into the gap between them. Returns false only if a walk
// failed to close within the gap.
template <uint32_t K, int W, typename Sym, bool S>
bool SpliceWalks(uint32_t v) {
  Sym* const line = seq<Sym>.get() + (n - 1);
  int64_t front = 0;
  int64_t back = ls;
  uint32_t start = v;
  while (front < back) {
    cvl<Sym> = line + front;
    const int64_t L = cycle<K, W, Sym, S>(start, back - front);
    if (L < 0) return false;
    const Splice cut = FindSplice<K, W, Sym, S>(start, L);
    const int64_t back_count = L - cut.entry;
    // The front part is in place already; the back part moves to just before the back.
    std::memmove(line + back - back_count, line + front + cut.entry, back_count * sizeof(Sym));
    front += cut.entry;
    back -= back_count;
    start = cut.vertex;
    ++effort.passes;
    effort.edges += L;
    effort.moved += back_count;
  }
  return true;
}

template <typename Sym>
void WriteLine(const Sym* symbols, int64_t count, common::Output& out) {
  while (count > 0) {
    const size_t part =
        static_cast<size_t>(std::min<int64_t>(count, common::Output::kMostReserved));
    char* at = out.Reserve(part);
    for (size_t i = 0; i < part; ++i) at[i] = static_cast<char>(48 + symbols[i]);
    out.Commit(at + part);
    symbols += part;
    count -= static_cast<int64_t>(part);
  }
  out.Put('\n');
}

// The order-1 sequence, which k = 1 shares for every n: the symbols 0 to k-1 in increasing
// order, written as they are counted, without a table.
void WriteOrderOne(common::Output& out) {
  for (int64_t symbol = 0; symbol < k; ++symbol) out.Put(static_cast<char>(48 + symbol));
  out.Put('\n');
}

int32_t Power(int32_t base, int32_t exponent) {
  int32_t power = 1;
  for (int32_t i = 0; i < exponent; ++i) power *= base;
  return power;
}

// The bits of vec that hold the counts of the k^ahead vertices that follow one vertex's last
// n-1-ahead digits.
int64_t SpanBits(int W, int32_t ahead) {
  if (W <= 4 && mech.slots) return int64_t{Power(k, ahead - 1)} << slot_shift;
  return int64_t{Power(k, ahead)} * W;
}

void SetLookahead(int W) {
  lookahead = Lookahead{};
  if (n < 3) return;
  // A power of two of bits from one slot on stays within one line; other spans may straddle two.
  const int64_t lines = (k & (k - 1)) == 0 ? 512 : 1024;
  int32_t ahead = 1;
  while (ahead < n - 2 && SpanBits(W, ahead + 1) <= lines) ++ahead;
  lookahead.span_bits = static_cast<uint32_t>(SpanBits(W, ahead));
  lookahead.span_shift = std::bit_width(lookahead.span_bits) - 1;
  lookahead.tail_size = static_cast<uint32_t>(Power(k, n - 1 - ahead));
  lookahead.reciprocal = ~uint64_t{0} / lookahead.tail_size + 1;
}

// Allocates the tables, runs the passes and writes the line; returns why it could not, or an
// empty text.
template <uint32_t K, int W, typename Sym, bool S>
std::string GenerateWith(uint32_t v, common::Output& out) {
  static_assert(W <= 4 || W == 8 || W == 16);
  seq<Sym> = AllocateTable<Sym>(static_cast<size_t>(n - 1) + ls, false);
  slot_shift = std::bit_width(std::bit_ceil(static_cast<uint32_t>(k) * W) - 1);
  const uint64_t bits =
      W <= 4 && S ? (uint64_t{lead_weight} << slot_shift) : static_cast<uint64_t>(nv) * W;
  vec = AllocateTable<uint64_t>(bits / 64 + 9, true);  // a line to spare for prefetches
  if (seq<Sym> == nullptr || vec == nullptr) {
    return "cannot allocate memory for " + std::to_string(ls) + " symbols";
  }
  for (int32_t i = n - 2, rest = static_cast<int32_t>(v); i >= 0; --i, rest /= k) {
    seq<Sym>[i] = static_cast<Sym>(rest % k);
  }
  SetLookahead(W);
  if (!SpliceWalks<K, W, Sym, S>(v)) return "a walk did not close: the graph is not balanced";
  WriteLine(seq<Sym>.get() + (n - 1), ls, out);
  return "";
}

std::string GenerateWithWidth(uint32_t v, common::Output& out) {
  // The tables of an earlier call go first, so that they never add to this call's peak.
  seq<uint8_t>.reset();
  seq<uint16_t>.reset();
  vec.reset();
  if (k > 256) return GenerateWith<0, 16, uint16_t, true>(v, out);
  if (!mech.packed_counts) {
    if (mech.fixed_k && k == 2) return GenerateWith<2, 8, uint8_t, true>(v, out);
    if (mech.fixed_k && k == 3) return GenerateWith<3, 8, uint8_t, true>(v, out);
    if (mech.fixed_k && k == 4) return GenerateWith<4, 8, uint8_t, true>(v, out);
    return GenerateWith<0, 8, uint8_t, true>(v, out);
  }
  if (mech.slots) {
    if (mech.fixed_k) {
      if (k == 2) return GenerateWith<2, 1, uint8_t, true>(v, out);
      if (k == 3) return GenerateWith<3, 2, uint8_t, true>(v, out);
      if (k == 4) return GenerateWith<4, 2, uint8_t, true>(v, out);
    }
    if (k == 2) return GenerateWith<0, 1, uint8_t, true>(v, out);
    if (k <= 4) return GenerateWith<0, 2, uint8_t, true>(v, out);
    if (k <= 16) return GenerateWith<0, 4, uint8_t, true>(v, out);
    return GenerateWith<0, 8, uint8_t, true>(v, out);
  }
  if (mech.fixed_k) {
    if (k == 2) return GenerateWith<2, 1, uint8_t, false>(v, out);
    if (k == 3) return GenerateWith<3, 2, uint8_t, false>(v, out);
    if (k == 4) return GenerateWith<4, 2, uint8_t, false>(v, out);
  }
  if (k == 2) return GenerateWith<0, 1, uint8_t, false>(v, out);
  if (k <= 4) return GenerateWith<0, 2, uint8_t, false>(v, out);
  if (k <= 16) return GenerateWith<0, 4, uint8_t, false>(v, out);
  return GenerateWith<0, 8, uint8_t, false>(v, out);
}

}  // namespace

int64_t SequenceLength(int32_t symbols, int32_t order) {
  if (symbols == 0) return 0;
  if (symbols < 0 || order < 0) return -1;
  if (symbols == 1) return 1;
  int64_t length = 1;
  for (int32_t i = 0; i < order; ++i) {
    length *= symbols;
    if (length > kLongest) return -1;
  }
  return length;
}

std::string Refusal(int32_t symbols, int32_t order, int32_t vertex) {
  if (symbols == 0) return "";
  if (symbols < 0) return "k must not be negative: " + std::to_string(symbols);
  if (order < 1) return "n must be at least 1: " + std::to_string(order);
  if (SequenceLength(symbols, order) < 0) {
    return "k^n must not exceed " + std::to_string(kLongest) + ": k = " + std::to_string(symbols) +
           ", n = " + std::to_string(order);
  }
  const int64_t vertices = SequenceLength(symbols, order - 1);
  if (vertex < 0 || vertex >= vertices) {
    return "v must be from 0 to " + std::to_string(vertices - 1) + ": " + std::to_string(vertex);
  }
  return "";
}

int Generate(int32_t symbols, int32_t order, int32_t vertex, common::Output& out,
             std::string& refusal, const Mechanisms& mechanisms) {
  mech = mechanisms;
  effort = Effort{};
  refusal = Refusal(symbols, order, vertex);
  if (!refusal.empty()) return -1;
  k = symbols;
  n = order;
  if (k == 0) {
    out.Put('\n');
    return 0;
  }
  if (k == 1 || n == 1) {
    WriteOrderOne(out);
    return 0;
  }
  nv = Power(k, n - 1);
  ls = nv * k;
  lead_weight = static_cast<uint32_t>(nv / k);
  refusal = GenerateWithWidth(static_cast<uint32_t>(vertex), out);
  return refusal.empty() ? 0 : -1;
}

Effort LastEffort() {
  return effort;
}

}  // namespace ringseq
