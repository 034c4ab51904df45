/*
 * Workers sleep until Run publishes a job under the mutex and raises the round number. Each then
 * runs its own part once and counts itself out, and the last one wakes the caller. The job is held
 * by pointer only, so Run waits for that count to reach zero before it returns. There is room for
 * one job at a time, so calls to Run must not overlap.
 */
#include "fsmwords/levels/crew.h"

#include <sched.h>

#include "common/program.h"

namespace fsmwords {

namespace {

// The parts touch a few counts at a time; small stacks keep the threads' address space small
// under a limit.
constexpr size_t kStackBytes = size_t{1} << 20;

}  // namespace

unsigned AllowedProcessors() {
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return 1;
  const int count = CPU_COUNT(&allowed);
  return count > 1 ? static_cast<unsigned>(count) : 1;
}

Crew::Crew(unsigned parts) {
  if (parts < 2) return;
  // Each thread is given a pointer into seats_, so the vector must not reallocate as seats are
  // added.
  seats_.reserve(parts - 1);
  threads_.reserve(parts - 1);
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return;
  // Where the small stack is refused, the threads take the system's own size: only more
  // address space.
  (void)pthread_attr_setstacksize(&attributes, kStackBytes);
  for (unsigned part = 0; part + 1 < parts; ++part) {
    seats_.push_back({this, part});
    pthread_t thread;
    if (pthread_create(&thread, &attributes, Work, &seats_.back()) != 0) {
      // With 4 parts asked for and the second thread refused, one worker remains and parts() is 2.
      seats_.pop_back();
      break;
    }
    threads_.push_back(thread);
  }
  pthread_attr_destroy(&attributes);
}

Crew::~Crew() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    leaving_ = true;
  }
  started_.notify_all();
  for (pthread_t thread : threads_) pthread_join(thread, nullptr);
}

void Crew::Run(const std::function<void(unsigned)>& job) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    job_ = &job;
    running_ = static_cast<unsigned>(threads_.size());
    thrown_ = nullptr;
    ++round_;
  }
  started_.notify_all();
  std::exception_ptr own;
  try {
    job(parts() - 1);
  } catch (...) {
    // Kept until the wait below ends, as workers may still be using job.
    own = std::current_exception();
  }
  std::unique_lock<std::mutex> lock(mutex_);
  finished_.wait(lock, [this] { return running_ == 0; });
  job_ = nullptr;
  if (own) std::rethrow_exception(own);
  if (thrown_) std::rethrow_exception(thrown_);
}

void* Crew::Work(void* seat) {
  common::MarkWorkerThread();
  const Seat& taken = *static_cast<const Seat*>(seat);
  taken.crew->Serve(taken.part);
  return nullptr;
}

void Crew::Serve(unsigned part) {
  uint64_t done = 0;
  for (;;) {
    const std::function<void(unsigned)>* job = nullptr;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // Comparing rounds keeps a worker from running a job twice and lets it notice a round raised
      // before it began waiting.
      started_.wait(lock, [&] { return leaving_ || round_ != done; });
      if (leaving_) return;
      done = round_;
      job = job_;
    }
    std::exception_ptr thrown;
    try {
      (*job)(part);
    } catch (...) {
      thrown = std::current_exception();
    }
    bool last = false;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      if (thrown && !thrown_) thrown_ = thrown;
      last = --running_ == 0;
    }
    if (last) finished_.notify_one();
  }
}

}  // namespace fsmwords
