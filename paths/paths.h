// The path programs' run: the command line, the argument checks, and what each option prints.
// The top layer: the enumeration (paths/walk.h) and the counts (paths/counts.h) lie below it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "common/input.h"
#include "common/options.h"
#include "common/output.h"
#include "common/program.h"
#include "common/refusal.h"
#include "paths/lattice.h"
#include "paths/walk.h"

namespace paths {

// The whole run of the program of a step rule (quadpath, hexpath, quadpath2) on its command line
// after the program's name: the options, then nc nr x y a b n, the rest ignored. Prints the usage
// text when fewer than seven arguments are given, else checks them, then prints the walks, their
// number (--count), their number for every length up to n (--series), a uniform sample of them
// (--sample), a slice of them (--part, --from) or the ranks of the walks on standard input
// (--rank). The plain run takes lengths up to kMaxWalk, the options any. Returns the exit
// status: 0; -1 after the usage text, a refused option (reported on standard error first) or an
// "Invalid value" line; 1 after a count that does not fit its table, or a line of --rank that is
// not one of the walks (reported on standard error). The tuning switches the speed mechanisms
// (all on in the programs).
int RunCommandLine(StepRule rule, common::Arguments args, common::Output& out,
                   const Tuning& tuning = {});

// The step rule of the program of that name, if it is one of the three.
std::optional<StepRule> RuleOfProgram(std::string_view name);

// Converts the seven arguments (nc nr x y a b n; args holds at least seven) and checks them in
// command-line order, n against most_length; refuses the first that fails with its "Invalid
// value" line (without its line end). Else the process-wide variables are set, walkstr is
// cleared (so its terminator is at walklen, for a walk that it holds) and setting holds the same
// values and the start (x, y).
common::Refusal SetArguments(std::span<const std::string_view> args, Setting& setting,
                             int32_t most_length = kMaxWalk);

// Prints the number of walks that the plain run prints, in decimal, and a line end. Refuses a
// count that does not fit its table, printing nothing.
common::Refusal PrintCount(StepRule rule, const Setting& setting, common::Output& out,
                           const Tuning& tuning = {});

// Prints, for every length s from 0 to n, a line "s count": the number of walks of s steps from
// the start to the target, as --count of the same arguments with length s prints it. Refuses a
// count that does not fit its table.
common::Refusal PrintSeries(StepRule rule, const Setting& setting, common::Output& out,
                            const Tuning& tuning = {});

// Prints m of the walks that the plain run prints, every subset of m equally likely, in the
// plain run's order; all of them when m is at least their number. The subset is a function of
// the arguments, m and seed alone. Refuses a count that does not fit its table, printing nothing.
common::Refusal PrintSample(StepRule rule, const Setting& setting, uint64_t m, uint64_t seed,
                            common::Output& out, const Tuning& tuning = {});

// Prints the slice of the plain run's lines that --part or --from asks for (common/big.h's
// SliceOf), or with --count the number of its lines: the walk of the slice's first rank is found
// in the table of counts, and the enumeration goes on from it as the plain run would (past
// kMaxWalk steps, the descent of the table goes on from rank to rank). Refuses a count that does
// not fit its table, printing nothing.
common::Refusal PrintSlice(StepRule rule, const Setting& setting, const common::Options& options,
                           common::Output& out, const Tuning& tuning = {});

// Prints the rank of each walk read from in, one a line, as common::PrintRanks does: its rank in
// the plain run's order, so that the first line of --from=R has rank R. A line that is not one of
// the walks is named on complain (standard error in the programs). Returns 1 after such a line
// or a read error, else 0.
int PrintRanks(StepRule rule, const Setting& setting, common::Input& in, common::Output& out,
               const common::Complainer& complain = common::Complain);

// The usage lines that describe the arguments, the same in the three programs.
constexpr std::string_view kUsageArguments =
    "  Result is printed to stdout.\n"
    "  nc = number of columns\n"
    "  nr = number of rows\n"
    "  x = 0,1,...,nc-1\n"
    "  y = 0,1,...,nr-1\n"
    "  a = 0,1,...,nc-1\n"
    "  b = 0,1,...,nr-1\n"
    "  n = path length < 128\n";

}  // namespace paths
