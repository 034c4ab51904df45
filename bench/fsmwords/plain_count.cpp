// The count a user would write, fsmwords' plain count (fsmwords/plain.h), kept to measure
// fsmwords --count against:
//   fsmwords_plain_count file.aut2 n s e1 [e2 ...]
// Reads the automaton with fsmwords' reader (its warnings to standard error) and prints what
// PlainCount counts.
#include <unistd.h>

#include <vector>

#include "common/big.h"
#include "common/decimal.h"
#include "common/output.h"
#include "fsmwords/automaton.h"
#include "fsmwords/plain.h"

int main(int argc, char** argv) {
  if (argc < 5) return 2;
  common::Output out(STDOUT_FILENO);
  common::Output warnings(STDERR_FILENO);
  fsmwords::Automaton aut;
  if (fsmwords::ReadAutomaton(argv[1], warnings, warnings, aut)) return 1;
  warnings.Flush();
  std::vector<int32_t> ends;
  for (int i = 4; i < argc; ++i) ends.push_back(common::LenientInt(argv[i]));
  const fsmwords::Words words(aut, common::LenientInt(argv[2]), ends);
  common::WriteBig(out, fsmwords::PlainCount(words, common::LenientInt(argv[3])));
  out.Put('\n');
  return out.FlushOrError() == 0 ? 0 : 1;
}
