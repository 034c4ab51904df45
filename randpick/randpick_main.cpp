// randpick [--seed=S] n m: copies a uniformly random subset of m of the first n lines of standard
// input.
#include "common/program.h"
#include "randpick/lines.h"

namespace {

int Randpick(common::Arguments args, common::Output& out) {
  return randpick::RunCommandLine(args, out);
}

}  // namespace

int main(int argc, char** argv) {
  return common::RunProgram(argc, argv, "randpick", Randpick);
}
