// The automaton file (a state count, then one line of transitions per state) and its reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "common/input.h"
#include "common/output.h"

namespace fsmwords {

// The longest target or label field a pair may hold; one character more is refused.
constexpr size_t kFieldMax = 63;

// Bytes that may be read from the start of any stored label, so that the walk can copy a label
// in one block of fixed size.
constexpr size_t kLabelReach = 64;
static_assert(kLabelReach >= kFieldMax + 1);

// Owns the label texts, each zero-terminated and followed by room enough that kLabelReach bytes
// from its start can be read. Texts never move once stored.
class LabelStore {
 public:
  std::string_view Add(std::string_view label);

 private:
  static constexpr size_t kChunk = size_t{1} << 16;
  std::vector<std::unique_ptr<char[]>> chunks_;
  size_t used_ = kChunk;  // bytes taken in the last chunk
};

// One state: its transitions, in the order of the pairs on its line.
struct StateRecord {
  int32_t ntrans = 0;                   // number of transitions: the "(" counted on its line
  std::vector<std::string_view> label;  // label[t]: the label field of pair t, exactly as written
  std::vector<int32_t> target;          // target[t]: the state pair t leads to
};

struct Automaton {
  int32_t ns = 0;                  // the state count of the first line, as read
  std::vector<StateRecord> state;  // record i: the i-th state line, whatever number it bears
  LabelStore labels;               // the texts that the records' labels refer to
};

// The automaton being walked: filled by ReadAutomaton, only read afterwards.
extern Automaton aut;

// Reads the automaton file at path into aut. Prints "Error: cannot open <path>" when the file
// cannot be opened, and an out-of-order warning for each state line whose number is not its
// position. Returns 1 when all state lines were read, 0 otherwise; after 0, errno holds the
// reason the open or a read failed, or 0 when the text itself was refused.
int32_t ReadAutomaton(const char* path, common::Output& out);

// The same on an input already open (a file or text in memory). aut is cleared first. The table
// grows as state lines arrive, so a claimed count costs nothing until its lines exist.
int32_t ReadAutomaton(common::Input& in, common::Output& out);

}  // namespace fsmwords
