#include "bench/fsmwords/reference.h"

#include <string>
#include <vector>

#include "fsmwords/automaton.h"
#include "fsmwords/words.h"

namespace fsmwords_reference {

namespace {

std::vector<const char*> labels;  // labels[d]: the label taken at depth d
std::string word;                 // the word of an accepted path, joined afresh for each

void PrintJoined(FILE* sink) {
  word.clear();
  for (const char* label : labels) word += label;
  std::fputs(word.c_str(), sink);
  std::fputc('\n', sink);
}

void Step(int32_t state, int32_t depth, FILE* sink) {
  if (depth > fsmwords::nstep) return;
  if (depth == fsmwords::nstep) {
    for (int32_t end : fsmwords::endstate) {
      if (end == state) {
        PrintJoined(sink);
        return;
      }
    }
    return;
  }
  if (state < 0 || static_cast<size_t>(state) >= fsmwords::aut.state.size()) return;
  const fsmwords::StateRecord& record = fsmwords::aut.state[static_cast<size_t>(state)];
  for (int32_t t = 0; t < record.ntrans; ++t) {
    labels[static_cast<size_t>(depth)] = record.label[static_cast<size_t>(t)].data();
    Step(record.target[static_cast<size_t>(t)], depth + 1, sink);
  }
}

}  // namespace

void PrintWords(int32_t start, FILE* sink) {
  labels.assign(fsmwords::nstep > 0 ? static_cast<size_t>(fsmwords::nstep) : 0, "");
  Step(start, 0, sink);
}

}  // namespace fsmwords_reference
