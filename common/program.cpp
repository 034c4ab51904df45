#include "common/program.h"

#include <unistd.h>

#include <new>
#include <stdexcept>

namespace common {

namespace {

Output* frame_output = nullptr;            // standard output, while a program body runs
const char* own_program_name = "toolkit";  // the program's own name, for --version
thread_local bool worker_thread = false;   // allocation failures throw on this thread

// Called by every failing operator new instead of throwing, so that running out of memory needs
// no memory of its own: not even for an exception object. A worker thread throws instead, and
// its owner ends the process.
void OnFailedAllocation() {
  if (worker_thread) throw std::bad_alloc();
  OutOfMemory();
}

}  // namespace

[[noreturn]] void OutOfMemory() {
  Output* out = frame_output;
  frame_output = nullptr;  // a failure while flushing must not flush again
  if (out != nullptr) out->Flush();
  Complain("out of memory");
  _exit(1);
}

void MarkWorkerThread() {
  worker_thread = true;
}

int RunProgram(int argc, char** argv, const char* own_name, ProgramBody body) {
  const bool named = argc > 0 && argv[0] != nullptr && argv[0][0] != '\0';
  SetProgramName(named ? argv[0] : own_name);
  own_program_name = own_name;
  std::set_new_handler(OnFailedAllocation);
  Output out(STDOUT_FILENO);
  frame_output = &out;
  int status = 0;
  try {
    status = body(Arguments(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0)), out);
  } catch (const std::bad_alloc&) {
    OutOfMemory();
  } catch (const std::length_error&) {
    // A container asked for more than it can ever hold: memory that cannot be had either.
    OutOfMemory();
  }
  out.Flush();
  frame_output = nullptr;
  return status;
}

void WriteVersion(Output& out) {
  out.Write(own_program_name);
  out.Write(" (" TOOLKIT_PROJECT ") " TOOLKIT_VERSION "\n");
}

void WriteUsage(Output& out, std::string_view name, std::string_view rest, bool blank_line_first) {
  if (blank_line_first) out.Put('\n');
  out.Write("Usage: ");
  out.Write(name);
  out.Write(rest);
}

}  // namespace common
