// The programs that make a tune's MIDI file and sound, started without a shell.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/refusal.h"

namespace tunepage {

// Where a program of that name is on PATH, or empty.
std::optional<std::string> FindOnPath(std::string_view name);

// What a program said and how it ended.
struct ToolRun {
  std::string said;  // its standard output and standard error, interleaved as written
  int status = 0;    // its exit status
};

// Runs argv[0] (found on PATH) with argv, standard input from /dev/null, standard output and
// error to said_file, which is read back into ToolRun::said. Refuses a program that cannot be
// started, that ends by a signal, or that runs longer than timeout_seconds (it is then killed).
[[nodiscard]] common::Refusal RunTool(const std::vector<std::string>& argv,
                                      const std::string& said_file, int timeout_seconds,
                                      ToolRun& run);

}  // namespace tunepage
