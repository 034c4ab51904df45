// De Bruijn sequences: one line of k^n symbols in which every word of n symbols occurs once when
// the line is read cyclically, spliced together from closed walks of the de Bruijn graph.
#pragma once

#include <cstdint>
#include <string>

#include "common/output.h"

namespace ringseq {

// The longest sequence printed: k^n must fit a signed 32-bit count.
constexpr int64_t kLongest = INT32_MAX;

// The number of symbols on the line for these k and n: k^n, 0 for k = 0, or -1 when k or n is
// negative or k^n exceeds kLongest. Cheap, so a caller can bound the work before asking for it.
int64_t SequenceLength(int32_t k, int32_t n);

// Why these arguments are refused (a one-line text without line end), or an empty text when
// their sequence can be printed: k = 0 with any n and v; k = 1 or n = 1 with v = 0; k >= 2,
// n >= 2 and 0 <= v < k^(n-1); always with k^n at most kLongest.
std::string Refusal(int32_t k, int32_t n, int32_t v);

// Writes the sequence that ends with the n-1 base-k digits of v, then a line end, and returns
// 0. Refused arguments, and tables that cannot be allocated, write nothing and return -1 with
// the reason in refusal.
struct Mechanisms {
  bool packed_counts = true;
  bool slots = true;
  bool fixed_k = true;
  bool prefetch = true;
  bool reciprocal = true;
  bool huge_pages = true;
};
int Generate(int32_t k, int32_t n, int32_t v, common::Output& out, std::string& refusal,
             const Mechanisms& mechanisms = {});

// What the latest Generate did, for checking that its work stays proportional to k^n.
struct Effort {
  int64_t passes = 0;  // walks taken
  int64_t edges = 0;   // edges taken by all walks: k^n
  int64_t looked = 0;  // walk entries looked at in search of a splice vertex: at most k^n
  int64_t moved = 0;   // symbols moved to the back part: at most k^n
};
Effort LastEffort();

}  // namespace ringseq
