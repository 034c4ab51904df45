// The automaton file (a state count, then one line of transitions per state) and its reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/input.h"
#include "common/output.h"
#include "common/refusal.h"
#include "fsmwords/page_array.h"

namespace fsmwords {

// The longest target or label field a pair may hold; one character more is refused.
constexpr size_t kFieldMax = 63;

// Bytes that may be read from the start of any stored label, so that a label can be copied in one
// block of fixed size.
constexpr size_t kLabelReach = 64;
static_assert(kLabelReach >= kFieldMax + 1);

// One transition: the pair it was read from.
struct Transition {
  int32_t target;        // the state it leads to
  uint32_t label_start;  // where its label begins in the text; the next transition's start is
                         // where it ends
};

// The automaton as flat tables: the transitions of all states one after another, in the order of
// the state lines and, within a line, of its pairs; the labels back to back in one text.
struct Automaton {
  int32_t ns = 0;                    // the state count of the first line, as read
  PageArray<uint32_t> first;         // first[i]: state i's first transition, first[i + 1]
                                     // the end of its transitions; one entry more than the
                                     // states read
  PageArray<Transition> transition;  // one entry more than the transitions: its label_start
                                     // ends the last label
  PageArray<char> text;              // the labels exactly as written, followed by room
                                     // enough that kLabelReach bytes can be read from any
                                     // label's start

  // The states read: record i is the i-th state line, whatever number it bears.
  size_t states() const { return first.empty() ? 0 : first.size() - 1; }
  size_t transitions() const { return transition.empty() ? 0 : transition.size() - 1; }
  // Whether a state has a line of its own; any other state has no transitions.
  bool InTable(int32_t state) const { return state >= 0 && static_cast<size_t>(state) < states(); }
  uint32_t Begin(int32_t state) const { return first[static_cast<size_t>(state)]; }
  uint32_t End(int32_t state) const { return first[static_cast<size_t>(state) + 1]; }
  int32_t ntrans(int32_t state) const { return static_cast<int32_t>(End(state) - Begin(state)); }
  int32_t target(uint32_t t) const { return transition[t].target; }
  size_t LabelSize(uint32_t t) const {
    return transition[t + 1].label_start - transition[t].label_start;
  }
  std::string_view label(uint32_t t) const {
    return std::string_view(text.data() + transition[t].label_start, LabelSize(t));
  }
};

// Reads the automaton file at path into aut, its tables grown by remapping their pages
// unless remapped_growth is false. Prints "Error: cannot open <path>" to out when the file cannot
// be opened, and an out-of-order warning to warnings for each state line whose number is not its
// position. Refuses a file that cannot be read whole: the reason is the system's description of
// why the open or a read failed, or of no failure at all when the text itself was refused (the
// system error reporter's words, as the program reports them).
common::Refusal ReadAutomaton(const char* path, common::Output& out, common::Output& warnings,
                              Automaton& aut, bool remapped_growth = true);

// The same on an input already open (a file or text in memory), the warnings to out. aut is
// cleared first. The tables grow as state lines arrive, so a claimed count costs nothing until
// its lines exist; a state line is parsed as it is read, never held whole.
common::Refusal ReadAutomaton(common::Input& in, common::Output& out, Automaton& aut,
                              bool remapped_growth = true);

}  // namespace fsmwords
