// voicetune tune.abc tune.abc ...: tunes written with --bars become the voices of one tune.
#include "common/program.h"
#include "voicetune/voicetune.h"

namespace {

int Voicetune(common::Arguments args, common::Output& out) {
  return voicetune::RunCommandLine(args, out);
}

}  // namespace

int main(int argc, char** argv) {
  return common::RunProgram(argc, argv, "voicetune", Voicetune);
}
