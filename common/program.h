// The entry frame that every program's main goes through.
#pragma once

#include <span>
#include <string_view>

#include "common/output.h"

namespace common {

// The command-line arguments after the program's name.
using Arguments = std::span<char* const>;

// A program's work: its arguments and standard output in, its exit status out.
using ProgramBody = int (*)(Arguments args, Output& out);

// The exit status after a usage text (255 as the shell sees it).
constexpr int kUsageStatus = -1;

// Runs body as the whole program. Names the program after argv[0], or own_name when argv[0] is
// absent or empty, for its messages; hands body the standard output writer and flushes it when
// body returns; returns body's status. Memory that runs out anywhere, in body or in the frame,
// ends the process through OutOfMemory.
int RunProgram(int argc, char** argv, const char* own_name, ProgramBody body);

// Ends the process as out of memory: what is buffered for standard output goes out (an exact
// prefix of the full output, as after a write error), "<program>: out of memory" goes to
// standard error, and the status is 1. For allocations that report failure by a null pointer.
[[noreturn]] void OutOfMemory();

// Marks the calling thread as a worker of the program's: memory that runs out on it throws
// std::bad_alloc, for the worker to hand back to the thread that runs the program, instead of
// ending the process from a thread that does not own the output.
void MarkWorkerThread();

// Writes "<program> (<project>) <version>\n": the program's own name (own_name of RunProgram),
// whatever name it was invoked under, and the version of the project it was built from.
void WriteVersion(Output& out);

// Writes a usage text: an empty line first when blank_line_first, then "Usage: ", name and rest
// (the argument names, a line end and the description lines).
void WriteUsage(Output& out, std::string_view name, std::string_view rest,
                bool blank_line_first = false);

}  // namespace common
