// Tunes that symtune and gridtune wrote with --bars become the voices of one tune, their
// measures lined up in systems.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/input.h"
#include "common/options.h"
#include "common/output.h"
#include "common/program.h"
#include "common/refusal.h"

namespace voicetune {

// A tune to read as a voice: its input, the name of its file in what is said about it ("-" for
// standard input), and a way to open it again from its start, when there is one (not for
// standard input or a pipe): a voice that loops is then read again, not held.
struct VoiceInput {
  common::Input* in;
  std::string file_name;
  std::function<std::unique_ptr<common::Input>()> reopen;
};

// voicetune's speed mechanism, on in the program; bench/voicetune turns it off (voicetune_tuned)
// and prints what it buys.
struct Tuning {
  bool held_loops = true;  // a looped voice of little text is held, not read again on each pass
};

// The most memory that a looped voice's measures are held in rather than read again from its
// file.
constexpr size_t kMostHeldLoop = size_t{1} << 20;

// The voices' names that --names gives, in order: an empty one, or one past the list, is the
// tune's title. Refused: more names than voices, a name with a control character or a double
// quote, which would end the name in the V: line.
[[nodiscard]] common::Refusal SplitNames(const std::optional<std::string>& names, size_t voices,
                                         std::vector<std::string>& split);

// The usage text after "Usage: " and the program's name; an empty line goes before it.
constexpr std::string_view kUsage =
    " tune.abc tune.abc ...\n"
    "  Combines tunes that symtune and gridtune wrote with --bars\n"
    "  into one tune in which each is a voice, in the order given,\n"
    "  their measures lined up. Result is printed to stdout.\n"
    "  tune.abc = a tune written with --bars; - for standard input\n";

// Writes the tune of the voices (two or more) with the options of the voicetune set; returns the
// exit status. It holds the measures of a system of every voice, and, with --loop, every measure
// of a voice that cannot be opened again (or, with held_loops, of at most kMostHeldLoop bytes).
// Input that cannot be read as a tune writer's barred tune, voices in different meters and names
// that cannot be written are refused through complain, in one line naming the file and line, with
// status 1: before anything is written when it is found in the headers or the first system; else
// the systems before it stay written, the tune unclosed.
int Merge(const std::vector<VoiceInput>& inputs, const common::Options& options,
          common::Output& out, const common::Complainer& complain, const Tuning& tuning = {});

// The whole program on its arguments (those after its name): the usage text, the refused
// arguments, a file that cannot be opened, or the tune; returns the exit status.
int RunCommandLine(common::Arguments args, common::Output& out, const Tuning& tuning = {});

}  // namespace voicetune
