// gridtune inst key tempo file.lat: walks on a grid of note names become one ABC tune.
#include <memory>

#include "common/decimal.h"
#include "common/input.h"
#include "common/output.h"
#include "gridtune/gridtune.h"

int main(int argc, char** argv) {
  common::SetProgramName(argv[0]);
  common::Output out(1);
  if (argc < 5) {
    gridtune::WriteUsage(argv[0] != nullptr ? argv[0] : "gridtune", out);
    out.Flush();
    return -1;
  }
  std::unique_ptr<common::Input> in = common::Input::Open(argv[4]);
  if (!in) {
    out.Write("Error opening ");
    out.Write(argv[4]);
    out.Put('\n');
    out.Flush();
    return 1;
  }
  gridtune::Settings settings{common::LenientInt(argv[1]), argv[2], common::LenientInt(argv[3])};
  int status = gridtune::Convert(*in, argv[4], settings, out, common::Complain);
  out.Flush();
  return status;
}
