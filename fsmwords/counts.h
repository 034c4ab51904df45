// Exact counts of the accepted paths, and the words of chosen ranks, without enumerating the
// others.
#pragma once

#include <gmp.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "common/big.h"
#include "common/output.h"
#include "fsmwords/crew.h"
#include "fsmwords/finish.h"

namespace fsmwords {

// The speed mechanisms of the counts, all on in the program; only the benchmark's build of the
// program turns them off, one at a time (bench/fsmwords/counts_bench).
struct CountMechanisms {
  bool prefetch = true;        // the counts that a sum will read fetched ahead of it
  bool huge_pages = true;      // rows asked to live in huge pages, whose few entries in the address
                               // cache cover the random reads of a whole row
  bool meet_in_middle = true;  // a count alone from both ends, half the length each, so that
                               // its rows are half as wide
  bool threads = true;         // a count alone sums the states of a row on all the processors,
                               // whose caches wait on the random reads together
};
extern CountMechanisms count_mechanisms;

// For the pairs (state, left) that can lie on an accepted path from the start, the number of
// paths of exactly `left` transitions from the state to an end state: row 0 holds the end states,
// row r the sums over each state's transitions of row r - 1. Only the live states take part: those
// that the start can reach and that can still reach an end state. The start's sum over row
// length - 1 is the number of lines that the plain walk prints; walking the table down from the
// start, a state's transitions in line order, finds the path of any rank (its index in the plain
// walk's order).
//
// A row's counts are arrays of GMP limbs, least significant first, all as wide as the row's
// largest count. Row r costs the transitions of the live states times its width, and its width
// grows with r by the logarithm of the growth of the counts, so rows from one end cost about
// length^2 x transitions x (bits a level adds) / 128 limb additions. A count alone goes half the
// length back from the end states and half forward from the start (the forward rows count the
// paths from the start to each state, over the transitions turned round), and adds the products
// of the two halves' counts: half those additions, one product per state, and three rows of half
// the width in memory. Its rows' states are summed on all the processors; the sums are bound by
// the random reads of the row below (bench/fsmwords/counts_bench, the mechanisms' table).
// A sample needs the rows again in decreasing order: they are all kept while they fit
// held_budget bytes; beyond it only every K-th row (K about the square root of the length) is
// kept, and the rows between two of them are computed again when the descent reaches them, which
// costs one count more and holds 2 K rows at most.
class WordCounts {
 public:
  static constexpr uint64_t kHeldBudget = uint64_t{64} << 20;

  // For paths of length >= 1 transitions from start to one of ends.
  WordCounts(int32_t start, int32_t length, const std::vector<int32_t>& ends,
             uint64_t held_budget = kHeldBudget);

  // The number of accepted paths: what the plain walk prints. Computed on the first call, for
  // a count alone (two rows at a time; rows that repeat end the count at once, as then all
  // further rows repeat with them) or for a sample (the rows it will need again held).
  mpz_class Total();
  mpz_class Fill(bool for_sample);

  // Prints the words of the paths whose ranks the sample hands out, in increasing order, as the
  // plain walk prints them. All ranks are taken down the table together, a level at a time, so
  // the rows are needed once each, from the start's level down; each rank holds its path, one
  // transition per level, until the words are printed.
  void PrintRanked(common::RankSample& ranks, common::Output& out);

  size_t LiveStates() const { return global_.size(); }
  bool HoldsAll() const { return holds_all_; }  // false once the rows outgrew held_budget
  int32_t Period() const { return period_; }    // of the rows that repeated, or 0

  // Whether the live states are numbered consistently, and every row held is as wide as its
  // largest count, and each count is the sum of its state's transitions' counts one row below
  // (where that row is held too).
  bool OK() const;

 private:
  // A row's counts. Large rows lie in pages mapped for them alone, so that a row let go returns
  // its memory at once and rows of ever other sizes leave no holes behind.
  class Row {
   public:
    Row() = default;
    ~Row() { Release(); }
    Row(const Row&) = delete;
    Row& operator=(const Row&) = delete;

    void Map(size_t limbs, size_t width);    // zero counts of the given width; room kept
    void Shape(size_t limbs, size_t width);  // counts to be written whole; room kept
    // Every count one limb wider, the new top limb of count i being tops[i].
    void Widen(const std::vector<mp_limb_t>& tops);
    // Counts that fit the width, moved together; with trim, room beyond them returned.
    void Narrow(size_t width, bool trim);
    void Release();
    void Swap(Row& other);
    void CopyFrom(const Row& other);
    bool SameAs(const Row& other) const;
    bool held() const { return limbs_ != nullptr; }
    size_t width() const { return width_; }
    size_t bytes() const { return bytes_; }
    size_t size() const { return size_; }  // limbs
    mp_limb_t* Count(uint32_t local) { return limbs_ + local * width_; }
    const mp_limb_t* Count(uint32_t local) const { return limbs_ + local * width_; }

   private:
    mp_limb_t* limbs_ = nullptr;
    size_t size_ = 0;   // limbs in use
    size_t bytes_ = 0;  // allocated
    size_t width_ = 0;
    bool mapped_ = false;  // pages of its own, else from the heap
  };

  void FindLiveStates();
  size_t RowStates() const { return global_.size() + (sink_ ? 1 : 0); }
  void FillRowZero(Row& row);
  void FillRow(const Row& below, Row& row, bool trim);
  // Row `row` as the sums over each live state's transitions in [first[i], first[i + 1]) of the
  // counts in `below` of their states in `state`.
  void Sum(const Row& below, Row& row, const std::vector<uint32_t>& first,
           const std::vector<uint32_t>& state, bool trim);
  // The sums of the live states [begin, end), their top limbs beyond the row's width in tops_;
  // the limbs that the largest needs.
  size_t SumStates(uint32_t begin, uint32_t end, const Row& below, Row& row,
                   const std::vector<uint32_t>& first, const std::vector<uint32_t>& state);
  void StartCrew();
  void CountOnly();
  // Row `top` into `below`; or, once the rows repeat, the row that stands for row length - 1,
  // and true.
  bool CountBackwardTo(int64_t top, Row& below);
  void FindIncoming();
  // The forward rows of `levels` transitions from the start, met with the backward row of the
  // other levels.
  void CountForwardAndMeet(int64_t levels, const Row& backward);
  void TotalOfProducts(const Row& forward, const Row& backward);
  void FillForSample();
  void Hold(int32_t r);  // computes row r from row r - 1, which is held
  void Release(int32_t r);
  bool IsCheckpoint(int32_t r) const { return r % checkpoint_every_ == 0; }
  // Whether the first pass keeps row r for the descent of a sample.
  bool Keeps(int32_t r) const { return holds_all_ || IsCheckpoint(r); }
  const Row& RowFor(int32_t left);  // for the descent, left decreasing
  void TotalFrom(const Row& top);
  // The count of the paths of `left` more transitions from a state given by its number in the
  // automaton, as a read-only view of the table (or of zero or one).
  mpz_srcptr CountOf(int32_t state, int32_t left, const Row* row, mpz_t view);
  // The level whose row stands for row `left`: itself, or once the rows repeat, its place in
  // the period.
  int32_t Standing(int32_t left) const;

  const int32_t start_;
  const int32_t length_;
  const uint64_t held_budget_;
  EndStates ends_;
  std::vector<int32_t> local_;    // local_[s]: the live number of table state s, or -1
  std::vector<int32_t> global_;   // the live states in the order the search from start met them
  std::vector<uint32_t> first_;   // the transitions among live states, per live state; one more
  std::vector<uint32_t> target_;  // entry, whose start ends the last; target_ holds live numbers
  std::vector<uint32_t> into_first_;  // the same transitions by the live state they lead to, and
  std::vector<uint32_t> source_;      // the live states they leave, for the forward rows
  bool sink_ = false;  // a transition leads to an end state outside the table: the live number
                       // global_.size() stands for all of them, 1 in row 0 and 0 beyond
  std::vector<mp_limb_t> tops_;  // of the counts that outgrew the row being summed
  std::unique_ptr<Crew> crew_;   // for a count alone of many transitions
  std::map<int32_t, Row> rows_;  // the rows held for a sample, by transitions left
  bool filled_ = false;
  bool zero_ = false;  // a row below length_ was all zero, so every row above it is too
  bool holds_all_ = true;
  uint64_t held_bytes_ = 0;
  int32_t checkpoint_every_ = 1;
  int32_t period_ = 0;
  int32_t periodic_from_ = 0;  // the rows from this level on repeat with period_
  mpz_class total_;
  mp_limb_t one_ = 1;
};

// Prints the number of lines that the plain walk from start prints for nstep and endstate, in
// decimal, and a line end.
void PrintCount(int32_t start, common::Output& out);

// Prints m of the lines that the plain walk prints, every subset of m equally likely, in the
// plain walk's order; all of them, by the plain walk, when m is at least their number. The lines
// are a function of the automaton, the arguments, m and seed alone.
void PrintSample(int32_t start, uint64_t m, uint64_t seed, common::Output& out);

}  // namespace fsmwords
