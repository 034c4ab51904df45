// The plain walk, fsmwords' definition (fsmwords/plain.h), kept to measure fsmwords against:
//   fsmwords_reference file.aut2 n s e1 [e2 ...]
// Reads the automaton with fsmwords' reader and prints what PlainWalk prints, its recursion on a
// thread whose stack holds n + 1 calls.
#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "common/decimal.h"
#include "common/output.h"
#include "fsmwords/automaton.h"
#include "fsmwords/plain.h"

namespace {

struct Walk {
  const fsmwords::Words* words;
  int32_t start;
  common::Output* out;
};

void* PlainWalkOn(void* walk) {
  const Walk& w = *static_cast<const Walk*>(walk);
  fsmwords::PlainWalk(*w.words, w.start, *w.out);
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) return 2;
  common::Output out(STDOUT_FILENO);
  fsmwords::Automaton aut;
  if (fsmwords::ReadAutomaton(argv[1], out, out, aut)) return 1;
  const int32_t nstep = common::LenientInt(argv[2]);
  std::vector<int32_t> ends;
  for (int i = 4; i < argc; ++i) ends.push_back(common::LenientInt(argv[i]));
  const fsmwords::Words words(aut, nstep, ends);
  Walk walk{&words, common::LenientInt(argv[3]), &out};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(
      &attributes, (static_cast<size_t>(nstep > 0 ? nstep : 0) + 1) * 256 + (size_t{8} << 20));
  pthread_t walker;
  if (pthread_create(&walker, &attributes, PlainWalkOn, &walk) != 0) {
    std::fputs("fsmwords_reference: no stack for a recursion that deep\n", stderr);
    return 1;
  }
  pthread_join(walker, nullptr);
  return out.FlushOrError() == 0 ? 0 : 1;
}
