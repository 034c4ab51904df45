// Threads that run the parts of one job at once, kept from one job to the next.
#pragma once

#include <pthread.h>

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <vector>

namespace fsmwords {

// The processors this process may run on (its affinity mask, as nproc counts them), at least 1.
unsigned AllowedProcessors();

class Crew {
 public:
  // Up to parts - 1 threads beside the caller's; fewer when the system gives no more.
  explicit Crew(unsigned parts);
  ~Crew();
  Crew(const Crew&) = delete;
  Crew& operator=(const Crew&) = delete;

  unsigned parts() const { return static_cast<unsigned>(threads_.size()) + 1; }

  // job(part) for every part at once, the last on the calling thread; returns when all ended.
  // What a part throws (memory that ran out on a thread) is thrown here, on the calling
  // thread, once every part has ended: no thread is left holding the job.
  void Run(const std::function<void(unsigned)>& job);

 private:
  struct Seat {
    Crew* crew;
    unsigned part;
  };
  static void* Work(void* seat);
  void Serve(unsigned part);

  std::mutex mutex_;
  std::condition_variable started_;
  std::condition_variable finished_;
  const std::function<void(unsigned)>* job_ = nullptr;
  uint64_t round_ = 0;
  unsigned running_ = 0;
  bool leaving_ = false;
  std::exception_ptr thrown_;  // the first part's that threw, in this round
  std::vector<Seat> seats_;
  std::vector<pthread_t> threads_;
};

}  // namespace fsmwords
