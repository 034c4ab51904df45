// The lattice path enumerator shared by quadpath, hexpath and quadpath2.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "common/options.h"
#include "common/output.h"
#include "common/program.h"

namespace paths {

constexpr int32_t kMaxWalk = 128;  // the longest walk accepted

// The state of one run, set by SetArguments before the enumeration; `walk` writes only walkstr.
extern int32_t walklen;             // n: the number of steps of every printed walk
extern int32_t a;                   // target column
extern int32_t nc;                  // highest column index: columns - 1, or -1 when there are none
extern int32_t b;                   // target row
extern int32_t nr;                  // highest row index: rows - 1, or -1 when there are none
extern char walkstr[kMaxWalk + 1];  // the walk so far: letter i is step i + 1, zero at walklen

// The only thing in which the three programs differ (besides their usage texts).
enum class StepRule {
  kSquare,        // r l u d
  kTriangular,    // r l u d, then the diagonal v (up and right) and e (down and left)
  kNonRetracing,  // r l u d, but never the step that undoes the step just taken
};

struct Point {
  int32_t column = 0;
  int32_t row = 0;
};

// Converts the seven arguments (nc nr x y a b n; args holds at least seven) and checks them in
// command-line order; the first that fails prints its "Invalid value" line to out and gives false.
// On success the process-wide variables are set, walkstr is cleared (so its terminator is at
// walklen) and start holds (x, y).
bool SetArguments(std::span<const std::string_view> args, Point& start, common::Output& out);

// The number of final steps that are replayed from memory rather than searched again: the
// walks below a point that near the end depend only on the point (and the step before it).
constexpr int32_t kReplayedSteps = 6;

// The enumerator's speed mechanisms, all on in the programs; bench/paths turns each off in turn
// and prints what it buys.
struct Tuning {
  int32_t replayed = kReplayedSteps;  // final steps replayed from an EndingCache, 2 to 8; 0: none
  bool piece_copies = true;           // walks copied into the output in whole 16-byte pieces
};

class EndingCache;

// Prints every walk of walklen steps from start to (a, b) under rule, one per line, in the
// depth-first order of the rule's steps, and returns the number of `walk` calls made. It never
// enters a step from which the target cannot be reached in exactly the steps left, so it makes
// at most walklen x (walks printed) + 1 calls, and what it keeps besides the variables above is
// bounded by walklen alone. The endings replayed are kept in cache when one is given (for the
// tests to check), else in one of its own.
uint64_t Enumerate(StepRule rule, Point start, common::Output& out, const Tuning& tuning = {},
                   EndingCache* cache = nullptr);

// One whole run of a path program, its options already taken: the usage text when fewer than
// seven arguments are given, else the checks, then the walks, their number (--count) or a
// uniform sample of them (--sample). Returns the exit status: 0, or -1 after the usage text or
// an "Invalid value" line. Arguments after the seventh are ignored.
int Run(std::string_view name, std::string_view description, StepRule rule,
        std::span<const std::string_view> args, const common::Options& options,
        common::Output& out);

// The usage text: "Usage: ", name and the argument names, then the program's own description
// lines, kUsageArguments and the lines of the options.
void WriteUsageText(std::string_view name, std::string_view description, common::Output& out);

// Prints the number of walks that the plain run prints, in decimal, and a line end.
void PrintCount(StepRule rule, Point start, common::Output& out);

// Prints m of the walks that the plain run prints, every subset of m equally likely, in the
// plain run's order; all of them when m is at least their number. The subset is a function of
// the arguments, m and seed alone.
void PrintSample(StepRule rule, Point start, uint64_t m, uint64_t seed, common::Output& out);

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
