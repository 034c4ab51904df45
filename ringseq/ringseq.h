// De Bruijn sequences: one line of k^n symbols in which every word of n symbols occurs once when
// the line is read cyclically, spliced together from closed walks of the de Bruijn graph.
#pragma once

#include <cstdint>

#include "common/output.h"
#include "common/program.h"
#include "common/refusal.h"

namespace ringseq {

// The longest sequence printed: k^n must fit a signed 32-bit count.
constexpr int64_t kLongest = INT32_MAX;

// The number of symbols on the line for these k and n: k^n, 0 for k = 0, or -1 when k or n is
// negative or k^n exceeds kLongest. Cheap, so a caller can bound the work before asking for it.
int64_t SequenceLength(int32_t k, int32_t n);

// How a symbol is written on the line.
enum class Spelling {
  kByteCodes,  // the byte 48 + symbol: 0-9, then the characters after 9 (: ; < ...)
  kLetters,    // 0-9, a-z, A-Z: the characters whose symbol values symtune reads as 0 to 61
};

// The most symbols that kLetters spells: symtune's note table picks no more.
constexpr int32_t kMostLetters = 62;

// Why these arguments are refused, or nothing when their sequence can be printed: k = 0 with any
// n and v; k = 1 or n = 1 with v = 0; k >= 2, n >= 2 and 0 <= v < k^(n-1); always with k^n at
// most kLongest, and with kLetters k at most kMostLetters.
common::Refusal CheckArguments(int32_t k, int32_t n, int32_t v,
                               Spelling spelling = Spelling::kByteCodes);

// The speed mechanisms, all on in the program; bench/ringseq turns each off in turn (through its
// ringseq_tuned) and prints what it buys.
struct Tuning {
  bool packed_counts = true;  // counts for k up to 16 in SlotCounts, else a byte per vertex
  bool fixed_k = true;     // Digits<2> and Digits<4>: k = 2 and 4 known when the program is built
  bool prefetch = true;    // a Lookahead asks for the counts before the walk needs them
  bool huge_pages = true;  // the tables in huge pages
  // Not a mechanism: every part's invariant checked after every pass, for the tests and the fuzz
  // target; a broken one is refused as "invariant broken: <part>".
  bool checked = false;
};

// What one Generate did, for checking that its work stays proportional to k^n.
struct Effort {
  int64_t passes = 0;  // walks taken
  int64_t edges = 0;   // edges taken by all walks: k^n
  int64_t looked = 0;  // walk entries looked at in search of a splice vertex: at most k^n
  int64_t moved = 0;   // symbols moved to the back part: at most k^n
};

// Writes the sequence that ends with the n-1 base-k digits of v, then a line end, and fills in
// effort when one is given. Refused arguments write nothing. Tables that cannot be allocated
// throw std::bad_alloc.
common::Refusal Generate(int32_t k, int32_t n, int32_t v, common::Output& out,
                         const Tuning& tuning = {}, Effort* effort = nullptr,
                         Spelling spelling = Spelling::kByteCodes);

// The whole program on its arguments (those after its name): the usage text, the refused
// options and arguments, or the sequence; returns the exit status.
int RunCommandLine(common::Arguments args, common::Output& out, const Tuning& tuning = {});

}  // namespace ringseq
