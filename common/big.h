// Exact big integers for counts beyond enumeration, and uniform samples of ranks below them.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <vector>

#include "common/draws.h"
#include "common/options.h"
#include "common/output.h"

namespace common {

// Conversions that hold on any machine, whatever the width of its long.
mpz_class FromUnsigned(uint64_t value);
bool FitsUnsigned(const mpz_class& value);    // 0 to 2^64 - 1
uint64_t ToUnsigned(const mpz_class& value);  // the value, which FitsUnsigned

// Writes a number in decimal, with a minus sign when negative.
void WriteBig(Output& out, const mpz_class& number);

// A uniform integer in [0, bound), bound >= 1: as many of the draws' 64-bit words as bound - 1
// has bits, least significant first, the top word cut to its bits; drawn again while not below
// bound (fewer than two tries on average).
mpz_class BigBelow(Draws& draws, const mpz_class& bound);

// The same draw into limbs: highest is bound - 1 as `width` limbs (its top limb nonzero, or
// width 1), and value receives `width` limbs.
void BigBelow(Draws& draws, const mp_limb_t* highest, size_t width, mp_limb_t* value);

// The ranks of a uniformly random subset of m of the ranks 0 to count - 1 (all of them when m is
// at least count), handed out in increasing order: every subset of that size is equally likely,
// and the ranks are a function of count, m and the draws alone.
// When the subset is at least half of all ranks, they are decided one after another, each taken
// with probability (ranks still wanted) / (ranks not yet considered), holding nothing. Else m
// ranks are drawn with BigBelow, the duplicates dropped and as many drawn again as are missing,
// until m distinct ones are held: m x Width() limbs in one buffer, sorted in place (and, while
// duplicates are replaced, a buffer for the ranks drawn again).
class RankSample {
 public:
  RankSample(const mpz_class& count, uint64_t m, Draws& draws);

  // The next rank of the subset, in increasing order; false once every rank was handed out.
  bool Next(mpz_class& rank);

  // The same sequence, without a number made for each rank: the next rank as Width() limbs,
  // least significant first, valid until the next call; nullptr once every rank was handed out.
  // Next and NextLimbs may be mixed; each hands out the next rank of the one sequence.
  const mp_limb_t* NextLimbs();

  // The limbs of a rank as NextLimbs hands it out: those of count - 1, at least one.
  size_t Width() const { return width_; }

  // Whether the ranks still to hand out are in strictly increasing order, below count.
  bool OK() const;

 private:
  void DrawDistinct(uint64_t m);
  const mp_limb_t* Held(size_t i) const { return ranks_.data() + i * width_; }

  mpz_class count_;
  Draws& draws_;
  size_t width_ = 1;
  bool streaming_ = false;        // deciding rank after rank, rather than holding the ranks
  uint64_t considered_ = 0;       // streaming: ranks considered so far
  uint64_t wanted_ = 0;           // streaming: ranks still to take
  mp_limb_t streamed_ = 0;        // streaming: the rank handed out last
  std::vector<mp_limb_t> ranks_;  // held: the subset, increasing, width_ limbs each
  size_t held_ = 0;               // held: how many
  size_t next_ = 0;               // held: the next of them to hand out
};

// The lines of a run that a slice asks for: the rank (0 for the first line) of the first, and
// how many.
struct Slice {
  mpz_class first;
  mpz_class lines;
};

// The slice of a run of `total` lines that the options ask for. With --part=I/K: slice I of K
// contiguous slices, whose sizes differ by at most one, the larger first; with q = total / K and
// r = total mod K, slice I has q + 1 lines when I <= r, else q, and begins at rank
// (I - 1) q + min(I - 1, r), so that slices 1 to K in order are the whole run. With --from=R:
// the lines from rank min(R, total) to the end. Else the whole run.
Slice SliceOf(const mpz_class& total, const Options& options);

// The lines of a slice that a program that prints one line at a time counts down from: more
// than 2^64 - 1 are never all printed, so the most is that.
uint64_t LinesToPrint(const Slice& slice);

// Prints m of the total lines of a run, every subset of m equally likely and the same for the
// same seed: the whole run (print_all) when m is at least total, else print_ranked(ranks) with
// the ranks of the subset, in increasing order.
template <class PrintAll, class PrintRanked>
void PrintSampleOf(const mpz_class& total, uint64_t m, uint64_t seed, PrintAll print_all,
                   PrintRanked print_ranked) {
  if (FromUnsigned(m) >= total) {
    print_all();
    return;
  }
  Draws draws(seed);
  RankSample ranks(total, m, draws);
  print_ranked(ranks);
}

}  // namespace common
