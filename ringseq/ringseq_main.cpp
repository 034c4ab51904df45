// ringseq k n v: prints a de Bruijn sequence for k symbols of order n, ending with the digits of
// v, as one line.
#include <optional>

#include "common/decimal.h"
#include "common/options.h"
#include "common/program.h"
#include "ringseq/ringseq.h"

namespace {

constexpr std::string_view kUsage =
    " k n v\n"
    "  Generates a de Bruijn sequence for k symbols of order n.\n"
    "  A different sequence is generated for v = 0 to k^(n-1)-1.\n";

void WriteUsageText(common::Output& out) {
  common::WriteUsage(out, common::ProgramName(), kUsage);
}

int Ringseq(common::Arguments args, common::Output& out) {
  common::Options options;
  if (std::optional<int> status = common::TakeOptionsOrEnd(args, common::OptionSet::kStandard,
                                                           options, out, WriteUsageText)) {
    return *status;
  }
  if (args.size() < 3) {
    WriteUsageText(out);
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
