// ringseq k n v: prints a de Bruijn sequence for k symbols of order n, ending with the digits of
// v, as one line.
#include "common/decimal.h"
#include "common/output.h"
#include "ringseq/ringseq.h"

namespace {

void WriteUsage(const char* name, common::Output& out) {
  out.Write("Usage: ");
  out.Write(name);
  out.Write(" k n v\n");
  out.Write("  Generates a de Bruijn sequence for k symbols of order n.\n");
  out.Write("  A different sequence is generated for v = 0 to k^(n-1)-1.\n");
}

}  // namespace

int main(int argc, char** argv) {
  const char* name = argc > 0 && argv[0] != nullptr ? argv[0] : "";
  common::SetProgramName(name);
  common::Output out(1);
  if (argc < 4) {
    WriteUsage(name, out);
    out.Flush();
    return -1;
  }
  const int32_t k = common::LenientInt(argv[1]);
  const int32_t n = common::LenientInt(argv[2]);
  const int32_t v = common::LenientInt(argv[3]);
  std::string refusal;
  const int status = ringseq::Generate(k, n, v, out, refusal);
  out.Flush();
  if (status != 0) common::Complain(refusal);
  return status;
}
