// fsmwords [--count | --sample=M] [--seed=S] file.aut2 n s e1 [e2 ...]: every word of length n
// that the automaton accepts, their number, or a uniform sample of them.
#include "common/program.h"
#include "fsmwords/run.h"

namespace {

int Fsmwords(common::Arguments args, common::Output& out) {
  return fsmwords::RunCommandLine(args, out);
}

}  // namespace

int main(int argc, char** argv) {
  return common::RunProgram(argc, argv, "fsmwords", Fsmwords);
}
