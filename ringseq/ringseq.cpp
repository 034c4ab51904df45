#include "ringseq/ringseq.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <new>

namespace ringseq {

namespace {

// The arguments and the sizes of the graph, set by Generate before the first pass.
int32_t k;   // number of symbols (argument 1)
int32_t n;   // order: the length of the words that occur once each (argument 2)
int32_t nv;  // number of vertices, k^(n-1): the words of n-1 symbols as base-k numbers
int32_t ls;  // length of the sequence and number of edges, nv*k

// For each vertex, the number of its out-edges taken so far, modulo k, in fields of W bits (the
// fewest of 1, 2, 4, 8 and 16 that hold k-1) packed into 64-bit words. A vertex's out-edges are
// taken in increasing order of symbol. The count modulo k is all a pass needs: a walk leaves
// only vertices that have an edge left, where the count is below k and is the symbol of the next
// edge; and the splice search looks only at vertices that the walk has left, where the count is
// at least 1, so that 0 there means k, no edge left.
std::unique_ptr<uint64_t[]> vec;

// The sequence buffer: n-1 symbols that spell v, then the ls symbols of the line, in place.
// Bytes for k up to 256, 16-bit symbols above.
template <typename Sym>
std::unique_ptr<Sym[]> seq;

// The closed walk of the latest pass, kept as its edge symbols, which are written straight into
// the unfilled middle of the sequence buffer: cvl<Sym>[i] is the symbol of edge i. The walk's
// vertices follow from its symbols: the vertex of entry i is spelt by the n-1 symbols just
// before cvl<Sym>[i] (for entry 0 the end of the front part, or the digits of v), so
// cvl<Sym>[i - (n-1)] is its first digit.
template <typename Sym>
Sym* cvl;

uint32_t lead_weight;  // weight of a vertex's first digit, k^(n-2)

Effort effort;  // what the latest Generate did

// Division of numbers below 2^31 by a fixed divisor through one multiplication and a shift.
class Divider {
 public:
  explicit Divider(uint32_t divisor = 1)
      : shift_(31 + std::bit_width(divisor - 1)),
        multiplier_(((uint64_t{1} << shift_) + divisor - 1) / divisor) {}
  uint32_t operator()(uint32_t x) const {
    return static_cast<uint32_t>((x * multiplier_) >> shift_);
  }

 private:
  int shift_;
  uint64_t multiplier_;
};

// Prefetching: the vertex reached `ahead` edges after vertex x lies among the span = k^ahead
// vertices from (x mod k^(n-1-ahead))·span on, whichever symbols the walk takes; ahead is as
// large as keeps their counts within one cache line, so their memory latency is hidden.
struct Lookahead {
  uint32_t span = 1;       // k^ahead
  uint32_t tail_size = 1;  // k^(n-1-ahead)
  Divider by_tail_size;
};
Lookahead lookahead;

template <int W>
constexpr uint32_t kPerWord = 64 / W;

template <int W>
constexpr uint64_t kFieldMask = (uint64_t{1} << W) - 1;

template <int W>
uint32_t CountOf(const uint64_t* words, uint32_t x) {
  return static_cast<uint32_t>((words[x / kPerWord<W>] >> (x % kPerWord<W> * W)) & kFieldMask<W>);
}

template <int W>
void PrefetchAhead(const uint64_t* words, const Lookahead& ahead, uint32_t x) {
  const uint32_t first = (x - ahead.by_tail_size(x) * ahead.tail_size) * ahead.span;
  __builtin_prefetch(&words[first / kPerWord<W>], 1);
  __builtin_prefetch(&words[(first + ahead.span - 1) / kPerWord<W>], 1);
}

// Takes the closed walk from start: at each vertex the edge whose symbol is the vertex's count,
// until the first return to start. The symbols go to cvl<Sym>, the counts grow by one per edge.
// Returns the number of edges L, at most room; -1 if the walk had not closed within room edges,
// which the argument checks and the graph's balance rule out. Work: L steps.
template <int W, typename Sym>
int64_t cycle(uint32_t start, int64_t room) {
  uint64_t* const words = vec.get();
  Sym* const walk = cvl<Sym>;
  const Sym* const lead = walk - (n - 1);
  const uint32_t symbols = static_cast<uint32_t>(k);
  const uint32_t weight = lead_weight;
  const Lookahead ahead = lookahead;
  uint32_t x = start;
  int64_t i = 0;
  do {
    PrefetchAhead<W>(words, ahead, x);
    uint64_t& word = words[x / kPerWord<W>];
    const unsigned shift = x % kPerWord<W> * W;
    const uint32_t e = static_cast<uint32_t>((word >> shift) & kFieldMask<W>);
    const uint32_t taken = e + 1 == symbols ? 0 : e + 1;
    word ^= uint64_t{e ^ taken} << shift;
    walk[i] = static_cast<Sym>(e);
    x = (x - lead[i] * weight) * symbols + e;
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
template <int W, typename Sym>
Splice FindSplice(uint32_t start, int64_t L) {
  const uint64_t* const words = vec.get();
  const Sym* const walk = cvl<Sym>;
  const Sym* const lead = walk - (n - 1);
  const uint32_t symbols = static_cast<uint32_t>(k);
  const uint32_t weight = lead_weight;
  uint32_t x = start;
  for (int64_t i = 1; i < L; ++i) {
    x = (x - lead[i - 1] * weight) * symbols + walk[i - 1];
    if (CountOf<W>(words, x) != 0) {
      effort.looked += i;
      return {i, x};
    }
  }
  effort.looked += L - 1;
  return {L, start};
}

// Runs passes until every edge is in the closed trail through v. Between passes the buffer's
// positions [0, front) hold a trail from v to the pass's start, [back, ls) a trail from there
// back to v, and the walk is written into the gap between them. Returns false only if a walk
// failed to close within the gap.
template <int W, typename Sym>
bool SpliceWalks(uint32_t v) {
  Sym* const line = seq<Sym>.get() + (n - 1);
  int64_t front = 0;
  int64_t back = ls;
  uint32_t start = v;
  while (front < back) {
    cvl<Sym> = line + front;
    const int64_t L = cycle<W, Sym>(start, back - front);
    if (L < 0) return false;
    const Splice cut = FindSplice<W, Sym>(start, L);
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
  char block[1 << 16];
  while (count > 0) {
    const int64_t part = std::min<int64_t>(count, sizeof block);
    for (int64_t i = 0; i < part; ++i) block[i] = static_cast<char>(48 + symbols[i]);
    out.Write(std::string_view(block, static_cast<size_t>(part)));
    symbols += part;
    count -= part;
  }
  out.Put('\n');
}

// The order-1 sequence, which k = 1 shares for every n: the symbols 0 to k-1 in increasing
// order, written as they are counted, without a table.
void WriteOrderOne(common::Output& out) {
  char block[1 << 16];
  size_t used = 0;
  for (int64_t symbol = 0; symbol < k; ++symbol) {
    block[used++] = static_cast<char>(48 + symbol);
    if (used == sizeof block) {
      out.Write(std::string_view(block, used));
      used = 0;
    }
  }
  out.Write(std::string_view(block, used));
  out.Put('\n');
}

int32_t Power(int32_t base, int32_t exponent) {
  int32_t power = 1;
  for (int32_t i = 0; i < exponent; ++i) power *= base;
  return power;
}

void SetLookahead(int W) {
  const int64_t per_line = 512 / W;
  int32_t ahead = 1;
  while (ahead < n - 1 && int64_t{Power(k, ahead)} * k <= per_line) ++ahead;
  lookahead.span = static_cast<uint32_t>(Power(k, ahead));
  lookahead.tail_size = static_cast<uint32_t>(Power(k, n - 1 - ahead));
  lookahead.by_tail_size = Divider(lookahead.tail_size);
}

// Allocates the tables, runs the passes and writes the line; returns why it could not, or an
// empty text.
template <int W, typename Sym>
std::string GenerateWith(uint32_t v, common::Output& out) {
  seq<Sym>.reset();
  vec.reset();
  seq<Sym>.reset(new (std::nothrow) Sym[static_cast<size_t>(n - 1) + ls]);
  const size_t words = (static_cast<size_t>(nv) + kPerWord<W> - 1) / kPerWord<W>;
  vec.reset(new (std::nothrow) uint64_t[words]());
  if (seq<Sym> == nullptr || vec == nullptr) {
    return "cannot allocate memory for " + std::to_string(ls) + " symbols";
  }
  for (int32_t i = n - 2, rest = static_cast<int32_t>(v); i >= 0; --i, rest /= k) {
    seq<Sym>[i] = static_cast<Sym>(rest % k);
  }
  SetLookahead(W);
  if (!SpliceWalks<W, Sym>(v)) return "a walk did not close: the graph is not balanced";
  WriteLine(seq<Sym>.get() + (n - 1), ls, out);
  return "";
}

std::string GenerateWithWidth(uint32_t v, common::Output& out) {
  if (k == 2) return GenerateWith<1, uint8_t>(v, out);
  if (k <= 4) return GenerateWith<2, uint8_t>(v, out);
  if (k <= 16) return GenerateWith<4, uint8_t>(v, out);
  if (k <= 256) return GenerateWith<8, uint8_t>(v, out);
  return GenerateWith<16, uint16_t>(v, out);
}

}  // namespace

int64_t SequenceLength(int32_t symbols, int32_t order) {
  if (symbols == 0) return 0;
  if (symbols < 0 || order < 0) return -1;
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
             std::string& refusal) {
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
