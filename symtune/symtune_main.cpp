// symtune file.str inst key tempo unit: a symbol-string file becomes one ABC tune.
#include <memory>
#include <optional>

#include "common/decimal.h"
#include "common/input.h"
#include "common/options.h"
#include "common/program.h"
#include "common/tune_header.h"
#include "symtune/symtune.h"

namespace {

// Passed as the callback for the options step and also called directly when arguments are missing,
// so both paths print the same text.
void WriteUsageText(common::Output& out) {
  common::WriteUsage(out, common::ProgramName(), symtune::kUsage, true);
}

int Symtune(common::Arguments args, common::Output& out) {
  common::Options options;
  if (std::optional<int> status = common::TakeOptionsOrEnd(args, common::OptionSet::kStandard,
                                                           options, out, WriteUsageText)) {
    return *status;
  }
  // Counts what is left once the options are taken: file, inst, key, tempo and unit. A sixth
  // argument and later ones are ignored.
  if (args.size() < 5) {
    WriteUsageText(out);
    return common::kUsageStatus;
  }
  symtune::Settings settings{common::LenientInt(args[1]), args[2], common::LenientInt(args[3]),
                             args[4]};
  // Checked before the file is opened, so a bad instrument or tempo is the one reported even when
  // the file cannot be opened either.
  if (common::Refusal refusal = common::CheckInstrumentAndTempo(settings.inst, settings.tempo)) {
    common::Complain(refusal.reason());
    return 1;
  }
  std::unique_ptr<common::Input> in = common::Input::Open(args[0]);
  if (!in) {
    out.Write("Error opening ");
    out.Write(args[0]);
    out.Put('\n');
    return 1;
  }
  return symtune::Convert(*in, args[0], settings, out, common::Complain);
}

}  // namespace

int main(int argc, char** argv) {
  return common::RunProgram(argc, argv, "symtune", Symtune);
}
