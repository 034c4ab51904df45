// The plain way to print the accepted words, kept to measure fsmwords against:
//   fsmwords_reference file.aut2 n s e1 [e2 ...]
// Reads the automaton with fsmwords' reader, then walks it from s without pruning: every path is
// followed until it has n transitions or meets a state without any; each accepted path's labels
// are joined into its word, which stdio prints. The recursion runs on a thread whose stack holds
// n + 1 calls.
#include <pthread.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "common/decimal.h"
#include "common/output.h"
#include "fsmwords/automaton.h"

namespace {

using fsmwords::aut;

int32_t nstep;                         // the word length
std::vector<int32_t> endstate;         // the end states
std::vector<std::string_view> labels;  // labels[d]: the label taken at depth d
std::string word;                      // the word of an accepted path, joined afresh for each
int32_t start;

void PrintJoined() {
  word.clear();
  for (std::string_view label : labels) word += label;
  std::fputs(word.c_str(), stdout);
  std::fputc('\n', stdout);
}

void Step(int32_t state, int32_t depth) {
  if (depth > nstep) return;
  if (depth == nstep) {
    for (int32_t end : endstate) {
      if (end == state) {
        PrintJoined();
        return;
      }
    }
    return;
  }
  if (!fsmwords::InTable(state)) return;
  for (uint32_t t = aut.Begin(state); t < aut.End(state); ++t) {
    labels[static_cast<size_t>(depth)] = aut.label(t);
    Step(aut.target(t), depth + 1);
  }
}

void* Walk(void*) {
  labels.assign(nstep > 0 ? static_cast<size_t>(nstep) : 0, "");
  Step(start, 0);
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) return 2;
  {
    common::Output warnings(1);
    if (fsmwords::ReadAutomaton(argv[1], warnings) != 1) return 1;
    warnings.Flush();
  }
  nstep = common::LenientInt(argv[2]);
  start = common::LenientInt(argv[3]);
  for (int i = 4; i < argc; ++i) endstate.push_back(common::LenientInt(argv[i]));
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(
      &attributes, (static_cast<size_t>(nstep > 0 ? nstep : 0) + 1) * 256 + (size_t{8} << 20));
  pthread_t walker;
  if (pthread_create(&walker, &attributes, Walk, nullptr) != 0) {
    std::fputs("fsmwords_reference: no stack for a recursion that deep\n", stderr);
    return 1;
  }
  pthread_join(walker, nullptr);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
