// Side by side, on automata generated with a fixed seed: the fsmwords walk, the plain reference
// walk, and the floor (the same bytes written to the same sink). Each run writes to one regular
// file, emptied before every run; the figures are medians over interleaved rounds.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench/fsmwords/reference.h"
#include "common/output.h"
#include "fsmwords/automaton.h"
#include "fsmwords/words.h"

extern char** environ;

namespace {

constexpr int kRounds = 15;
constexpr int kStates = 20;
constexpr int kTransitions = 3;

struct Workload {
  std::string name;
  std::string automaton;  // the file's text
  int32_t n;
  int32_t start;
  std::vector<int32_t> ends;
  bool plain_walk_feasible;  // the reference walks every path: 3^25 of them are too many
};

class Generator {
 public:
  explicit Generator(uint32_t seed) : random_(seed) {}
  int32_t Below(int32_t bound) { return static_cast<int32_t>(random_() % uint32_t(bound)); }
  std::string Pair(int32_t target) {
    return " (" + std::to_string(target) + "," + std::string(1, char('a' + Below(26))) + ")";
  }

 private:
  std::mt19937 random_;
};

std::vector<int32_t> EvenStates() {
  std::vector<int32_t> even;
  for (int32_t s = 0; s < kStates; s += 2) even.push_back(s);
  return even;
}

// The first pair of every state leads to an end state, so every state can finish in any number
// of transitions.
Workload EveryStateCanFinish(Generator& random) {
  Workload work{
      "every state can finish", std::to_string(kStates) + "\n", 12, 0, EvenStates(), true};
  for (int32_t s = 0; s < kStates; ++s) {
    work.automaton += std::to_string(s);
    work.automaton += random.Pair(2 * random.Below(kStates / 2));
    for (int t = 1; t < kTransitions; ++t) work.automaton += random.Pair(random.Below(kStates));
    work.automaton += "\n";
  }
  return work;
}

// States 0 to 4 are the end states and each leads to one of them; states 5 to 19 lead only
// among themselves, so none of them can reach an end state.
Workload FifteenDeadEnds(Generator& random) {
  const int32_t live = 5;
  Workload work{"15 of 20 states dead ends", std::to_string(kStates) + "\n", 12, 0, {}, true};
  for (int32_t s = 0; s < live; ++s) work.ends.push_back(s);
  for (int32_t s = 0; s < kStates; ++s) {
    work.automaton += std::to_string(s);
    bool dead = s >= live;
    work.automaton += random.Pair(dead ? live + random.Below(kStates - live) : random.Below(live));
    for (int t = 1; t < kTransitions; ++t) {
      work.automaton +=
          random.Pair(dead ? live + random.Below(kStates - live) : random.Below(kStates));
    }
    work.automaton += "\n";
  }
  return work;
}

// Every transition changes the parity of the state, so an odd number of them never leads from
// the even start to an even end state.
Workload NoWordOfLength25(Generator& random) {
  Workload work{"no word of length 25", std::to_string(kStates) + "\n", 25, 0, EvenStates(), false};
  for (int32_t s = 0; s < kStates; ++s) {
    work.automaton += std::to_string(s);
    for (int t = 0; t < kTransitions; ++t) {
      work.automaton += random.Pair(2 * random.Below(kStates / 2) + (s % 2 == 0 ? 1 : 0));
    }
    work.automaton += "\n";
  }
  return work;
}

[[noreturn]] void Fail(const std::string& what) {
  std::perror(what.c_str());
  std::exit(1);
}

// The regular file every contender writes to.
class Sink {
 public:
  explicit Sink(const std::string& path) : path_(path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd_ < 0) Fail(path);
  }
  ~Sink() {
    ::close(fd_);
    ::unlink(path_.c_str());
  }
  int fd() const { return fd_; }
  void Empty() {
    if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0) Fail("empty the sink");
  }
  std::string Content() const {
    std::string content;
    char block[1 << 16];
    for (off_t at = 0;;) {
      ssize_t got = ::pread(fd_, block, sizeof block, at);
      if (got <= 0) return content;
      content.append(block, static_cast<size_t>(got));
      at += got;
    }
  }

 private:
  std::string path_;
  int fd_;
};

void WriteFile(const std::string& path, const std::string& text) {
  FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr || std::fwrite(text.data(), 1, text.size(), file) != text.size()) Fail(path);
  std::fclose(file);
}

void RunFsmwords(const Workload& work, const std::string& path, common::Output& out) {
  if (fsmwords::ReadAutomaton(path.c_str(), out) != 1) Fail("read " + path);
  fsmwords::SetWords(work.n, work.ends);
  fsmwords::step(work.start, 0, out);
  out.Flush();
}

void RunReference(const Workload& work, const std::string& path, int sink) {
  common::Output ignored(sink);  // the reader's warnings; the generated files have none
  if (fsmwords::ReadAutomaton(path.c_str(), ignored) != 1) Fail("read " + path);
  fsmwords::SetWords(work.n, work.ends);
  FILE* file = ::fdopen(::dup(sink), "w");
  if (file == nullptr) Fail("fdopen");
  fsmwords_reference::PrintWords(work.start, file);
  std::fclose(file);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The program with these arguments, its output in the sink; returns its exit status.
int Spawn(std::vector<std::string> words, int sink) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, sink, STDOUT_FILENO);
  pid_t pid;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) Fail("spawn");
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) Fail("fsmwords run");
  return WEXITSTATUS(status);
}

// The whole program, started as a user starts it.
void RunProgram(const Workload& work, const std::string& path, int sink) {
  std::vector<std::string> words = {FSMWORDS_PROGRAM, path, std::to_string(work.n),
                                    std::to_string(work.start)};
  for (int32_t end : work.ends) words.push_back(std::to_string(end));
  if (Spawn(words, sink) != 0) Fail("fsmwords run");
}

// What starting the program costs: a run that only prints its usage text.
double StartUpMs(const std::string& folder) {
  Sink sink(folder + "/usage");
  std::vector<double> times;
  for (int round = 0; round < kRounds; ++round) {
    auto begin = std::chrono::steady_clock::now();
    if (Spawn({FSMWORDS_PROGRAM}, sink.fd()) != 255) Fail("usage run");
    std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - begin;
    times.push_back(took.count());
  }
  return Median(times);
}

struct Contender {
  std::string name;
  std::function<void()> run;
  std::vector<double> times_ms;
};

void Measure(const Workload& work, const std::string& folder) {
  const std::string path = folder + "/bench.aut2";
  WriteFile(path, work.automaton);
  Sink sink(folder + "/sink");

  std::string expected;
  {
    common::Output out(&expected);
    RunFsmwords(work, path, out);
  }
  std::vector<Contender> contenders;
  contenders.push_back({"fsmwords",
                        [&] {
                          common::Output out(sink.fd());
                          RunFsmwords(work, path, out);
                        },
                        {}});
  contenders.push_back({"floor",
                        [&] {
                          common::Output out(sink.fd());
                          out.Write(expected);
                          out.Flush();
                        },
                        {}});
  if (work.plain_walk_feasible) {
    contenders.push_back({"reference", [&] { RunReference(work, path, sink.fd()); }, {}});
  }
  contenders.push_back({"program", [&] { RunProgram(work, path, sink.fd()); }, {}});

  for (Contender& contender : contenders) {
    sink.Empty();
    contender.run();
    if (sink.Content() != expected) Fail(contender.name + " printed other bytes than fsmwords");
  }
  for (int round = 0; round < kRounds; ++round) {
    for (Contender& contender : contenders) {
      sink.Empty();
      auto begin = std::chrono::steady_clock::now();
      contender.run();
      std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - begin;
      contender.times_ms.push_back(took.count());
    }
  }

  size_t lines = static_cast<size_t>(std::count(expected.begin(), expected.end(), '\n'));
  std::printf("%s: n = %d, %zu lines, %zu bytes\n", work.name.c_str(), work.n, lines,
              expected.size());
  double ours = Median(contenders[0].times_ms);
  for (const Contender& contender : contenders) {
    std::printf("  %-10s %9.3f ms\n", contender.name.c_str(), Median(contender.times_ms));
  }
  double floor = Median(contenders[1].times_ms);
  if (!expected.empty()) std::printf("  fsmwords / floor: %.2fx\n", ours / floor);
  if (work.plain_walk_feasible) {
    std::printf("  reference / fsmwords: %.1fx\n", Median(contenders[2].times_ms) / ours);
  } else {
    std::printf("  reference: not run (it would follow all %d^%d paths)\n", kTransitions, work.n);
  }
}

}  // namespace

int main() {
  char folder[] = "/tmp/fsmwords-bench-XXXXXX";
  if (::mkdtemp(folder) == nullptr) Fail("mkdtemp");
  std::printf(
      "fsmwords: %d states, %d transitions each, single-letter labels; median of %d runs"
      " (the walk in process; \"program\" is the whole command)\n",
      kStates, kTransitions, kRounds);
  std::printf("starting fsmwords to print its usage text: %.3f ms\n", StartUpMs(folder));
  Generator random(20240611);
  for (const Workload& work :
       {EveryStateCanFinish(random), FifteenDeadEnds(random), NoWordOfLength25(random)}) {
    Measure(work, folder);
  }
  std::remove((std::string(folder) + "/bench.aut2").c_str());
  ::rmdir(folder);
  return 0;
}
