// The options that come before a program's positional arguments, GNU style.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/program.h"
#include "common/refusal.h"

namespace common {

// Which options a program takes; every set also takes --help and --version.
enum class OptionSet {
  kSampling,  // --count, --series, --sample=M, --seed=S, --part=I/K, --from=R, --rank: the
              // enumerating programs
  kSeed,      // --seed=S alone: randpick
  kTune,      // --bars, --meter=N/D, --bars-per-line=K, --index=N, --title=T: the tune writers
  kGridTune,  // kTune's, and --walks, --start=C,R, --rhythm=R, --repeats=N, --rest=T: gridtune
  kLetters,   // --letters: ringseq
  kVoices,    // --names=A,B,..., --loop, --bars-per-line=K, --index=N, --title=T: voicetune
  kStandard,  // --help and --version alone
  kPage,      // --abcjs=DIR, --soundfont=FILE, --title=T: tunepage
};

// A meter N/D: N beats of the note value 1/D.
struct Meter {
  // How the M: line shows it: as N/D, or as the sign C (common time, 4/4) or C| (cut time, 2/2).
  enum class Sign : uint8_t { kFraction, kCommonTime, kCutTime };

  uint32_t beats = 4;
  uint32_t beat_value = 4;
  Sign sign = Sign::kFraction;

  bool operator==(const Meter&) const = default;
};

// The longest measure, in whole notes, of a meter taken: abcm2ps refuses longer ones ("Too big
// meter value") and draws nothing.
constexpr uint32_t kMostMeasureWholes = 16;

// A meter as --meter and the M: line give it: N/D with N from 1 to 64 and D one of 1, 2, 4 ...
// 64, with N/D at most kMostMeasureWholes, or C or C|; empty for anything else.
std::optional<Meter> ParseMeter(std::string_view text);

// The meter as the M: line shows it: N/D, C or C|.
std::string MeterText(const Meter& meter);

// --part=I/K: the I-th of K contiguous slices of the lines, 1 <= I <= K.
struct Part {
  uint64_t index = 1;  // I
  uint64_t count = 1;  // K
  bool operator==(const Part&) const = default;
};

// --start=C,R: a column and a row, any 32-bit numbers (a point outside the grid wraps into it).
struct GridPoint {
  int32_t column = 0;
  int32_t row = 0;
};

struct Options {
  bool help = false;                // --help: print the usage text, status 0
  bool version = false;             // --version: print the program's name and version, status 0
  bool count = false;               // --count: print the number of lines, not the lines
  bool series = false;              // --series: the number of lines for every length 0 to n
  std::optional<uint64_t> sample;   // --sample=M: print M lines chosen uniformly at random
  std::optional<uint64_t> seed;     // --seed=S: choose repeatably
  std::optional<Part> part;         // --part=I/K: print one of K slices of the lines
  std::optional<std::string> from;  // --from=R: print the lines from rank R on; R's digits, of
                                    // any size (common/big.h's SliceOf reads them)
  bool rank = false;                // --rank: the rank of each line of standard input

  bool bars = false;                      // --bars: bar lines, and notes tied across them
  std::optional<Meter> meter;             // --meter=N/D, C or C|: as ParseMeter takes it
  std::optional<uint64_t> bars_per_line;  // --bars-per-line=K (K >= 1, with --bars)
  bool line_on_bar = false;               // --line-on-bar (with --bars): a line starts a measure
  std::optional<uint64_t> index;          // --index=N: the tune's number, 1 to 2^31 - 1
  std::optional<std::string> title;       // --title=T: the tune's (tunepage: the page's) title

  bool letters = false;  // --letters: symbols written as the characters of their symbol values

  bool walks = false;                 // --walks: walk strings on standard input, one a line
  std::optional<GridPoint> start;     // --start=C,R: where each walk starts
  std::optional<std::string> rhythm;  // --rhythm=R: the rhythm of each walk
  std::optional<uint64_t> repeats;    // --repeats=N: how often each walk is played, 0 to 2^31 - 1
  std::optional<std::string> rest;    // --rest=T: written after each walk

  std::optional<std::string> names;  // --names=A,B,...: the voices' names, as given
  bool loop = false;                 // --loop: a voice that ends early starts again

  std::optional<std::string> abcjs;      // --abcjs=DIR: the abcjs package to copy the page's from
  std::optional<std::string> soundfont;  // --soundfont=FILE: the General MIDI sound font
};

// Takes the leading options off args: every argument that begins with "--", up to the first
// that does not, or up to a bare "--", which is taken off too; --help and --version end the
// options there, the rest unread; every set takes those two. A repeated option counts once, the
// last value winning. An unknown option, a missing or malformed value (M and S are decimal
// numbers of 0 to 2^64 - 1, digits only; I and K of --part too, with 1 <= I <= K; R of --from
// digits of any number), --count with --sample, --part or --from with --sample or with each
// other, --series with --sample, --part, --from or --rank, --rank with --count, --sample, --part
// or --from, --bars-per-line or --line-on-bar without --bars (but in voicetune's set), and --start,
// --rhythm, --repeats or --rest without --walks are refused; the caller then prints its usage
// text and ends with the usage status.
Refusal TakeOptions(Arguments& args, OptionSet set, Options& options);

// Writes a program's usage text.
using UsageWriter = std::function<void(Output& out)>;

// TakeOptions, and the answer to the options that end a run there: a refusal on standard error
// and the usage text, for the usage status; --help the usage text, --version the program's name
// and version (WriteVersion), for status 0. Returns the status to end with, or nothing when the
// program goes on with its arguments, after a warning on standard error for each argument that
// names an option (OptionsAmongArguments), unless a bare -- ended the options.
std::optional<int> TakeOptionsOrEnd(Arguments& args, OptionSet set, Options& options, Output& out,
                                    const UsageWriter& write_usage);

// The arguments that name an option of the set (valid or not), which come after the positional
// arguments begin and so are read as arguments.
std::vector<std::string_view> OptionsAmongArguments(Arguments args, OptionSet set);

// The usage lines that describe the options of a set, after a program's own usage lines.
std::string_view OptionsUsage(OptionSet set);

// A decimal number of 0 to 2^64 - 1 written with digits alone, with any number of leading zeros;
// empty for anything else.
std::optional<uint64_t> ParseUnsigned(std::string_view text);

}  // namespace common
