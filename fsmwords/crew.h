// Threads that run the parts of one job at once, kept from one job to the next.
#pragma once

#include <pthread.h>

#include <condition_variable>
#include <cstdint>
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
  std::vector<Seat> seats_;
  std::vector<pthread_t> threads_;
};

}  // namespace fsmwords
