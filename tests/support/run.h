// Runs a built program as a user would and captures what it shows.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace testing_support {

struct RunOptions {
  std::string input;        // standard input, unless input_file is set
  std::string input_file;   // a file opened as standard input
  std::string output_file;  // a file (for example /dev/full) as standard output
  std::string argv0;        // the name the program is invoked under; its path when empty
  size_t memory_limit = size_t{512} << 20;  // address-space limit, ignored under sanitizers
  size_t stack_limit = 0;                   // stack limit in bytes; 0 leaves it as it is
  std::vector<std::string> environment;     // NAME=value entries added to the environment
  int timeout_seconds = 60;
};

struct RunResult {
  std::string out;
  std::string err;
  int status = -1;  // exit status 0..255, or 128 + signal number
  bool timed_out = false;
  size_t peak_rss = 0;  // the child's peak resident memory, in bytes
};

// Whether this build runs under the address or the thread sanitizer, which can run under no
// address-space limit: memory limits are then not set, and tests check peak_rss instead.
bool UnderSanitizer();

// Options under which every read of a file the program opens fails with EIO ("Input/output
// error") once `bytes` bytes have been read. Not available under the sanitizers.
RunOptions FailingReadsAfter(size_t bytes);

// Path of a program in the build's bin folder.
std::string Bin(const std::string& name);

RunResult Run(const std::string& program, const std::vector<std::string>& args,
              const RunOptions& options = {});

// Runs a shell command line with /bin/sh -c.
RunResult Shell(const std::string& command, const RunOptions& options = {});

// A fresh folder that is removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // Writes a file in the folder and returns its path.
  std::string Write(const std::string& name, const std::string& content) const;

 private:
  std::string path_;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& content);

// Whether a program can be found on PATH.
bool HaveProgram(const std::string& name);

}  // namespace testing_support
