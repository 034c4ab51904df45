/*
 * Numbers the accepted paths of length_ transitions in depth-first order and converts between a
 * path and its number. Both directions rest on levels: level r tells for each state how many
 * accepted paths of r transitions leave it. The constructor makes them backward from the end
 * states and keeps all of them or, beyond the budget, only checkpoints, from which LevelAt makes
 * the others again on demand. Unrank and RankOfWord go from the start state down, asking for
 * levels in falling order, so each segment between checkpoints is rebuilt about once per pass.
 */
#include "fsmwords/ranks.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_set>

namespace fsmwords {

namespace {

// The counts of one level share one width in limbs, so the size follows from the number of states.
size_t Bytes(const Level& level) {
  return level.states.size() * (sizeof(int32_t) + level.paths.width() * sizeof(mp_limb_t));
}

}  // namespace

RankTable::RankTable(const Words& words, int32_t start, const Tuning& tuning, Progress& progress,
                     uint64_t budget)
    : words_(words),
      start_(start),
      length_(words.nstep),
      backward_(words.aut),
      scratch_(words.aut.states(), tuning),
      levels_(static_cast<size_t>(length_)),
      held_(static_cast<size_t>(length_), false) {
  // Spacing by the square root balances what is kept against what is redone: for length 100,
  // checkpoints stand 10 apart, and finding a level again takes at most 9 steps.
  checkpoint_every_ = std::max<int64_t>(
      1, static_cast<int64_t>(std::ceil(std::sqrt(static_cast<double>(length_)))));
  if (length_ < 2) return;
  Front<Backward> finishing(backward_, FinishingLevel(words, scratch_), 1);
  uint64_t bytes = 0;
  for (int64_t r = 1;; ++r) {
    progress.Level(r, length_);
    if (Keeps(r)) {
      levels_[static_cast<size_t>(r)] = finishing.here();
      held_[static_cast<size_t>(r)] = true;
      bytes += Bytes(finishing.here());
    }
    if (holds_all_ && bytes > budget) {
      // Keeps is asked again below once this flag is cleared, which thins out the levels already
      // stored. The budget is not tested after that, so the checkpoints stay whatever they take.
      holds_all_ = false;
      bytes = 0;
      for (int64_t k = 1; k <= r; ++k) {
        if (Keeps(k)) {
          bytes += Bytes(levels_[static_cast<size_t>(k)]);
          continue;
        }
        levels_[static_cast<size_t>(k)] = Level();
        held_[static_cast<size_t>(k)] = false;
      }
    }
    // The highest level needed is length_ - 1: choosing the first transition looks at its target,
    // which has that many left. Slot 0 stays unused, as end states answer for it.
    if (r + 1 == length_) break;
    finishing.Extend(scratch_);
  }
}

// The reference holds only until a call that has to rebuild, since that call empties levels that
// are not checkpoints.
const Level& RankTable::LevelAt(int64_t r) {
  if (held_[static_cast<size_t>(r)]) return levels_[static_cast<size_t>(r)];
  // The levels between this one's checkpoint and the next, found again from the checkpoint;
  // those of the segment found before are let go.
  for (size_t k = 1; k < levels_.size(); ++k) {
    if (held_[k] && !Keeps(static_cast<int64_t>(k))) {
      levels_[k] = Level();
      held_[k] = false;
    }
  }
  // Checkpoints stand at 1, 1 + checkpoint_every_ and so on. With a spacing of 4, r = 7 gives base
  // 7 - 6 % 4 = 5, and levels 6 and 7 are made from it. Asking next for 6 is then free, but asking
  // for 8 starts again at 5.
  const int64_t base = r - (r - 1) % checkpoint_every_;
  Front<Backward> finishing(backward_, levels_[static_cast<size_t>(base)], base);
  for (int64_t k = base + 1; k <= r; ++k) {
    finishing.Extend(scratch_);
    levels_[static_cast<size_t>(k)] = finishing.here();
    held_[static_cast<size_t>(k)] = true;
  }
  return levels_[static_cast<size_t>(r)];
}

// The result is a read-only view of limbs owned by the level or by one_, so it must not be cleared
// or outlive them. level may be null only when left is 0. A state absent from the level counts as
// zero, and the binary search needs the level's states sorted.
mpz_srcptr RankTable::PathsFrom(int32_t state, int64_t left, const Level* level, mpz_t view) const {
  if (left == 0) return mpz_roinit_n(view, &one_, words_.endstate.Contains(state) ? 1 : 0);
  const auto found = std::lower_bound(level->states.begin(), level->states.end(), state);
  if (found == level->states.end() || *found != state) return mpz_roinit_n(view, &one_, 0);
  const size_t i = static_cast<size_t>(found - level->states.begin());
  return mpz_roinit_n(view, level->paths.Count(i), static_cast<mp_size_t>(level->paths.width()));
}

// Goes depth by depth over the whole batch, so that one level serves all ranks before the next is
// fetched. Each rank must be below the number of accepted paths, and is used up: it becomes the
// rank among the paths from the state reached.
void RankTable::Unrank(std::span<mpz_class> ranks, std::vector<uint32_t>& paths) {
  const size_t count = ranks.size();
  paths.assign(count * static_cast<size_t>(length_), 0);
  std::vector<int32_t> state(count, start_);
  for (int64_t depth = 0; depth < length_; ++depth) {
    const int64_t left = length_ - 1 - depth;
    const Level* level = left > 0 ? &LevelAt(left) : nullptr;
    for (size_t i = 0; i < count; ++i) {
      const int32_t here = state[i];
      for (uint32_t t = words_.aut.Begin(here); t < words_.aut.End(here); ++t) {
        mpz_t view;
        mpz_srcptr below = PathsFrom(words_.aut.target(t), left, level, view);
        // If the targets can finish in 3, 0 and 4 ways, rank 5 passes the first as 2, passes the
        // second unchanged, and takes the third with 2 left. The strict comparison skips targets
        // that cannot finish.
        if (mpz_cmp(ranks[i].get_mpz_t(), below) < 0) {
          paths[i * static_cast<size_t>(length_) + static_cast<size_t>(depth)] = t;
          state[i] = words_.aut.target(t);
          break;
        }
        mpz_sub(ranks[i].get_mpz_t(), ranks[i].get_mpz_t(), below);
      }
    }
  }
}

// The reverse of Unrank, adding up what Unrank subtracts. When several paths spell the word, the
// answer is the rank of the first; when none does, there is no value.
std::optional<mpz_class> RankTable::RankOfWord(std::string_view word) {
  std::vector<uint32_t> path;
  if (!FirstPathSpelling(word, path)) return std::nullopt;
  // The paths that go on by an earlier transition than the path's, at each depth.
  mpz_class rank = 0;
  int32_t state = start_;
  for (int64_t depth = 0; depth < length_; ++depth) {
    const int64_t left = length_ - 1 - depth;
    const Level* level = left > 0 ? &LevelAt(left) : nullptr;
    const uint32_t taken = path[static_cast<size_t>(depth)];
    for (uint32_t t = words_.aut.Begin(state); t < taken; ++t) {
      mpz_t view;
      mpz_add(rank.get_mpz_t(), rank.get_mpz_t(),
              PathsFrom(words_.aut.target(t), left, level, view));
    }
    state = words_.aut.target(taken);
  }
  return rank;
}

bool RankTable::Finishes(int32_t state, int64_t left) {
  mpz_t view;
  return mpz_sgn(PathsFrom(state, left, left > 0 ? &LevelAt(left) : nullptr, view)) != 0;
}

bool RankTable::FirstPathSpelling(std::string_view word, std::vector<uint32_t>& path) {
  const Automaton& aut = words_.aut;
  // Depth first over each state's transitions in line order, as the walk goes: a transition is
  // taken where its label is the word's next letters and its target can still finish in the
  // transitions left. A place (depth, letters spelt, state) from which the rest of the word
  // could not be spelt is not tried again, so that labels that spell the word in many ways cost
  // one try of each place.
  struct Place {
    int64_t depth;
    size_t spelt;
    int32_t state;
    bool operator==(const Place&) const = default;
  };
  struct Hash {
    size_t operator()(const Place& place) const {
      // Places that collide here are still told apart by the comparison, so a collision costs only
      // time.
      return std::hash<int64_t>()(place.depth * 1000003 + static_cast<int64_t>(place.spelt)) ^
             std::hash<int32_t>()(place.state) * 31;
    }
  };
  std::unordered_set<Place, Hash> dead;
  struct Frame {
    int32_t state;
    size_t spelt;   // the letters of the word before this state
    uint32_t next;  // the next transition to try
    uint32_t end;
  };
  auto frame = [&](int32_t state, size_t spelt) {
    const bool in_table = aut.InTable(state);
    // A state outside the table gets an empty range, so its frame is popped without a transition
    // being read.
    return Frame{state, spelt, in_table ? aut.Begin(state) : 0, in_table ? aut.End(state) : 0};
  };
  path.assign(static_cast<size_t>(length_), 0);
  std::vector<Frame> stack = {frame(start_, 0)};
  while (!stack.empty()) {
    Frame& here = stack.back();
    const int64_t depth = static_cast<int64_t>(stack.size()) - 1;
    if (depth == length_ && here.spelt == word.size()) return true;
    if (depth == length_ || here.next == here.end) {
      // Recorded only after every transition has been tried, or at full length with letters left
      // over, so a place still on the stack is not yet marked.
      dead.insert({depth, here.spelt, here.state});
      stack.pop_back();
      continue;
    }
    const uint32_t t = here.next++;
    const std::string_view label = aut.label(t);
    const size_t spelt = here.spelt + label.size();
    const int32_t target = aut.target(t);
    // here.spelt never exceeds the word's size, as substr requires, because only frames that pass
    // this test are pushed. Finishes comes last since it may have to rebuild a level.
    if (word.substr(here.spelt, label.size()) != label || spelt > word.size() ||
        dead.contains({depth + 1, spelt, target}) || !Finishes(target, length_ - depth - 1)) {
      continue;
    }
    path[static_cast<size_t>(depth)] = t;
    stack.push_back(frame(target, spelt));
  }
  return false;
}

bool RankTable::OK() const {
  for (size_t r = 1; r + 1 < levels_.size(); ++r) {
    // Only neighbouring levels that are both held can be checked, each count against the sum over
    // its state's transitions in the level below. A listed state with no paths is also an error.
    if (!held_[r] || !held_[r + 1]) continue;
    const Level& below = levels_[r];
    const Level& level = levels_[r + 1];
    if (!std::is_sorted(level.states.begin(), level.states.end()) || !level.paths.OK()) {
      return false;
    }
    for (size_t i = 0; i < level.states.size(); ++i) {
      mpz_class sum = 0;
      const int32_t state = level.states[i];
      for (uint32_t t = words_.aut.Begin(state); t < words_.aut.End(state); ++t) {
        mpz_t view;
        sum += mpz_class(PathsFrom(words_.aut.target(t), static_cast<int64_t>(r), &below, view));
      }
      mpz_t view;
      if (sum == 0 || sum != mpz_class(mpz_roinit_n(view, level.paths.Count(i),
                                                    static_cast<mp_size_t>(level.paths.width())))) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace fsmwords
