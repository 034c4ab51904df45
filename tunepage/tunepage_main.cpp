// tunepage folder file.abc ...: the tunes of ABC files become a page that shows and plays them.
#include "common/program.h"
#include "tunepage/tunepage.h"

namespace {

int Tunepage(common::Arguments args, common::Output& out) {
  return tunepage::RunCommandLine(args, out);
}

}  // namespace

int main(int argc, char** argv) {
  return common::RunProgram(argc, argv, "tunepage", Tunepage);
}
