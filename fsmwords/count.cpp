#include "fsmwords/count.h"

#include <memory>
#include <utility>
#include <vector>

#include "fsmwords/levels/levels.h"

namespace fsmwords {

namespace {

// The sum over the states of both levels of the paths that reach each times the paths that go
// on from it.
mpz_class Meet(const Level& reaching, const Level& finishing) {
  const size_t width = reaching.paths.width() + finishing.paths.width();
  std::vector<mp_limb_t> sum(width + 1, 0);
  std::vector<mp_limb_t> product(width);
  size_t j = 0;
  for (size_t i = 0; i < reaching.states.size(); ++i) {
    const int32_t state = reaching.states[i];
    while (j < finishing.states.size() && finishing.states[j] < state) ++j;
    if (j == finishing.states.size()) break;
    if (finishing.states[j] != state) continue;
    const mp_limb_t* a = reaching.paths.Count(i);
    const mp_limb_t* b = finishing.paths.Count(j);
    mp_size_t a_size = static_cast<mp_size_t>(reaching.paths.width());
    mp_size_t b_size = static_cast<mp_size_t>(finishing.paths.width());
    while (a_size > 0 && a[a_size - 1] == 0) --a_size;
    while (b_size > 0 && b[b_size - 1] == 0) --b_size;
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
  mpz_class lines;
  mpz_import(lines.get_mpz_t(), sum.size(), -1, sizeof(mp_limb_t), 0, 0, sum.data());
  return lines;
}

// The paths of the last level, each times its transitions into an end state.
mpz_class LastTransitions(const Words& words, const Level& level) {
  const size_t width = level.paths.width();
  std::vector<mp_limb_t> sum(width + 2, 0);
  for (size_t i = 0; i < level.states.size(); ++i) {
    const uint32_t into = words.endstate.Into(words.aut, level.states[i]);
    if (into == 0) continue;
    const mp_limb_t carry =
        mpn_addmul_1(sum.data(), level.paths.Count(i), static_cast<mp_size_t>(width), into);
    mpn_add_1(sum.data() + width, sum.data() + width, 2, carry);
  }
  mpz_class lines;
  mpz_import(lines.get_mpz_t(), sum.size(), -1, sizeof(mp_limb_t), 0, 0, sum.data());
  return lines;
}

// The levels from the end states, begun once the levels from the start have cost as much as a
// pass over the automaton: finding them takes the transitions turned round, and their first
// level a look at every state, which a short count from the start never pays for.
class Finishing {
 public:
  Finishing(const Words& words, LevelScratch& scratch)
      : backward_(words.aut), front_(backward_, FinishingLevel(words, scratch), 1) {}
  Front<Backward>& front() { return front_; }

 private:
  const Backward backward_;
  Front<Backward> front_;
};

// Level 0 of the paths from the start: the start, reached by one path.
Level StartLevel(int32_t start) {
  Level first;
  first.states = {start};
  first.paths.Reset(1, 1);
  *first.paths.Count(0) = 1;
  return first;
}

}  // namespace

mpz_class CountWords(const Words& words, int32_t start, const Tuning& tuning, Progress& progress) {
  const Automaton& automaton = words.aut;
  const int64_t length = words.nstep;
  if (length < 0) return 0;
  if (length == 0) return words.endstate.Contains(start) ? 1 : 0;
  if (!automaton.InTable(start)) return 0;
  const Forward forward(automaton);
  LevelScratch scratch(automaton.states(), tuning);
  // From the start over the transitions, and from the end states over the transitions turned
  // round, a level at a time, the direction that has cost less so far first, until the two
  // meet: the counts of each are about half as wide as those of a count from one end.
  Front<Forward> reaching(forward, StartLevel(start), 0);
  const int64_t finishing_after =
      static_cast<int64_t>(automaton.states() + automaton.transitions());
  std::unique_ptr<Finishing> finishing;
  auto finished = [&] { return finishing != nullptr ? finishing->front().index() : 1; };
  while (reaching.index() + finished() < length) {
    progress.Level(reaching.index() + finished(), length);
    if (finishing == nullptr && tuning.meet_in_middle && reaching.work() >= finishing_after) {
      finishing = std::make_unique<Finishing>(words, scratch);
    }
    if (reaching.here().states.empty() ||
        (finishing != nullptr && finishing->front().here().states.empty())) {
      return 0;
    }
    if (reaching.period() != 0 || (finishing != nullptr && finishing->front().period() != 0)) {
      break;
    }
    if (finishing == nullptr || reaching.work() <= finishing->front().work()) {
      reaching.Extend(scratch);
    } else {
      finishing->front().Extend(scratch);
    }
  }
  // A direction whose levels repeat stands for every length beyond: it goes on to the level that
  // the other leaves, within one period.
  if (reaching.period() != 0) {
    const int64_t wanted = length - finished();
    for (int64_t more = (wanted - reaching.index()) % reaching.period(); more > 0; --more) {
      reaching.Extend(scratch);
    }
  } else if (finishing != nullptr && finishing->front().period() != 0) {
    Front<Backward>& front = finishing->front();
    const int64_t wanted = length - reaching.index();
    for (int64_t more = (wanted - front.index()) % front.period(); more > 0; --more) {
      front.Extend(scratch);
    }
  }
  return finishing != nullptr ? Meet(reaching.here(), finishing->front().here())
                              : LastTransitions(words, reaching.here());
}

void CountSeries(const Words& words, int32_t start, const Tuning& tuning, Progress& progress,
                 const SeriesVisit& each) {
  const int64_t length = words.nstep;
  if (length < 0) return;
  each(0, words.endstate.Contains(start) ? 1 : 0);
  if (length == 0) return;
  const Automaton& automaton = words.aut;
  if (!automaton.InTable(start)) {
    for (int64_t d = 1; d <= length; ++d) each(d, 0);
    return;
  }
  const Forward forward(automaton);
  LevelScratch scratch(automaton.states(), tuning);
  Front<Forward> reaching(forward, StartLevel(start), 0);
  for (int64_t d = 1; d <= length; ++d) {
    progress.Level(d, length);
    each(d, LastTransitions(words, reaching.here()));
    if (d < length) reaching.Extend(scratch);
  }
}

}  // namespace fsmwords
