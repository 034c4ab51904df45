// fsmwords as a whole, after the program's name: the options, the file, the walk or the counts.
#pragma once

#include <cstdint>
#include <vector>

#include "common/input.h"
#include "common/options.h"
#include "common/output.h"
#include "common/program.h"
#include "common/refusal.h"
#include "fsmwords/tuning.h"
#include "fsmwords/words.h"

namespace fsmwords {

// The whole run of fsmwords on its command line after the program's name (options, then
// file.aut2 n s e1 [e2 ...]): returns the exit status, the usage text and -1 for too few
// arguments or a refused option (reported on standard error first), -1 for a file that cannot be
// read, 1 after a line of --rank that is not one of the words, else 0. The tuning switches the
// speed mechanisms (all on in the program).
int RunCommandLine(common::Arguments args, common::Output& out, const Tuning& tuning = {});

// Prints the number of lines that the plain walk from start prints, or, with --part or --from,
// of the slice of them the options ask for, in decimal, and a line end.
void PrintCount(const Words& words, int32_t start, const common::Options& options,
                common::Output& out, const Tuning& tuning = {});

// Prints the slice of the plain walk's lines that --part or --from asks for: exactly those lines,
// so that the slices of a run, put together in order, are the run. A slice that starts later
// than the first line costs one count and the finding of its first line's path; from there it
// walks on as the plain walk does.
void PrintSlice(const Words& words, int32_t start, const common::Options& options,
                common::Output& out, const Tuning& tuning = {});

// Prints, for every length d from 0 to n, a line "d count": the number of lines of that length
// that the plain walk from start prints, from one pass over the levels from the start.
void PrintSeries(const Words& words, int32_t start, common::Output& out, const Tuning& tuning = {});

// Prints the rank of each word read from in, one a line, as common::PrintRanks does: the rank of
// its first line in the plain walk's order, so that the first line of --from=R has rank R. A line
// that the walk does not print is named on complain (standard error in the program). Returns 1
// after such a line or a read error, else 0.
int PrintRanks(const Words& words, int32_t start, common::Input& in, common::Output& out,
               const Tuning& tuning = {}, const common::Complainer& complain = common::Complain);

// Prints m of the lines that the plain walk prints, every subset of m equally likely, in the
// plain walk's order, each as soon as it is found; all of them, by the plain walk, when m is at
// least their number. The lines are a function of the automaton, the arguments, m and seed
// alone.
void PrintSample(const Words& words, int32_t start, uint64_t m, uint64_t seed, common::Output& out,
                 const Tuning& tuning = {});

}  // namespace fsmwords
