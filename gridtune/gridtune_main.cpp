// gridtune inst key tempo file.lat: walks on a grid of note names become one ABC tune.
#include "common/program.h"
#include "gridtune/gridtune.h"

namespace {

int Gridtune(common::Arguments args, common::Output& out) {
  return gridtune::RunCommandLine(args, out);
}

}  // namespace

int main(int argc, char** argv) {
  return common::RunProgram(argc, argv, "gridtune", Gridtune);
}
