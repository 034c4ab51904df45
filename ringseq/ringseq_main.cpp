// ringseq k n v: prints a de Bruijn sequence for k symbols of order n, ending with the digits of
// v, as one line.
#include "common/program.h"
#include "ringseq/ringseq.h"

namespace {

int Ringseq(common::Arguments args, common::Output& out) {
  return ringseq::RunCommandLine(args, out);
}

}  // namespace

int main(int argc, char** argv) {
  return common::RunProgram(argc, argv, "ringseq", Ringseq);
}
