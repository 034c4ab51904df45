// fsmwords file.aut2 n s e1 [e2 ...]: every word of length n that the automaton accepts.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>
#include <vector>

#include "common/decimal.h"
#include "common/output.h"
#include "fsmwords/automaton.h"
#include "fsmwords/words.h"

namespace {

void PrintUsage(common::Output& out, const char* name) {
  out.Write("Usage: ");
  out.Write(name);
  out.Write(
      " file.aut2 n s e1 e2 ...\n"
      "  Generates all words of a given length accepted by an automaton.\n"
      "  Result is printed to stdout.\n"
      "  file.aut2  = automaton input file\n"
      "  n = length of words\n"
      "  s = start state\n"
      "  ei = end state i\n");
}

// The system's own report: the text, ": " and the reason errno gives, on standard error. What
// the reader printed goes out first, so a terminal shows the two in order.
void ReportUnreadableFile(common::Output& out) {
  int reason = errno;
  out.Flush();
  errno = reason;
  std::perror("Error reading automaton file.\n");
}

}  // namespace

int main(int argc, char** argv) {
  const char* name = argc > 0 && argv[0] != nullptr ? argv[0] : "fsmwords";
  common::SetProgramName(name);
  common::Output out(STDOUT_FILENO);
  if (argc < 5) {
    PrintUsage(out, name);
    out.Flush();
    return -1;
  }
  if (fsmwords::ReadAutomaton(argv[1], out) == 0) {
    ReportUnreadableFile(out);
    return -1;
  }
  int32_t length = common::LenientInt(argv[2]);
  int32_t start = common::LenientInt(argv[3]);
  std::vector<int32_t> ends;
  for (int i = 4; i < argc; ++i) ends.push_back(common::LenientInt(argv[i]));
  fsmwords::SetWords(length, std::move(ends));
  fsmwords::step(start, 0, out);
  out.Flush();
  return 0;
}
