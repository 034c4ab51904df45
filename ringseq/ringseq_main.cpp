// ringseq k n v: prints a de Bruijn sequence for k symbols of order n, ending with the digits of
// v, as one line.
#include "common/decimal.h"
#include "common/program.h"
#include "ringseq/ringseq.h"

namespace {

constexpr std::string_view kUsage =
    " k n v\n"
    "  Generates a de Bruijn sequence for k symbols of order n.\n"
    "  A different sequence is generated for v = 0 to k^(n-1)-1.\n";

int Ringseq(common::Arguments args, common::Output& out) {
  if (args.size() < 3) {
    common::WriteUsage(out, common::ProgramName(), kUsage);
    return common::kUsageStatus;
  }
  const int32_t k = common::LenientInt(args[0]);
  const int32_t n = common::LenientInt(args[1]);
  const int32_t v = common::LenientInt(args[2]);
  const common::Refusal refusal = ringseq::Generate(k, n, v, out);
  if (!refusal) return 0;
  common::Complain(refusal.reason());
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  return common::RunProgram(argc, argv, "ringseq", Ringseq);
}
