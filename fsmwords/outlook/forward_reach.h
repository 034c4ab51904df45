// Whether a word of the walk's length exists at all: the levels of the states that paths from the
// start reach, level after level, states only (a Front without counts). A walk that can print
// nothing otherwise learns it only by visiting every pair it can reach; this costs a pass over
// the same levels, no more, and where the levels come to repeat, every length beyond is known.
#pragma once

#include <cstdint>

#include "fsmwords/levels/levels.h"
#include "fsmwords/words.h"

namespace fsmwords {

class ForwardReach {
 public:
  // For paths of words.nstep >= 1 transitions from start, a state of the table.
  ForwardReach(const Words& words, int32_t start);

  // Takes levels until its work, counted in transitions looked at, reaches `work`, or it knows.
  void CatchUp(int64_t work) {
    while (!known_ && front_.work() < work) Step();
  }

  bool known() const { return known_; }
  // Once known: whether no path of the length ends on an end state.
  bool no_word() const { return no_word_; }

 private:
  // Takes the next level, or, at the last, decides.
  void Step();

  const Words& words_;
  const Forward forward_;
  LevelScratch scratch_;
  Front<Forward> front_;
  int64_t last_;  // the level whose states take the last transition, or one that repeats it
  bool known_ = false;
  bool no_word_ = false;
};

}  // namespace fsmwords
