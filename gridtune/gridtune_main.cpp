// gridtune inst key tempo file.lat: walks on a grid of note names become one ABC tune.
#include <memory>
#include <optional>

#include "common/decimal.h"
#include "common/input.h"
#include "common/options.h"
#include "common/program.h"
#include "common/tune_header.h"
#include "gridtune/gridtune.h"

namespace {

// Turns the command line into one call of Convert: options are dealt with first, then the argument
// count, the two numbers and the lattice file, and a failure at any of these returns its exit
// status before a tune is begun.
void WriteUsageText(common::Output& out) {
  common::WriteUsage(out, common::ProgramName(), gridtune::kUsage, true);
}

int Gridtune(common::Arguments args, common::Output& out) {
  common::Options options;
  if (std::optional<int> status = common::TakeOptionsOrEnd(args, common::OptionSet::kStandard,
                                                           options, out, WriteUsageText)) {
    return *status;
  }
  // Arguments past the fourth are not looked at.
  if (args.size() < 4) {
    WriteUsageText(out);
    return common::kUsageStatus;
  }
  gridtune::Settings settings{common::LenientInt(args[0]), args[1], common::LenientInt(args[2])};
  // Checked before the file is opened, so a bad instrument or tempo is reported even when the file
  // is missing too.
  if (common::Refusal refusal = common::CheckInstrumentAndTempo(settings.inst, settings.tempo)) {
    common::Complain(refusal.reason());
    return 1;
  }
  std::unique_ptr<common::Input> in = common::Input::Open(args[3]);
  if (!in) {
    // This message goes to the tune's own output, not through Complain as the refusal above does.
    out.Write("Error opening ");
    out.Write(args[3]);
    out.Put('\n');
    return 1;
  }
  return gridtune::Convert(*in, args[3], settings, out, common::Complain);
}

}  // namespace

int main(int argc, char** argv) {
  return common::RunProgram(argc, argv, "gridtune", Gridtune);
}
