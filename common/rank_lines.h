// --rank: each line of an input answered with its rank among the lines that a program prints.
#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

#include "common/input.h"
#include "common/output.h"
#include "common/refusal.h"

namespace common {

// The rank of a line (without its line end) in the program's order, 0 for the first line it
// prints; nothing when the program does not print it.
using RankOf = std::function<std::optional<mpz_class>(std::string_view line)>;

// The most characters of a line that a message shows; a longer line is shown cut, with its
// length.
constexpr size_t kShownChars = 80;

// Prints the rank of each line of in, in decimal, one a line, in the order read. A line is what
// stands before a line feed, or before the end of the input. A line that rank_of does not find
// is named instead on complain, "line N is not one of the <what>: TEXT", and the lines after it
// are still ranked. A line of more than most_chars characters (and than kShownChars) is one that
// rank_of would not find either: it is named without being held. Returns 1 when a line was not
// found or the input could not be read (said on complain too), else 0.
int PrintRanks(Input& in, size_t most_chars, std::string_view what, const RankOf& rank_of,
               Output& out, const Complainer& complain);

}  // namespace common
