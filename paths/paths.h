// The path programs' run: the command line, the argument checks, and what each option prints.
// The top layer: the enumeration (paths/walk.h) and the counts (paths/counts.h) lie below it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "common/options.h"
#include "common/output.h"
#include "common/program.h"
#include "paths/lattice.h"
#include "paths/walk.h"

namespace paths {

// Converts the seven arguments (nc nr x y a b n; args holds at least seven) and checks them in
// command-line order; the first that fails prints its "Invalid value" line to out and gives false.
// On success the process-wide variables are set, walkstr is cleared (so its terminator is at
// walklen) and setting holds the same values and the start (x, y).
bool SetArguments(std::span<const std::string_view> args, Setting& setting, common::Output& out);

// One whole run of a path program, its options already taken: the usage text when fewer than
// seven arguments are given, else the checks, then the walks, their number (--count), a uniform
// sample of them (--sample) or a slice of them (--part, --from). Returns the exit status: 0, or
// -1 after the usage text or an "Invalid value" line. Arguments after the seventh are ignored.
// The tuning switches the speed mechanisms (all on in the programs).
int Run(std::string_view name, std::string_view description, StepRule rule,
        std::span<const std::string_view> args, const common::Options& options, common::Output& out,
        const Tuning& tuning = {});

// The usage text: "Usage: ", name and the argument names, then the program's own description
// lines, kUsageArguments and the lines of the options.
void WriteUsageText(std::string_view name, std::string_view description, common::Output& out);

// Prints the number of walks that the plain run prints, in decimal, and a line end.
void PrintCount(StepRule rule, const Setting& setting, common::Output& out);

// Prints m of the walks that the plain run prints, every subset of m equally likely, in the
// plain run's order; all of them when m is at least their number. The subset is a function of
// the arguments, m and seed alone.
void PrintSample(StepRule rule, const Setting& setting, uint64_t m, uint64_t seed,
                 common::Output& out, const Tuning& tuning = {});

// Prints the slice of the plain run's lines that --part or --from asks for (common/big.h's
// SliceOf), or with --count the number of its lines: the walk of the slice's first rank is found
// in the table of counts, and the enumeration goes on from it as the plain run would.
void PrintSlice(StepRule rule, const Setting& setting, const common::Options& options,
                common::Output& out, const Tuning& tuning = {});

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

// Run over the arguments of the command line, for a program's entry module: the options first.
// A refused option is reported on standard error, followed by the usage text and the usage
// status.
int RunCommandLine(std::string_view name, std::string_view description, StepRule rule,
                   common::Arguments args, common::Output& out);

}  // namespace paths
