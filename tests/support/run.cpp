/*
 * Starts a program with chosen descriptors, environment and limits, and gathers its output, exit
 * status and peak memory. Run prepares the argument and environment arrays and the pipes, forks,
 * and lets StartChild turn the copy into the program. The parent then closes the child's pipe
 * ends, moves the data in Exchange until both outputs close or the deadline passes, and reaps the
 * child. Folder and file helpers for tests stand beside it, and failed system calls mostly surface
 * as exceptions through Fail.
 */
#include "tests/support/run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#ifndef TOOLKIT_BIN_DIR
#error "TOOLKIT_BIN_DIR must name the folder of the built programs"
#endif

// Sanitizers reserve far more address space than any limit a test would set.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define UNDER_SANITIZER 1
#endif
#endif

namespace testing_support {

namespace {

// Reads errno, so call it right after the failing call, before another one can overwrite it.
[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

// Runs in the child between fork and exec: async-signal-safe calls only.
[[noreturn]] void StartChild(const char* path, char* const* argv, char* const* envp, int in_fd,
                             int out_fd, int err_fd, size_t memory_limit, size_t stack_limit) {
  // The copies made by dup2 lose the close-on-exec flag, so these three survive execve while the
  // O_CLOEXEC originals vanish.
  dup2(in_fd, 0);
  dup2(out_fd, 1);
  dup2(err_fd, 2);
  // An ignored signal stays ignored across execve, and Run ignores SIGPIPE in the parent; without
  // this the program would inherit that.
  signal(SIGPIPE, SIG_DFL);
#ifndef UNDER_SANITIZER
  struct rlimit limit;
  limit.rlim_cur = limit.rlim_max = memory_limit;
  setrlimit(RLIMIT_AS, &limit);
#else
  (void)memory_limit;
#endif
  if (stack_limit != 0) {
    struct rlimit stack;
    stack.rlim_cur = stack.rlim_max = stack_limit;
    setrlimit(RLIMIT_STACK, &stack);
  }
  execve(path, argv, envp);
  // Reached only when execve fails. _exit skips the exit handlers and stream buffers copied from
  // the test process.
  _exit(127);
}

// Closes nothing itself: Run has to close each end at the right moment.
struct Pipe {
  int read_end = -1;
  int write_end = -1;
  Pipe() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) Fail("pipe");
    read_end = ends[0];
    write_end = ends[1];
  }
};

// The -1 marks the descriptor as closed for Exchange and makes a second call harmless.
void CloseIfOpen(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// Feeds standard input and drains both output pipes until the child closes them or time is up.
bool Exchange(const std::string& input, int& in_fd, int& out_fd, int& err_fd, RunResult& result,
              std::chrono::steady_clock::time_point deadline) {
  size_t fed = 0;
  if (in_fd >= 0 && input.empty()) CloseIfOpen(in_fd);
  // A blocking write of input larger than the pipe could hang while the child itself waits for its
  // output to be drained.
  if (in_fd >= 0) fcntl(in_fd, F_SETFL, O_NONBLOCK);
  char chunk[1 << 16];
  while (out_fd >= 0 || err_fd >= 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Whole milliseconds are counted, so a remainder of 0.4 ms is already time up.
    if (left.count() <= 0) return false;
    pollfd fds[3];
    int count = 0;
    // Closed descriptors get no slot, so owners leads from a slot back to its variable: with
    // out_fd closed, slot 0 is err_fd.
    int* owners[3];
    short events[3] = {POLLIN, POLLIN, POLLOUT};
    int* candidates[3] = {&out_fd, &err_fd, &in_fd};
    for (int i = 0; i < 3; ++i) {
      if (*candidates[i] < 0) continue;
      fds[count] = pollfd{*candidates[i], events[i], 0};
      owners[count++] = candidates[i];
    }
    int ready = poll(fds, count, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) Fail("poll");
    for (int i = 0; i < count; ++i) {
      if (fds[i].revents == 0) continue;
      int& fd = *owners[i];
      if (&fd == &in_fd) {
        ssize_t put = write(fd, input.data() + fed, input.size() - fed);
        if (put > 0) fed += static_cast<size_t>(put);
        // EAGAIN means the pipe is full and the rest waits for the next poll; another error, such
        // as EPIPE from a child that stopped reading, ends the feeding.
        if (put < 0 && errno != EAGAIN) CloseIfOpen(fd);
        if (fed == input.size()) CloseIfOpen(fd);
        continue;
      }
      ssize_t got = read(fd, chunk, sizeof chunk);
      if (got > 0) {
        (&fd == &out_fd ? result.out : result.err).append(chunk, static_cast<size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        CloseIfOpen(fd);
      }
    }
  }
  return true;
}

}  // namespace

// The read that crosses the limit is shortened, not failed: with 10 bytes, a read of 4096 gets at
// most 10 and the next one fails.
RunOptions FailingReadsAfter(size_t bytes) {
  RunOptions options;
  options.environment = {std::string("LD_PRELOAD=") + TOOLKIT_FAILING_READ,
                         "FAILING_READ_AFTER=" + std::to_string(bytes)};
  return options;
}

bool UnderSanitizer() {
#ifdef UNDER_SANITIZER
  return true;
#else
  return false;
#endif
}

std::string Bin(const std::string& name) {
  return std::string(TOOLKIT_BIN_DIR) + "/" + name;
}

RunResult Run(const std::string& program, const std::vector<std::string>& args,
              const RunOptions& options) {
  std::vector<std::string> words;
  words.push_back(options.argv0.empty() ? program : options.argv0);
  words.insert(words.end(), args.begin(), args.end());
  // These pointers refer into words, which must not change from here on. They are built before the
  // fork because the child may not allocate.
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  // The added entries come first, so a lookup that stops at the first match prefers them to
  // inherited ones.
  std::vector<std::string> environment = options.environment;
  for (char** entry = environ; *entry != nullptr; ++entry) environment.push_back(*entry);
  std::vector<char*> envp;
  for (auto& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  Pipe in_pipe, out_pipe, err_pipe;
  int child_in = in_pipe.read_end;
  if (!options.input_file.empty()) {
    child_in = open(options.input_file.c_str(), O_RDONLY | O_CLOEXEC);
    if (child_in < 0) Fail("open " + options.input_file);
  }
  int child_out = out_pipe.write_end;
  if (!options.output_file.empty()) {
    child_out = open(options.output_file.c_str(), O_WRONLY | O_CLOEXEC);
    if (child_out < 0) Fail("open " + options.output_file);
  }

  pid_t pid = fork();
  if (pid < 0) Fail("fork");
  if (pid == 0) {
    StartChild(program.c_str(), argv.data(), envp.data(), child_in, child_out, err_pipe.write_end,
               options.memory_limit, options.stack_limit);
  }
  if (child_in != in_pipe.read_end) close(child_in);
  if (child_out != out_pipe.write_end) close(child_out);
  // If the parent kept a write end open, the output would never reach end of file and Exchange
  // would run until its deadline.
  close(in_pipe.read_end);
  close(out_pipe.write_end);
  close(err_pipe.write_end);
  int in_fd = options.input_file.empty() ? in_pipe.write_end : -1;
  if (in_fd < 0) close(in_pipe.write_end);

  RunResult result;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeout_seconds);
  // The test process must not die when the child stops reading its input early.
  signal(SIGPIPE, SIG_IGN);
  bool finished =
      Exchange(options.input, in_fd, out_pipe.read_end, err_pipe.read_end, result, deadline);
  if (!finished) {
    result.timed_out = true;
    // SIGKILL cannot be caught; a child ended by it gets status 128 + 9 = 137.
    kill(pid, SIGKILL);
  }
  CloseIfOpen(in_fd);
  CloseIfOpen(out_pipe.read_end);
  CloseIfOpen(err_pipe.read_end);
  int wait_status = 0;
  struct rusage usage {};
  while (wait4(pid, &wait_status, 0, &usage) < 0 && errno == EINTR) {
  }
  // Linux gives ru_maxrss in units of 1024 bytes.
  result.peak_rss = static_cast<size_t>(usage.ru_maxrss) * 1024;
  result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  return result;
}

// Limits given in the options apply to the shell and are inherited by what it starts.
RunResult Shell(const std::string& command, const RunOptions& options) {
  return Run("/bin/sh", {"-c", command}, options);
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "toolkit-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern then holds the real path.
  if (mkdtemp(pattern.data()) == nullptr) Fail("mkdtemp");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code overload reports failure without throwing, as a destructor must not throw.
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::Write(const std::string& name, const std::string& content) const {
  std::string file = path_ + "/" + name;
  WriteFile(file, content);
  return file;
}

void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream stream(path, std::ios::binary);
  stream << content;
  if (!stream) Fail("write " + path);
}

// A file that cannot be opened gives an empty string, just like an empty file.
std::string ReadFile(const std::string& path) {
  std::ifstream stream(path, std::ios::binary);
  std::ostringstream content;
  content << stream.rdbuf();
  return content.str();
}

bool HaveProgram(const std::string& name) {
  const char* path = getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    // Empty PATH entries are skipped, and an unset PATH finds nothing.
    if (!folder.empty() && access((folder + "/" + name).c_str(), X_OK) == 0) return true;
  }
  return false;
}

}  // namespace testing_support
