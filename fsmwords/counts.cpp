#include "fsmwords/counts.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>
#include <utility>

#include "fsmwords/page_array.h"
#include "fsmwords/words.h"

namespace fsmwords {

CountMechanisms count_mechanisms;

namespace {

static_assert(GMP_NAIL_BITS == 0, "counts use whole limbs");

// How many transitions ahead the counts a sum will read are fetched: the rows are far larger
// than the caches, and their counts are read in the random order of the targets
// (bench/fsmwords/counts_bench, without count_prefetch).
constexpr uint32_t kAhead = 16;

// Fewer transitions than this per thread are summed faster than the threads meet.
constexpr size_t kEdgesPerPart = 8192;

constexpr unsigned kPiecesPerPart = 8;

// The first live state of part `part` of `parts` with about as many transitions each.
uint32_t Boundary(const std::vector<uint32_t>& first, uint32_t live, unsigned part,
                  unsigned parts) {
  if (part == parts) return live;
  const uint64_t edge = uint64_t{first[live]} * part / parts;
  return static_cast<uint32_t>(std::lower_bound(first.begin(), first.begin() + live, edge) -
                               first.begin());
}

// The limbs that a count needs: none for zero.
size_t Significant(const mp_limb_t* count, size_t width) {
  while (width > 0 && count[width - 1] == 0) --width;
  return width;
}

// Rows from this size on lie in pages of their own.
constexpr size_t kMappedRow = size_t{1} << 20;

size_t RoomBytes(size_t limbs) {
  constexpr size_t kPage = 4096;
  const size_t bytes = GrownBytes(0, limbs, sizeof(mp_limb_t));
  return bytes < kMappedRow ? limbs * sizeof(mp_limb_t) : (bytes + kPage - 1) / kPage * kPage;
}

}  // namespace

void WordCounts::Row::Map(size_t limbs, size_t width) {
  const bool reused = std::max<size_t>(limbs, 1) * sizeof(mp_limb_t) <= bytes_;
  Shape(limbs, width);
  if (reused) std::memset(limbs_, 0, size_ * sizeof(mp_limb_t));
}

void WordCounts::Row::Shape(size_t limbs, size_t width) {
  if (limbs == 0) limbs = 1;
  if (limbs * sizeof(mp_limb_t) > bytes_) {
    Release();
    const size_t bytes = RoomBytes(limbs);
    if (bytes < kMappedRow) {
      limbs_ = static_cast<mp_limb_t*>(std::calloc(limbs, sizeof(mp_limb_t)));
      if (limbs_ == nullptr) throw std::bad_alloc();
    } else {
      limbs_ = static_cast<mp_limb_t*>(MapPages(nullptr, 0, bytes));
      if (count_mechanisms.huge_pages) ::madvise(limbs_, bytes, MADV_HUGEPAGE);
      mapped_ = true;
    }
    bytes_ = bytes;
  }
  size_ = limbs;
  width_ = width;
}

void WordCounts::Row::Widen(const std::vector<mp_limb_t>& tops) {
  const size_t states = size_ / width_;
  const size_t width = width_ + 1;
  if (states * width * sizeof(mp_limb_t) > bytes_) {
    Row wider;
    wider.Shape(states * width, width);
    for (size_t i = 0; i < states; ++i) {
      std::memcpy(wider.limbs_ + i * width, limbs_ + i * width_, width_ * sizeof(mp_limb_t));
      wider.limbs_[i * width + width_] = tops[i];
    }
    Swap(wider);
    return;
  }
  // From the last count down, each moves up past the ones not moved yet.
  for (size_t i = states; i-- > 0;) {
    std::memmove(limbs_ + i * width, limbs_ + i * width_, width_ * sizeof(mp_limb_t));
    limbs_[i * width + width_] = tops[i];
  }
  size_ = states * width;
  width_ = width;
}

void WordCounts::Row::Narrow(size_t width, bool trim) {
  if (width >= width_) return;
  const size_t states = size_ / width_;
  for (size_t i = 1; i < states; ++i) {
    std::memmove(limbs_ + i * width, limbs_ + i * width_, width * sizeof(mp_limb_t));
  }
  size_ = std::max<size_t>(1, states * width);
  width_ = width;
  if (!trim || !mapped_) return;
  const size_t bytes = RoomBytes(size_);
  if (bytes >= kMappedRow && bytes < bytes_) {
    limbs_ = static_cast<mp_limb_t*>(MapPages(limbs_, bytes_, bytes));
    bytes_ = bytes;
  }
}

void WordCounts::Row::Release() {
  if (mapped_) {
    UnmapPages(limbs_, bytes_);
  } else {
    std::free(limbs_);
  }
  limbs_ = nullptr;
  size_ = bytes_ = width_ = 0;
  mapped_ = false;
}

void WordCounts::Row::Swap(Row& other) {
  std::swap(limbs_, other.limbs_);
  std::swap(size_, other.size_);
  std::swap(bytes_, other.bytes_);
  std::swap(width_, other.width_);
  std::swap(mapped_, other.mapped_);
}

void WordCounts::Row::CopyFrom(const Row& other) {
  Map(other.size_, other.width_);
  std::memcpy(limbs_, other.limbs_, size_ * sizeof(mp_limb_t));
}

bool WordCounts::Row::SameAs(const Row& other) const {
  return width_ == other.width_ && size_ == other.size_ &&
         std::memcmp(limbs_, other.limbs_, size_ * sizeof(mp_limb_t)) == 0;
}

WordCounts::WordCounts(int32_t start, int32_t length, const std::vector<int32_t>& ends,
                       uint64_t held_budget)
    : start_(start), length_(length), held_budget_(held_budget), ends_(ends) {
  checkpoint_every_ =
      std::max<int32_t>(1, static_cast<int32_t>(std::ceil(std::sqrt(static_cast<double>(length)))));
  FindLiveStates();
}

// The states that the start reaches, found in a search forward over the transitions; then,
// over the transitions among them turned round, those from which an end state can be reached.
void WordCounts::FindLiveStates() {
  if (!InTable(start_)) return;
  const size_t states = aut.states();
  std::vector<int32_t> reached;
  std::vector<uint8_t> seen(states, 0);
  seen[static_cast<size_t>(start_)] = 1;
  reached.push_back(start_);
  size_t edges = 0;
  for (size_t i = 0; i < reached.size(); ++i) {
    const int32_t state = reached[i];
    for (uint32_t t = aut.Begin(state); t < aut.End(state); ++t) {
      const int32_t target = aut.target(t);
      if (!InTable(target)) continue;
      ++edges;
      if (seen[static_cast<size_t>(target)] == 0) {
        seen[static_cast<size_t>(target)] = 1;
        reached.push_back(target);
      }
    }
  }
  // The transitions into each reached state, by position in reached.
  std::vector<int32_t> position(states, -1);
  for (size_t i = 0; i < reached.size(); ++i)
    position[static_cast<size_t>(reached[i])] = static_cast<int32_t>(i);
  std::vector<uint32_t> into_first(reached.size() + 1, 0);
  for (int32_t state : reached) {
    for (uint32_t t = aut.Begin(state); t < aut.End(state); ++t) {
      if (InTable(aut.target(t)))
        ++into_first[static_cast<size_t>(position[static_cast<size_t>(aut.target(t))]) + 1];
    }
  }
  for (size_t i = 0; i < reached.size(); ++i) into_first[i + 1] += into_first[i];
  std::vector<uint32_t> into(edges);
  {
    std::vector<uint32_t> fill(into_first.begin(), into_first.end() - 1);
    for (size_t i = 0; i < reached.size(); ++i) {
      const int32_t state = reached[i];
      for (uint32_t t = aut.Begin(state); t < aut.End(state); ++t) {
        const int32_t target = aut.target(t);
        if (InTable(target))
          into[fill[static_cast<size_t>(position[static_cast<size_t>(target)])]++] =
              static_cast<uint32_t>(i);
      }
    }
  }
  // Backward from the states that end a path, or lead to an end state outside the table.
  std::vector<uint8_t> finishes(reached.size(), 0);
  std::vector<uint32_t> queue;
  for (size_t i = 0; i < reached.size(); ++i) {
    const int32_t state = reached[i];
    bool ends = ends_.Contains(state);
    for (uint32_t t = aut.Begin(state); t < aut.End(state) && !ends; ++t) {
      const int32_t target = aut.target(t);
      ends = !InTable(target) && ends_.Contains(target);
    }
    if (ends) {
      finishes[i] = 1;
      queue.push_back(static_cast<uint32_t>(i));
    }
  }
  for (size_t k = 0; k < queue.size(); ++k) {
    const uint32_t i = queue[k];
    for (uint32_t e = into_first[i]; e < into_first[i + 1]; ++e) {
      if (finishes[into[e]] == 0) {
        finishes[into[e]] = 1;
        queue.push_back(into[e]);
      }
    }
  }
  into = {};
  into_first = {};
  position = {};
  // The live states, numbered in the order the forward search met them, and their transitions.
  local_.assign(states, -1);
  for (size_t i = 0; i < reached.size(); ++i) {
    if (finishes[i] == 0) continue;
    local_[static_cast<size_t>(reached[i])] = static_cast<int32_t>(global_.size());
    global_.push_back(reached[i]);
  }
  const uint32_t sink = static_cast<uint32_t>(global_.size());
  first_.reserve(global_.size() + 1);
  for (int32_t state : global_) {
    first_.push_back(static_cast<uint32_t>(target_.size()));
    for (uint32_t t = aut.Begin(state); t < aut.End(state); ++t) {
      const int32_t target = aut.target(t);
      if (InTable(target)) {
        if (local_[static_cast<size_t>(target)] >= 0) {
          target_.push_back(static_cast<uint32_t>(local_[static_cast<size_t>(target)]));
        }
      } else if (ends_.Contains(target)) {
        sink_ = true;
        target_.push_back(sink);
      }
    }
  }
  first_.push_back(static_cast<uint32_t>(target_.size()));
}

void WordCounts::FillRowZero(Row& row) {
  row.Map(RowStates(), 1);
  for (size_t i = 0; i < global_.size(); ++i) {
    *row.Count(static_cast<uint32_t>(i)) = ends_.Contains(global_[i]) ? 1 : 0;
  }
  if (sink_) *row.Count(static_cast<uint32_t>(global_.size())) = 1;
}

void WordCounts::FillRow(const Row& below, Row& row, bool trim) {
  Sum(below, row, first_, target_, trim);
}

// A sample's rows are made as wide as any of their sums can be and narrowed after; a count's
// keep the width of the row below and widen only when a sum outgrows it, as few rows do, so that
// most rows are written once.
void WordCounts::Sum(const Row& below, Row& row, const std::vector<uint32_t>& first,
                     const std::vector<uint32_t>& state, bool trim) {
  const size_t width = below.width() + (trim ? 1 : 0);
  row.Shape(RowStates() * width, width);
  if (!trim) tops_.assign(RowStates(), 0);
  const uint32_t live = static_cast<uint32_t>(global_.size());
  size_t used = 0;
  if (crew_ == nullptr) {
    used = SumStates(0, live, below, row, first, state);
  } else {
    // Pieces many more than the threads, taken in turn, so that a thread that starts late or
    // runs slow takes fewer of them.
    const unsigned pieces = crew_->parts() * kPiecesPerPart;
    std::atomic<unsigned> next{0};
    std::vector<size_t> used_by(crew_->parts(), 0);
    crew_->Run([&](unsigned part) {
      for (unsigned piece = next++; piece < pieces; piece = next++) {
        used_by[part] = std::max(used_by[part], SumStates(Boundary(first, live, piece, pieces),
                                                          Boundary(first, live, piece + 1, pieces),
                                                          below, row, first, state));
      }
    });
    used = *std::max_element(used_by.begin(), used_by.end());
  }
  if (sink_) std::fill(row.Count(live), row.Count(live) + width, 0);
  if (used > row.width()) row.Widen(tops_);
  // Every row as wide as its largest count, so that the widths follow the counts' growth.
  row.Narrow(used, trim);
  if (used == 0) zero_ = true;
}

size_t WordCounts::SumStates(uint32_t begin, uint32_t end, const Row& below, Row& row,
                             const std::vector<uint32_t>& first,
                             const std::vector<uint32_t>& state) {
  const size_t width_below = below.width();
  const bool tops_beyond = row.width() == width_below;
  const uint32_t edges = first.back();
  const size_t lines = (width_below * sizeof(mp_limb_t) + 63) / 64;
  size_t used = 0;
  for (uint32_t i = begin; i < end; ++i) {
    mp_limb_t* count = row.Count(i);
    std::fill(count, count + row.width(), 0);
    mp_limb_t top = 0;
    for (uint32_t e = first[i]; e < first[i + 1]; ++e) {
      if (count_mechanisms.prefetch && e + kAhead < edges) {
        const char* ahead = reinterpret_cast<const char*>(below.Count(state[e + kAhead]));
        for (size_t line = 0; line < lines; ++line) __builtin_prefetch(ahead + 64 * line);
      }
      top += mpn_add_n(count, count, below.Count(state[e]), static_cast<mp_size_t>(width_below));
    }
    if (tops_beyond) {
      tops_[i] = top;
    } else {
      count[width_below] = top;
    }
    used = std::max(used, top != 0 ? width_below + 1 : Significant(count, width_below));
  }
  return used;
}

void WordCounts::StartCrew() {
  if (!count_mechanisms.threads) return;
  const unsigned parts =
      std::min<uint64_t>(std::thread::hardware_concurrency(), target_.size() / kEdgesPerPart);
  if (parts >= 2) crew_ = std::make_unique<Crew>(parts);
}

void WordCounts::Hold(int32_t r) {
  Row& row = rows_[r];
  FillRow(rows_.at(r - 1), row, true);
  held_bytes_ += row.bytes();
}

void WordCounts::Release(int32_t r) {
  const auto found = rows_.find(r);
  if (found == rows_.end()) return;
  held_bytes_ -= found->second.bytes();
  rows_.erase(found);
}

mpz_class WordCounts::Total() {
  return Fill(false);
}

mpz_class WordCounts::Fill(bool for_sample) {
  if (filled_) return total_;
  filled_ = true;
  if (global_.empty() || local_[static_cast<size_t>(start_)] < 0) return total_;
  if (for_sample) {
    FillForSample();
  } else {
    CountOnly();
  }
  return total_;
}

// Row after row in two rows. Each row follows from the one before alone, so once a row equals
// an earlier one the rows repeat with that period: the row below the start's is then one of
// the rows of the period. An earlier row is kept at each power of two (Brent's search for a
// cycle), so a period is found within twice its start and length.
bool WordCounts::CountBackwardTo(int64_t top, Row& below) {
  Row row;
  Row kept;
  FillRowZero(below);
  kept.CopyFrom(below);
  int64_t kept_at = 0;
  int64_t power = 1;
  for (int64_t r = 1; r <= top && !zero_; ++r) {
    FillRow(below, row, false);
    below.Swap(row);
    if (below.SameAs(kept)) {
      period_ = static_cast<int32_t>(r - kept_at);
      for (int64_t more = (length_ - 1 - r) % period_; more > 0 && !zero_; --more) {
        FillRow(below, row, false);
        below.Swap(row);
      }
      return true;
    }
    if (r - kept_at == power) {
      kept.CopyFrom(below);
      kept_at = r;
      power *= 2;
    }
  }
  return false;
}

// The start's sum over the row below its own; or, from both ends, the counts of the paths of
// about half the length from the start to each state times those of the rest from it to an end.
void WordCounts::CountOnly() {
  const int64_t forward = count_mechanisms.meet_in_middle ? std::max(1, length_ / 2) : 1;
  StartCrew();
  Row below;
  const bool repeated = CountBackwardTo(length_ - forward, below);
  if (!zero_ && (repeated || forward == 1)) {
    TotalFrom(below);
  } else if (!zero_) {
    CountForwardAndMeet(forward, below);
  }
  crew_.reset();
}

// The transitions among the live states turned round, by the state they lead to.
void WordCounts::FindIncoming() {
  into_first_.assign(RowStates() + 1, 0);
  const uint32_t live = static_cast<uint32_t>(global_.size());
  for (uint32_t target : target_) {
    if (target < live) ++into_first_[target + 1];
  }
  for (size_t i = 0; i + 1 < into_first_.size(); ++i) into_first_[i + 1] += into_first_[i];
  source_.resize(into_first_.back());
  std::vector<uint32_t> fill(into_first_.begin(), into_first_.end() - 1);
  for (uint32_t i = 0; i < live; ++i) {
    for (uint32_t e = first_[i]; e < first_[i + 1]; ++e) {
      if (target_[e] < live) source_[fill[target_[e]]++] = i;
    }
  }
}

void WordCounts::CountForwardAndMeet(int64_t levels, const Row& backward) {
  FindIncoming();
  Row here;
  Row next;
  here.Map(RowStates(), 1);
  *here.Count(static_cast<uint32_t>(local_[static_cast<size_t>(start_)])) = 1;
  for (int64_t k = 0; k < levels && !zero_; ++k) {
    Sum(here, next, into_first_, source_, false);
    here.Swap(next);
  }
  source_ = {};
  into_first_ = {};
  if (!zero_) TotalOfProducts(here, backward);
}

// The sum over the live states of the paths that reach each times the paths that go on from it.
void WordCounts::TotalOfProducts(const Row& forward, const Row& backward) {
  std::vector<mp_limb_t> sum(forward.width() + backward.width() + 1, 0);
  std::vector<mp_limb_t> product(forward.width() + backward.width());
  for (uint32_t i = 0; i < global_.size(); ++i) {
    const mp_limb_t* a = forward.Count(i);
    const mp_limb_t* b = backward.Count(i);
    mp_size_t a_size = static_cast<mp_size_t>(Significant(a, forward.width()));
    mp_size_t b_size = static_cast<mp_size_t>(Significant(b, backward.width()));
    if (a_size == 0 || b_size == 0) continue;
    if (a_size < b_size) {
      std::swap(a, b);
      std::swap(a_size, b_size);
    }
    mpn_mul(product.data(), a, a_size, b, b_size);
    // The sum of all the products fits: there are fewer than 2^64 of them.
    mpn_add(sum.data(), sum.data(), static_cast<mp_size_t>(sum.size()), product.data(),
            a_size + b_size);
  }
  mpz_import(total_.get_mpz_t(), sum.size(), -1, sizeof(mp_limb_t), 0, 0, sum.data());
}

// The rows that the descent will need again are held: all of them while they fit the budget,
// and from then on every K-th. Rows that repeat end the pass as they end a count alone; the
// rows of the period then stand for all above them.
void WordCounts::FillForSample() {
  Row& zero = rows_[0];
  FillRowZero(zero);
  held_bytes_ += zero.bytes();
  Row kept;
  kept.CopyFrom(zero);
  int32_t kept_at = 0;
  int64_t power = 1;
  int32_t r = 1;
  for (; r < length_ && !zero_; ++r) {
    Hold(r);
    if (holds_all_ && held_bytes_ > held_budget_) {
      holds_all_ = false;
      for (int32_t k = 0; k < r - 1; ++k) {
        if (!Keeps(k)) Release(k);
      }
    }
    if (!Keeps(r - 1)) Release(r - 1);
    const Row& row = rows_.at(r);
    if (row.SameAs(kept)) {
      period_ = r - kept_at;
      periodic_from_ = kept_at;
      break;
    }
    if (r - kept_at == power) {
      kept.CopyFrom(row);
      kept_at = r;
      power *= 2;
    }
  }
  if (zero_) return;
  TotalFrom(RowFor(length_ - 1));
  if (period_ == 0 && !Keeps(length_ - 1)) Release(length_ - 1);
}

int32_t WordCounts::Standing(int32_t left) const {
  if (period_ == 0 || left < periodic_from_ + period_) return left;
  return periodic_from_ + (left - periodic_from_) % period_;
}

void WordCounts::TotalFrom(const Row& top) {
  const uint32_t start = static_cast<uint32_t>(local_[static_cast<size_t>(start_)]);
  std::vector<mp_limb_t> sum(top.width() + 1, 0);
  for (uint32_t e = first_[start]; e < first_[start + 1]; ++e) {
    sum[top.width()] += mpn_add_n(sum.data(), sum.data(), top.Count(target_[e]),
                                  static_cast<mp_size_t>(top.width()));
  }
  mpz_import(total_.get_mpz_t(), sum.size(), -1, sizeof(mp_limb_t), 0, 0, sum.data());
}

const WordCounts::Row& WordCounts::RowFor(int32_t left) {
  left = Standing(left);
  if (rows_.count(left) == 0) {
    const int32_t base = left - left % checkpoint_every_;
    for (int32_t r = base + 1; r <= left; ++r) {
      if (rows_.count(r) == 0) Hold(r);
    }
  }
  return rows_.at(left);
}

mpz_srcptr WordCounts::CountOf(int32_t state, int32_t left, const Row* row, mpz_t view) {
  if (left == 0) {
    return mpz_roinit_n(view, &one_, ends_.Contains(state) ? 1 : 0);
  }
  if (!InTable(state) || local_[static_cast<size_t>(state)] < 0) {
    return mpz_roinit_n(view, &one_, 0);
  }
  return mpz_roinit_n(view, row->Count(static_cast<uint32_t>(local_[static_cast<size_t>(state)])),
                      static_cast<mp_size_t>(row->width()));
}

void WordCounts::PrintRanked(common::RankSample& ranks, common::Output& out) {
  Fill(true);
  if (total_ == 0) return;
  std::vector<mpz_class> rank;
  mpz_class next;
  while (ranks.Next(next)) rank.push_back(next);
  const size_t m = rank.size();
  std::vector<int32_t> state(m, start_);
  std::vector<uint32_t> path(m * static_cast<size_t>(length_));  // level by level
  for (int32_t depth = 0; depth < length_; ++depth) {
    const int32_t left = length_ - 1 - depth;
    const Row* row = left > 0 ? &RowFor(left) : nullptr;
    uint32_t* taken = path.data() + static_cast<size_t>(depth) * m;
    for (size_t i = 0; i < m; ++i) {
      const int32_t here = state[i];
      for (uint32_t t = aut.Begin(here); t < aut.End(here); ++t) {
        mpz_t view;
        mpz_srcptr paths = CountOf(aut.target(t), left, row, view);
        if (mpz_cmp(rank[i].get_mpz_t(), paths) < 0) {
          taken[i] = t;
          state[i] = aut.target(t);
          break;
        }
        mpz_sub(rank[i].get_mpz_t(), rank[i].get_mpz_t(), paths);
      }
    }
    if (left > 0 && period_ == 0) Release(left);
  }
  for (size_t i = 0; i < m; ++i) {
    for (int32_t depth = 0; depth < length_; ++depth) {
      out.Write(aut.label(path[static_cast<size_t>(depth) * m + i]));
    }
    out.Put('\n');
  }
}

bool WordCounts::OK() const {
  for (size_t i = 0; i < global_.size(); ++i) {
    if (!InTable(global_[i]) ||
        local_[static_cast<size_t>(global_[i])] != static_cast<int32_t>(i)) {
      return false;
    }
  }
  if (first_.size() != (global_.empty() ? 0 : global_.size() + 1)) return false;
  const size_t states = global_.size() + (sink_ ? 1 : 0);
  std::vector<mp_limb_t> sum;
  for (const auto& [r, row] : rows_) {
    if (r < 0 || r >= length_ || !row.held()) return false;
    if (row.size() != std::max<size_t>(1, states * row.width())) return false;
    size_t used = 0;
    for (size_t i = 0; i < states; ++i) {
      used = std::max(used, Significant(row.Count(static_cast<uint32_t>(i)), row.width()));
    }
    if (used != row.width()) return false;
    const auto found = rows_.find(r - 1);
    if (r == 0 || found == rows_.end()) continue;
    const Row& below = found->second;
    for (size_t i = 0; i < states; ++i) {
      sum.assign(below.width() + 1, 0);
      if (i < global_.size()) {
        for (uint32_t e = first_[i]; e < first_[i + 1]; ++e) {
          sum[below.width()] += mpn_add_n(sum.data(), sum.data(), below.Count(target_[e]),
                                          static_cast<mp_size_t>(below.width()));
        }
      }
      sum.resize(std::max(sum.size(), row.width()), 0);
      if (Significant(sum.data(), sum.size()) > row.width() ||
          mpn_cmp(sum.data(), row.Count(static_cast<uint32_t>(i)),
                  static_cast<mp_size_t>(row.width())) != 0) {
        return false;
      }
    }
  }
  return true;
}

namespace {

mpz_class CountLines(int32_t start) {
  if (nstep < 0) return 0;
  if (nstep == 0)
    return std::find(endstate.begin(), endstate.end(), start) != endstate.end() ? 1 : 0;
  return WordCounts(start, nstep, endstate).Total();
}

}  // namespace

void PrintCount(int32_t start, common::Output& out) {
  common::WriteBig(out, CountLines(start));
  out.Put('\n');
}

void PrintSample(int32_t start, uint64_t m, uint64_t seed, common::Output& out) {
  if (nstep <= 0) {
    if (m > 0) step(start, 0, out);
    return;
  }
  WordCounts counts(start, nstep, endstate);
  common::PrintSampleOf(
      counts.Fill(true), m, seed, [&] { step(start, 0, out); },
      [&](common::RankSample& ranks) { counts.PrintRanked(ranks, out); });
}

}  // namespace fsmwords
