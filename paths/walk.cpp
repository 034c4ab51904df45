// The plain core of the path programs: the recursive walk, its step rule (paths/rules.h) and
// the one line writer (paths/line_writer.h). It reads as the definition of what is printed. The
// speed sits behind what it calls: the step rule enters no step after which the target is out of
// reach, the endings replayed from memory answer one question at each point
// (Endings::Replayed), and the line writer copies letters in fixed-size pieces.
#include "paths/walk.h"

#include "paths/endings.h"
#include "paths/line_writer.h"
#include "paths/rules.h"

namespace paths {

namespace {

// kBounded: the walk stops once the lines asked for are written (a slice); else it runs to the
// end, which spares the plain run a test per step.
template <class Rule, bool kBounded>
class Walker {
 public:
  Walker(const Rule& rule, LineWriter& lines, const Setting& setting, int32_t replayed_steps)
      : rule_(rule), lines_(lines), endings_(rule, lines, setting, replayed_steps) {}

  // At (column, row) after `steps` steps, walkstr holding them: prints the walks that go on
  // from here, depth first over the rule's steps in table order. Pruned, the rule enters only
  // steps after which the target can be reached in exactly the steps left, so every call lies
  // on a printed walk (but the first when nothing is printed).
  void walk(int32_t column, int32_t row, int32_t steps) {
    if (steps == walklen) {  // at the target, unless walklen is 0 or nothing is pruned
      if (column == a && row == b) lines_.Write();
      return;
    }
    if (steps > walklen || endings_.Replayed(column, row, steps)) return;
    const char previous = steps > 0 ? walkstr[steps - 1] : 0;
    ForEachStep(rule_, column, row, previous, walklen - steps - 1,
                [&](const Step& step, int32_t to_column, int32_t to_row) {
                  walkstr[steps] = step.letter;
                  walk(to_column, to_row, steps + 1);
                  return !kBounded || !lines_.Done();
                });
  }

  // As walk, but walkstr holds from index `steps` on the rest of the first walk to print: goes
  // down along it, and past it goes on as walk.
  void resume(int32_t column, int32_t row, int32_t steps) {
    if (steps == walklen) {
      lines_.Write();
      return;
    }
    if (endings_.Replayed(column, row, steps, walkstr + steps)) return;
    const char previous = steps > 0 ? walkstr[steps - 1] : 0;
    const char first = walkstr[steps];
    bool past_first = false;
    ForEachStep(rule_, column, row, previous, walklen - steps - 1,
                [&](const Step& step, int32_t to_column, int32_t to_row) {
                  if (past_first) {
                    walkstr[steps] = step.letter;
                    walk(to_column, to_row, steps + 1);
                  } else if (step.letter == first) {
                    past_first = true;
                    resume(to_column, to_row, steps + 1);
                  }
                  return !lines_.Done();
                });
  }

 private:
  const Rule& rule_;
  LineWriter& lines_;
  Endings<Rule> endings_;
};

// Calls body(walker) with a walker of the rule's class for the setting, pruned or not.
template <bool kBounded, class Body>
void WithWalker(StepRule rule, const Setting& setting, LineWriter& lines, const Tuning& tuning,
                Body body) {
  const int32_t replayed_steps = tuning.endings ? tuning.ending_steps : 0;
  auto run = [&]<class Rule>(const Rule& step_rule) {
    if (tuning.reach) {
      Walker<Rule, kBounded> walker(step_rule, lines, setting, replayed_steps);
      body(walker);
    } else {
      const Unpruned<Rule> unpruned(step_rule);
      Walker<Unpruned<Rule>, kBounded> walker(unpruned, lines, setting, replayed_steps);
      body(walker);
    }
  };
  switch (rule) {
    case StepRule::kSquare:
      run(SquareRule(setting));
      return;
    case StepRule::kTriangular:
      run(TriangularRule(setting));
      return;
    case StepRule::kNonRetracing:
      run(NonRetracingRule(setting));
      return;
  }
}

}  // namespace

void Enumerate(StepRule rule, const Setting& setting, common::Output& out, const Tuning& tuning) {
  LineWriter lines(out, UINT64_MAX, tuning.piece_copies);
  WithWalker<false>(rule, setting, lines, tuning,
                    [&](auto& walker) { walker.walk(setting.start.column, setting.start.row, 0); });
}

void EnumerateFrom(StepRule rule, const Setting& setting, uint64_t most, common::Output& out,
                   const Tuning& tuning) {
  if (most == 0 || setting.length < 0) return;
  LineWriter lines(out, most, tuning.piece_copies);
  WithWalker<true>(rule, setting, lines, tuning, [&](auto& walker) {
    walker.resume(setting.start.column, setting.start.row, 0);
  });
}

}  // namespace paths
