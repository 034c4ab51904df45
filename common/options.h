// The options that come before a program's positional arguments, GNU style.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/program.h"
#include "common/refusal.h"

namespace common {

// Which options a program takes.
enum class OptionSet {
  kSampling,  // --count, --sample=M, --seed=S, --part=I/K, --from=R: the enumerating programs
  kSeed,      // --seed=S alone: randpick
};

// --part=I/K: the I-th of K contiguous slices of the lines, 1 <= I <= K.
struct Part {
  uint64_t index = 1;  // I
  uint64_t count = 1;  // K
  bool operator==(const Part&) const = default;
};

struct Options {
  bool count = false;               // --count: print the number of lines, not the lines
  std::optional<uint64_t> sample;   // --sample=M: print M lines chosen uniformly at random
  std::optional<uint64_t> seed;     // --seed=S: choose repeatably
  std::optional<Part> part;         // --part=I/K: print one of K slices of the lines
  std::optional<std::string> from;  // --from=R: print the lines from rank R on; R's digits, of
                                    // any size (common/big.h's SliceOf reads them)
};

// Takes the leading options off args: every argument that begins with "--", up to the first
// that does not, or up to a bare "--", which is taken off too. A repeated option counts once,
// the last value winning. An unknown option, a missing or malformed value (M and S are decimal
// numbers of 0 to 2^64 - 1, digits only; I and K of --part too, with 1 <= I <= K; R of --from
// digits of any number), --count with --sample, and --part or --from with --sample or with each
// other, are refused; the caller then prints its usage text and ends with the usage status.
Refusal TakeOptions(Arguments& args, OptionSet set, Options& options);

// The usage lines that describe the options of a set, after a program's own usage lines.
std::string_view OptionsUsage(OptionSet set);

// A decimal number of 0 to 2^64 - 1 written with digits alone; empty for anything else.
std::optional<uint64_t> ParseUnsigned(std::string_view text);

}  // namespace common
