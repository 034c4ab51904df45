// fsmwords [--count | --sample=M] [--seed=S] file.aut2 n s e1 [e2 ...]: every word of length n
// that the automaton accepts, their number, or a uniform sample of them.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "common/decimal.h"
#include "common/draws.h"
#include "common/options.h"
#include "common/program.h"
#include "fsmwords/automaton.h"
#include "fsmwords/counts.h"
#include "fsmwords/words.h"

namespace {

constexpr std::string_view kUsage =
    " file.aut2 n s e1 e2 ...\n"
    "  Generates all words of a given length accepted by an automaton.\n"
    "  Result is printed to stdout.\n"
    "  file.aut2  = automaton input file\n"
    "  n = length of words\n"
    "  s = start state\n"
    "  ei = end state i\n";

// The system's own report: the text, ": " and the reason errno gives, on standard error. What
// the reader printed goes out first, so a terminal shows the two in order; when that write
// fails, the report still comes, before the write error.
void ReportUnreadableFile(common::Output& out) {
  int reason = errno;
  const int write_error = out.FlushOrError();
  errno = reason;
  std::perror("Error reading automaton file.\n");
  if (write_error != 0) common::EndOnWriteError(write_error);
}

#ifdef FSMWORDS_MECHANISM_SWITCHES
// Only in the benchmark's build of the program: FSMWORDS_WITHOUT names one mechanism to turn off.
void TurnOffMechanism() {
  const char* name = std::getenv("FSMWORDS_WITHOUT");
  if (name == nullptr) return;
  const std::string_view without(name);
  fsmwords::Mechanisms& on = fsmwords::mechanisms;
  if (without == "suffix_blocks") on.suffix_blocks = false;
  if (without == "finish_rows") on.finish_rows = false;
  if (without == "dead_ends_where_met_twice") on.dead_ends_where_met_twice = false;
  if (without == "fetch_ahead") on.fetch_ahead = false;
  if (without == "swept_levels") on.swept_levels = false;
  if (without == "count_prefetch") fsmwords::count_mechanisms.prefetch = false;
  if (without == "count_huge_pages") fsmwords::count_mechanisms.huge_pages = false;
  if (without == "count_meet_in_middle") fsmwords::count_mechanisms.meet_in_middle = false;
  if (without == "count_threads") fsmwords::count_mechanisms.threads = false;
}
#endif

void WriteUsageText(common::Output& out) {
  common::WriteUsage(out, common::ProgramName(), kUsage);
  out.Write(common::OptionsUsage(common::OptionSet::kSampling));
}

int Fsmwords(common::Arguments args, common::Output& out) {
#ifdef FSMWORDS_MECHANISM_SWITCHES
  TurnOffMechanism();
#endif
  common::Options options;
  if (std::optional<int> status = common::TakeOptionsOrEnd(args, common::OptionSet::kSampling,
                                                           options, out, WriteUsageText)) {
    return *status;
  }
  if (args.size() < 4) {
    WriteUsageText(out);
    return common::kUsageStatus;
  }
  if (fsmwords::ReadAutomaton(args[0], out) == 0) {
    ReportUnreadableFile(out);
    return -1;
  }
  int32_t length = common::LenientInt(args[1]);
  int32_t start = common::LenientInt(args[2]);
  std::vector<int32_t> ends;
  for (size_t i = 3; i < args.size(); ++i) ends.push_back(common::LenientInt(args[i]));
  fsmwords::SetWords(length, std::move(ends));
  if (options.count) {
    fsmwords::PrintCount(start, out);
  } else if (options.sample) {
    fsmwords::PrintSample(start, *options.sample,
                          options.seed ? *options.seed : common::SystemSeed(), out);
  } else {
    fsmwords::step(start, 0, out);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return common::RunProgram(argc, argv, "fsmwords", Fsmwords);
}
