// fkm_debruijn k n: a de Bruijn sequence for k symbols of order n, made by concatenating, in
// lexicographic order, the Lyndon words whose length divides n (the necklace-prefix method).
// The yardstick the ringseq benchmark times against: amortized constant work per symbol, with
// nothing but the word under construction in memory.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The line, written in large blocks.
class Sink {
 public:
  void Put(char c) {
    if (used_ == sizeof block_) Drain();
    block_[used_++] = c;
  }
  void Drain() {
    const char* next = block_;
    while (used_ > 0) {
      ssize_t written = ::write(1, next, used_);
      if (written <= 0) std::exit(1);
      next += written;
      used_ -= static_cast<size_t>(written);
    }
  }

 private:
  char block_[1 << 20];
  size_t used_ = 0;
};

Sink sink;

// Walks the prenecklaces a[1..n] in lexicographic order; each whose period p divides n adds its
// first p symbols.
void Generate(int k, int n) {
  std::vector<int> a(static_cast<size_t>(n) + 1, 0);
  int p = 1;
  for (;;) {
    if (n % p == 0) {
      for (int j = 1; j <= p; ++j) sink.Put(static_cast<char>('0' + a[j]));
    }
    int i = n;
    while (i > 0 && a[i] == k - 1) --i;
    if (i == 0) break;
    ++a[i];
    for (int j = i + 1; j <= n; ++j) a[j] = a[j - i];
    p = i;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s k n\n", argv[0]);
    return 2;
  }
  const int k = std::atoi(argv[1]);
  const int n = std::atoi(argv[2]);
  if (k < 1 || n < 1) return 2;
  Generate(k, n);
  sink.Put('\n');
  sink.Drain();
  return 0;
}
