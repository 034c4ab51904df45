#include "tests/ringseq/reference.h"

#include <vector>

namespace ringseq_reference {

namespace {

int32_t k;                 // number of symbols
int32_t n;                 // order
int32_t nv;                // number of vertices, k^(n-1)
int32_t ls;                // length of the sequence and number of edges, nv*k
std::vector<int32_t> vec;  // for each vertex, the number of its out-edges taken
std::vector<int32_t> cvl;  // the closed walk of the latest pass: cvl[i] is the vertex after i edges

// x with its first digit dropped and a 0 appended.
int32_t Shifted(int32_t x) {
  return static_cast<int32_t>(int64_t{x} * k % nv);
}

// The symbol of the edge from x to y.
int32_t Symbol(int32_t x, int32_t y) {
  return y - Shifted(x);
}

// Takes the closed walk from start, each vertex's next edge in turn, until the first return to
// start; returns its number of edges.
int32_t cycle(int32_t start) {
  cvl[0] = start;
  int32_t current = start;
  int32_t i = 0;
  do {
    const int32_t next = Shifted(current) + vec[current];
    ++vec[current];
    cvl[++i] = next;
    current = next;
  } while (current != start);
  return i;
}

}  // namespace

std::string Sequence(int32_t symbols, int32_t order, int32_t v) {
  k = symbols;
  n = order;
  nv = 1;
  for (int32_t i = 1; i < n; ++i) nv *= k;
  ls = nv * k;
  vec.assign(nv, 0);
  cvl.assign(ls + 1, 0);  // a walk may take every edge but one; one more entry costs nothing
  std::vector<int32_t> buffer(ls, 0);
  int32_t start = v;
  int32_t front = 0;
  int32_t back = ls;
  int32_t total = 0;
  while (total < ls) {
    const int32_t L = cycle(start);
    total += L;
    int32_t front_count = L;
    for (int32_t j = 1; j < L; ++j) {
      if (vec[cvl[j]] < k) {
        front_count = j;
        start = cvl[j];
        break;
      }
    }
    const int32_t back_count = L - front_count;
    for (int32_t i = 0; i < front_count; ++i) buffer[front + i] = Symbol(cvl[i], cvl[i + 1]);
    front += front_count;
    back -= back_count;
    for (int32_t i = 0; i < back_count; ++i) {
      buffer[back + i] = Symbol(cvl[front_count + i], cvl[front_count + i + 1]);
    }
  }
  std::string line;
  for (int32_t symbol : buffer) line += static_cast<char>(48 + symbol);
  return line;
}

}  // namespace ringseq_reference
