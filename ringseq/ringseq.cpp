#include "ringseq/ringseq.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "common/decimal.h"
#include "common/options.h"
#include "ringseq/graph.h"
#include "ringseq/table.h"

namespace ringseq {

namespace {

// What one Generate hands down to the layers below it: where the line goes, the mechanisms,
// and the record of the work done.
struct Job {
  common::Output& out;
  const Tuning& tuning;
  Effort& effort;
  Spelling spelling;
};

// The characters of Spelling::kLetters, symbol value first.
constexpr char kLetters[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
static_assert(sizeof kLetters - 1 == kMostLetters);

template <typename Sym>
char Spelt(Sym symbol, Spelling spelling) {
  return spelling == Spelling::kLetters ? kLetters[symbol] : static_cast<char>(48 + symbol);
}

// Takes the closed walk from start: at each vertex the edge whose symbol is the vertex's count in
// taken, until the first return to start. Writes the edges' symbols to walk[0..L) and returns L;
// -1 if the walk has not closed within room edges, which the argument checks and the graph's
// balance rule out. The vertex of entry i is spelt by the n-1 symbols before walk[i], so its first
// digit is walk[i - (n-1)]. Work: L steps.
//
// taken and ahead come by value: the compiler keeps such local copies in registers, which it
// could not do for objects that the symbol stores might change, as far as it can tell.
template <typename Counts, typename Fetcher, typename Sym>
int64_t cycle(Counts taken, Fetcher ahead, uint32_t start, Sym* walk, int64_t room) {
  const auto digits = taken.digits();
  const Sym* const lead = walk - (digits.order() - 1);
  Vertex x = digits.Of(start);
  int64_t i = 0;
  do {
    ahead.Fetch(taken, x.at);
    const uint32_t e = taken.Take(x);
    walk[i] = static_cast<Sym>(e);
    x = digits.Follow(x, lead[i], e);
    ++i;
  } while (x.at != start && i < room);
  return x.at == start ? i : -1;
}

struct Splice {
  int64_t entry;    // the walk entry where the walk is cut, L when it has no splice vertex
  uint32_t vertex;  // the start of the next pass
};

// The first of the walk's entries 1 to L-1 whose vertex has an out-edge left; adds the entries
// looked at to looked. Work: one step per entry looked at.
template <typename Counts, typename Sym>
Splice FindSplice(Counts taken, uint32_t start, const Sym* walk, int64_t L, int64_t& looked) {
  const auto digits = taken.digits();
  const Sym* const lead = walk - (digits.order() - 1);
  Vertex x = digits.Of(start);
  for (int64_t i = 1; i < L; ++i) {
    x = digits.Follow(x, lead[i - 1], walk[i - 1]);
    if (taken.Left(x)) {
      looked += i;
      return {i, x.at};
    }
  }
  looked += L - 1;
  return {L, start};
}

// The invariants of every part, for Tuning::checked: an empty text when they hold, else the part
// whose invariant is broken. edges: the edges taken so far.
template <typename Counts, typename Fetcher>
std::string Broken(const Counts& taken, const Fetcher& ahead, const Table& line,
                   const Table& counts, int64_t front, int64_t back, int64_t edges) {
  if (!taken.OK()) return "counts";
  if (!ahead.OK(taken, taken.digits().order())) return "lookahead";
  if (!line.OK() || !counts.OK()) return "tables";
  if (front > back || front + (taken.digits().edges() - back) != edges) return "trail";
  return "";
}

// Runs passes until every edge is in the closed trail through v, and counts them in the job's
// effort. Between passes the line's positions [0, front) hold a trail from v to the pass's
// start, [back, k^n) a trail from there back to v, and the walk is written into the gap between
// them.
template <typename Counts, typename Fetcher, typename Sym>
common::Refusal SpliceWalks(Counts taken, Fetcher ahead, uint32_t v, Sym* line, const Job& job,
                            const Table& line_table, const Table& counts_table) {
  Effort& effort = job.effort;
  int64_t front = 0;
  int64_t back = taken.digits().edges();
  uint32_t start = v;
  while (front < back) {
    Sym* const cvl = line + front;  // cvl: the walk of this pass, its edges' symbols, in the gap
    const int64_t L = cycle(taken, ahead, start, cvl, back - front);  // L: the walk's edges
    if (L < 0) return common::Refusal::Because("a walk did not close: the graph is not balanced");
    const Splice cut = FindSplice(taken, start, cvl, L, effort.looked);
    const int64_t back_count = L - cut.entry;
    // The front part is in place already; the back part moves to just before the back.
    std::memmove(line + back - back_count, cvl + cut.entry, back_count * sizeof(Sym));
    front += cut.entry;
    back -= back_count;
    start = cut.vertex;
    ++effort.passes;
    effort.edges += L;
    effort.moved += back_count;
    if (job.tuning.checked) {
      const std::string broken =
          Broken(taken, ahead, line_table, counts_table, front, back, effort.edges);
      if (!broken.empty()) return common::Refusal::Because("invariant broken: " + broken);
    }
  }
  return {};
}

template <typename Sym>
void WriteLine(const Sym* symbols, int64_t count, Spelling spelling, common::Output& out) {
  while (count > 0) {
    const size_t part =
        static_cast<size_t>(std::min<int64_t>(count, common::Output::kMostReserved));
    char* at = out.Reserve(part);
    // One loop a spelling, so that the byte codes stay one addition a symbol.
    if (spelling == Spelling::kLetters) {
      for (size_t i = 0; i < part; ++i) at[i] = kLetters[symbols[i]];
    } else {
      for (size_t i = 0; i < part; ++i) at[i] = static_cast<char>(48 + symbols[i]);
    }
    out.Commit(at + part);
    symbols += part;
    count -= static_cast<int64_t>(part);
  }
  out.Put('\n');
}

// The order-1 sequence, which k = 1 shares for every n: the symbols 0 to k-1 in increasing
// order, written as they are counted, without a table.
void WriteOrderOne(int32_t k, Spelling spelling, common::Output& out) {
  for (int32_t symbol = 0; symbol < k; ++symbol) out.Put(Spelt(symbol, spelling));
  out.Put('\n');
}

// Allocates the two tables, runs the passes and writes the line. The line's table holds n-1
// symbols that spell v, then the k^n symbols of the line, in place: each pass's walk is written
// into the gap between the front and the back part and serves as the walk's cvl, so no table of
// vertices is needed.
template <typename Counts, typename Sym, typename D>
common::Refusal GenerateWith(const D& digits, uint32_t v, const Job& job) {
  const bool huge_pages = job.tuning.huge_pages;
  const int32_t n = digits.order();   // n: the order, so a vertex is n-1 digits
  const int64_t ls = digits.edges();  // ls: the length of the line, k^n
  const Table line_table(static_cast<size_t>(n - 1 + ls) * sizeof(Sym), huge_pages);
  const Table counts_table = Counts::Allocate(digits, huge_pages);
  Sym* const spelt = line_table.As<Sym>();
  for (uint32_t i = static_cast<uint32_t>(n - 1), rest = v; i-- > 0; rest /= digits.k()) {
    spelt[i] = static_cast<Sym>(rest % digits.k());
  }
  Sym* const line = spelt + (n - 1);
  const Counts vec(digits, counts_table);  // vec: the out-edges taken from each vertex
  const Lookahead ahead(vec, n);
  common::Refusal refusal =
      job.tuning.prefetch && ahead.on()
          ? SpliceWalks(vec, ahead, v, line, job, line_table, counts_table)
          : SpliceWalks(vec, NoLookahead{}, v, line, job, line_table, counts_table);
  if (!refusal) WriteLine(line, ls, job.spelling, job.out);
  return refusal;
}

// The largest k that has a graph: k^2 within kLongest, as CheckArguments requires for n >= 2.
constexpr uint32_t kMostSymbols = 46340;
static_assert(uint64_t{kMostSymbols} * kMostSymbols <= kLongest &&
                  uint64_t{kMostSymbols + 1} * (kMostSymbols + 1) > kLongest,
              "kMostSymbols is the largest k with k^2 within kLongest");
// Above 256 symbols, the symbols on the line and the counts are 16 bits wide.
static_assert(kMostSymbols - 1 <= UINT16_MAX, "every symbol and count of a graph fits 16 bits");

// The counts for k: packed for k up to 16, a byte or 16 bits per vertex above.
template <typename D>
common::Refusal GenerateWithDigits(const D& digits, uint32_t v, const Job& job) {
  const uint32_t k = digits.k();
  const bool packed = job.tuning.packed_counts;
  if constexpr (D::kFixed != 0) {
    if (packed) return GenerateWith<SlotCounts<D, FieldBits(D::kFixed)>, uint8_t>(digits, v, job);
  } else {
    if (k > 256) return GenerateWith<WideCounts<D, uint16_t>, uint16_t>(digits, v, job);
    if (k <= kMostPackedSymbols && packed) {
      switch (FieldBits(k)) {
        case 1:
          return GenerateWith<SlotCounts<D, 1>, uint8_t>(digits, v, job);
        case 2:
          return GenerateWith<SlotCounts<D, 2>, uint8_t>(digits, v, job);
        default:
          return GenerateWith<SlotCounts<D, 4>, uint8_t>(digits, v, job);
      }
    }
  }
  return GenerateWith<WideCounts<D, uint8_t>, uint8_t>(digits, v, job);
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

common::Refusal CheckArguments(int32_t symbols, int32_t order, int32_t vertex, Spelling spelling) {
  using common::Refusal;
  if (symbols == 0) return {};
  if (symbols < 0) return Refusal::Because("k must not be negative: " + std::to_string(symbols));
  if (spelling == Spelling::kLetters && symbols > kMostLetters) {
    return Refusal::Because("with --letters, k must be at most " + std::to_string(kMostLetters) +
                            ": " + std::to_string(symbols));
  }
  if (order < 1) return Refusal::Because("n must be at least 1: " + std::to_string(order));
  if (SequenceLength(symbols, order) < 0) {
    return Refusal::Because("k^n must not exceed " + std::to_string(kLongest) +
                            ": k = " + std::to_string(symbols) + ", n = " + std::to_string(order));
  }
  const int64_t vertices = SequenceLength(symbols, order - 1);
  if (vertex < 0 || vertex >= vertices) {
    return Refusal::Because("v must be from 0 to " + std::to_string(vertices - 1) + ": " +
                            std::to_string(vertex));
  }
  return {};
}

common::Refusal Generate(int32_t symbols, int32_t order, int32_t vertex, common::Output& out,
                         const Tuning& tuning, Effort* effort, Spelling spelling) {
  Effort ignored;
  const Job job{out, tuning, effort != nullptr ? *effort : ignored, spelling};
  job.effort = Effort{};
  common::Refusal refusal = CheckArguments(symbols, order, vertex, spelling);
  if (refusal) return refusal;
  if (symbols == 0) {
    out.Put('\n');
    return {};
  }
  if (symbols == 1 || order == 1) {
    WriteOrderOne(symbols, spelling, out);
    return {};
  }
  const auto k = static_cast<uint32_t>(symbols);
  const auto v = static_cast<uint32_t>(vertex);
  if (tuning.fixed_k && k == 2) return GenerateWithDigits(Digits<2>(k, order), v, job);
  if (tuning.fixed_k && k == 4) return GenerateWithDigits(Digits<4>(k, order), v, job);
  return GenerateWithDigits(Digits<0>(k, order), v, job);
}

namespace {

constexpr std::string_view kUsage =
    " k n v\n"
    "  Generates a de Bruijn sequence for k symbols of order n.\n"
    "  A different sequence is generated for v = 0 to k^(n-1)-1.\n";

constexpr common::OptionSet kOptions = common::OptionSet::kLetters;

void WriteUsageText(common::Output& out) {
  common::WriteUsage(out, common::ProgramName(), kUsage);
  out.Write(common::OptionsUsage(kOptions));
}

}  // namespace

int RunCommandLine(common::Arguments args, common::Output& out, const Tuning& tuning) {
  common::Options options;
  if (std::optional<int> status =
          common::TakeOptionsOrEnd(args, kOptions, options, out, WriteUsageText)) {
    return *status;
  }
  if (args.size() < 3) {
    WriteUsageText(out);
    return common::kUsageStatus;
  }
  const int32_t k = common::LenientInt(args[0]);
  const int32_t n = common::LenientInt(args[1]);
  const int32_t v = common::LenientInt(args[2]);
  const common::Refusal refusal = Generate(
      k, n, v, out, tuning, nullptr, options.letters ? Spelling::kLetters : Spelling::kByteCodes);
  if (!refusal) return 0;
  common::Complain(refusal.reason());
  return common::kUsageStatus;
}

}  // namespace ringseq
