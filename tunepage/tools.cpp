/*
 * Finds programs on PATH and runs them with a time limit. RunTool starts the child with its output
 * sent to a file, WaitWithin polls until it ends or kills it, and only then is the file read back.
 * Using a file rather than a pipe means the child cannot block on output nobody is reading.
 */
#include "tunepage/tools.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

namespace tunepage {

namespace {

// How often a running tool is looked at while it runs.
constexpr long kPollNanoseconds = 5'000'000;

// Waits for pid until the deadline; kills it past that. Returns whether it ended in time.
bool WaitWithin(pid_t pid, int timeout_seconds, int& wait_status) {
  // 200 looks a second, so 10 seconds make 2000. The loop includes the last count, so even a
  // timeout of 0 looks once.
  const long most_polls = timeout_seconds * (1'000'000'000L / kPollNanoseconds);
  for (long polls = 0; polls <= most_polls; ++polls) {
    const pid_t ended = waitpid(pid, &wait_status, WNOHANG);
    if (ended == pid) return true;
    if (ended < 0 && errno != EINTR) return true;
    const timespec pause{0, kPollNanoseconds};
    nanosleep(&pause, nullptr);
  }
  kill(pid, SIGKILL);
  // Collects the killed child, which would otherwise stay as a zombie, and retries when a signal
  // interrupts the wait.
  while (waitpid(pid, &wait_status, 0) < 0 && errno == EINTR) {
  }
  return false;
}

std::string ReadText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

// An empty entry in PATH means the current folder: /a::/b is searched as /a, then ., then /b. The
// first match wins.
std::optional<std::string> FindOnPath(std::string_view name) {
  const char* path = std::getenv("PATH");
  std::string_view folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    const size_t end = folders.find(':');
    std::string folder(folders.substr(0, end));
    std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + std::string(name);
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    if (end == std::string_view::npos) return std::nullopt;
    folders.remove_prefix(end + 1);
  }
}

// argv must not be empty. A nonzero exit status is not a refusal, so the caller has to check
// run.status. run.said is filled before the ending is judged, and so is there after a timeout or a
// signal as well.
common::Refusal RunTool(const std::vector<std::string>& argv, const std::string& said_file,
                        int timeout_seconds, ToolRun& run) {
  // These pointers lead into argv's own strings, and the list must end with a null pointer.
  std::vector<char*> words;
  for (const std::string& word : argv) words.push_back(const_cast<char*>(word.c_str()));
  words.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, said_file.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Must come after the open of standard output. Duplicating the descriptor shares one file
  // offset, so the two streams do not overwrite each other.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = 0;
  // Returns the error number itself, so errno is not consulted.
  const int error = posix_spawnp(&pid, words[0], &actions, nullptr, words.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    return common::Refusal::Because(argv[0] + " cannot be started: " + std::strerror(error));
  }
  int wait_status = 0;
  const bool in_time = WaitWithin(pid, timeout_seconds, wait_status);
  run.said = ReadText(said_file);
  if (!in_time) {
    return common::Refusal::Because(argv[0] + " did not end within " +
                                    std::to_string(timeout_seconds) + " s, and was stopped");
  }
  if (WIFSIGNALED(wait_status)) {
    return common::Refusal::Because(argv[0] + " ended by signal " +
                                    std::to_string(WTERMSIG(wait_status)));
  }
  run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 1;
  return {};
}

}  // namespace tunepage
