// The levels of a layered search over the automaton: from the start forward, or from the end
// states backward, each level the states one transition on from the level before, in increasing
// order, each with its number of paths, or without counts where only the states are asked for.
// The count, the table of ranks and the walk's forward search are made of them.
#pragma once

#include <gmp.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "fsmwords/automaton.h"
#include "fsmwords/levels/count_row.h"
#include "fsmwords/levels/crew.h"
#include "fsmwords/levels/level_marks.h"
#include "fsmwords/tuning.h"
#include "fsmwords/words.h"

namespace fsmwords {

// The transitions of the table from each state, as the automaton holds them.
class Forward {
 public:
  explicit Forward(const Automaton& automaton)
      : automaton_(automaton), states_(static_cast<uint32_t>(automaton.states())) {}
  uint32_t Begin(int32_t state) const { return automaton_.Begin(state); }
  uint32_t End(int32_t state) const { return automaton_.End(state); }
  // The state at the other end of transition e, or -1 when it lies outside the table.
  int32_t Other(uint32_t e) const {
    const int32_t target = automaton_.target(e);
    return static_cast<uint32_t>(target) < states_ ? target : -1;
  }

 private:
  const Automaton& automaton_;
  const uint32_t states_;  // of the table, which a state outside it (negative too) is not below
};

// The same transitions turned round: into each state, from the states they leave.
class Backward {
 public:
  explicit Backward(const Automaton& automaton);
  uint32_t Begin(int32_t state) const { return first_[static_cast<size_t>(state)]; }
  uint32_t End(int32_t state) const { return first_[static_cast<size_t>(state) + 1]; }
  int32_t Other(uint32_t e) const { return source_[e]; }

 private:
  std::vector<uint32_t> first_;  // per state, one more: where its transitions in begin
  std::vector<int32_t> source_;  // the states they leave
};

// The states of one level, increasing, and their numbers of paths (none in a search of the
// states alone).
struct Level {
  std::vector<int32_t> states;
  CountRow paths;

  // Levels of one size that differ mostly differ in their last state, which is compared first.
  bool operator==(const Level& other) const {
    return states.size() == other.states.size() &&
           (states.empty() || states.back() == other.states.back()) && states == other.states &&
           paths == other.paths;
  }
};

// What the levels of a search share: the marks of the states of the level being made, and, for
// their counts, where each state stands in it and how its sums are added.
struct LevelScratch {
  // For a search of the states alone.
  explicit LevelScratch(size_t states) : marks(states) {}
  // For a search that counts, its sums made as the tuning says.
  LevelScratch(size_t states, const Tuning& tuning);

  // How the sums of a level of that much work (limbs added) are made: the first level large
  // enough to share out among threads starts them, so that a count of small levels never does.
  const SumSettings& SumsFor(size_t work) {
    if (processors_ > 1 && !crew_ && work >= CountRow::kSharedFrom) {
      crew_ = std::make_unique<Crew>(processors_);
      sums_.crew = crew_.get();
    }
    return sums_;
  }

  LevelMarks marks;
  std::vector<uint32_t> place;     // place[s]: where state s stands in the next level
  std::vector<mp_limb_t> carries;  // of the sums of the level being made
  bool same_sources = false;

 private:
  SumSettings sums_;
  unsigned processors_ = 1;     // the threads the sums may take, when threads are on
  std::unique_ptr<Crew> crew_;  // once a level was large enough
};

// One direction of the search: its current level, each from the one before (Spread leads from
// a state to the states one transition on), and the search for a repeat.
template <class Spread>
class Front {
 public:
  // From the level `first`, which is level `index`; with counts when it has a count for each of
  // its states, else the states alone.
  Front(const Spread& spread, Level first, int64_t index)
      : spread_(spread),
        counted_(first.paths.size() == first.states.size()),
        here_(std::move(first)),
        index_(index),
        kept_(here_),
        kept_at_(index) {}

  int64_t index() const { return index_; }  // of the current level
  const Level& here() const { return here_; }
  // Once the current level repeated a level kept: the distance between them, by which every
  // level from there on repeats; else 0.
  int64_t period() const { return period_; }
  // The work of the levels made so far: the limbs added, or the transitions looked at.
  int64_t work() const { return work_; }

  // The next level: the states one transition on, each with the sum of the paths of the states
  // of this level that lead to it. Then whether it repeats an earlier one: a level kept at each
  // power of two (Brent's search for a cycle) finds a period within twice its start and length.
  void Extend(LevelScratch& scratch) {
    if (!counted_) {
      MarkNext(scratch);
      here_.states.swap(to_);  // to_ keeps its room for the level after
    } else {
      // A level of the states of the level before (on a large automaton whose states all reach
      // one another, nearly every level) leads to the same states, from the same sources.
      if (!scratch.same_sources || !steady_) FindSources(scratch);
      Level next;
      // The states of the next level: in a steady run the same as this level's, which are not
      // needed any more.
      next.states = steady_ ? std::move(here_.states) : std::move(to_);
      const size_t work = sources_.size() * here_.paths.width();
      next.paths.SumOf(here_.paths, first_, sources_, scratch.SumsFor(work));
      work_ += static_cast<int64_t>(work);
      here_ = std::move(next);
    }
    ++index_;
    if (period_ != 0 || !Repeatable()) return;
    if (here_ == kept_) {
      period_ = index_ - kept_at_;
    } else if (index_ - kept_at_ == power_) {
      kept_ = here_;
      kept_at_ = index_;
      power_ *= 2;
    }
  }

 private:
  // Whether levels are still kept to see them repeat: while their counts fit one limb. Levels that
  // repeat keep their counts, and where the counts outgrow a limb, as they do wherever paths
  // branch and live on, a kept copy of a large level would double the memory for nothing; such a
  // level is compared no more (a repeat missed only costs the levels up to the length).
  bool Repeatable() {
    if (here_.paths.width() == 1) return true;
    kept_ = Level();
    kept_at_ = index_;
    power_ = 1;
    return false;
  }

  // The states one transition on from here_, into to_, and the transitions looked at, into the
  // work.
  void MarkNext(LevelScratch& scratch) {
    int64_t looked_at = 0;
    scratch.marks.MarkAll([&](auto mark) {
      for (int32_t state : here_.states) {
        const uint32_t end = spread_.End(state);
        for (uint32_t e = spread_.Begin(state); e < end; ++e) {
          const int32_t other = spread_.Other(e);
          if (other >= 0) mark(other);
        }
        looked_at += 1 + (end - spread_.Begin(state));
      }
    });
    if (!counted_) work_ += looked_at;
    scratch.marks.Collect(to_);
  }

  // The states one transition on from here_, and for each the places in here_ of the states its
  // sum adds: the transitions of the level, sorted by the state they lead to.
  void FindSources(LevelScratch& scratch) {
    MarkNext(scratch);
    for (size_t i = 0; i < to_.size(); ++i) {
      scratch.place[static_cast<size_t>(to_[i])] = static_cast<uint32_t>(i);
    }
    first_.assign(to_.size() + 1, 0);
    ForEachTransition([&](uint32_t to, uint32_t) { ++first_[to + 1]; }, scratch);
    for (size_t i = 0; i < to_.size(); ++i) first_[i + 1] += first_[i];
    sources_.resize(first_.back());
    std::vector<uint32_t> fill(first_.begin(), first_.end() - 1);
    ForEachTransition([&](uint32_t to, uint32_t from) { sources_[fill[to]++] = from; }, scratch);
    steady_ = to_ == here_.states;
  }

  // Calls visit(the place of its target in the next level, the place of its state in here_) for
  // each transition of here_'s states that leads to a state.
  template <class Visit>
  void ForEachTransition(Visit visit, const LevelScratch& scratch) const {
    for (size_t i = 0; i < here_.states.size(); ++i) {
      const int32_t state = here_.states[i];
      for (uint32_t e = spread_.Begin(state); e < spread_.End(state); ++e) {
        const int32_t other = spread_.Other(e);
        if (other >= 0) visit(scratch.place[static_cast<size_t>(other)], static_cast<uint32_t>(i));
      }
    }
  }

  const Spread& spread_;
  const bool counted_;  // the levels hold counts
  Level here_;
  int64_t index_;  // of here_: the transitions from the start, or to an end state
  Level kept_;
  int64_t kept_at_;
  int64_t power_ = 1;
  int64_t period_ = 0;
  int64_t work_ = 0;
  bool steady_ = false;            // the level found last leads to the same states again
  std::vector<int32_t> to_;        // the states of the level found last
  std::vector<uint32_t> first_;    // per state of it, one more: its first source
  std::vector<uint32_t> sources_;  // the places in the level before of the states its sums add
};

// The states with a transition into an end state, each with the number of those transitions:
// level 1 of the backward levels, the paths of one transition to an end state.
Level FinishingLevel(const Words& words, LevelScratch& scratch);

}  // namespace fsmwords
