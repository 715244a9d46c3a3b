// The first exception of a pool of worker threads, kept for the thread that
// started them. An exception that leaves a thread's function ends the whole
// process in std::terminate, past the program's orderly failure path (an
// exhausted memory included); a worker runs its work through Run instead,
// and the starting thread rethrows once every worker has been joined. Once
// one worker has failed, failed() tells the others to take no more work.
#pragma once

#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace talmero {

class WorkerFailure {
public:
  // Runs work, keeping its exception (the first of the pool) instead of
  // letting it leave the thread.
  template <class Work> void Run(Work&& work) noexcept {
    try {
      work();
    } catch (...) {
      Keep(std::current_exception());
    }
  }

  [[nodiscard]] bool failed() const {
    return failed_.load();
  }

  // In the starting thread, after the join.
  void RethrowIfFailed() {
    if (error_) {
      std::rethrow_exception(error_);
    }
  }

private:
  void Keep(std::exception_ptr error) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!error_) {
      error_ = error;
    }
    failed_.store(true);
  }

  std::mutex mutex_;
  std::exception_ptr error_;
  std::atomic<bool> failed_{false};
};

// Starts up to `count` threads running worker. A thread that the system
// cannot start ends the starting (the threads started share the work); when
// none could be started the worker runs in the calling thread.
template <class Worker>
void StartWorkers(std::vector<std::thread>& pool, std::size_t count, Worker& worker) {
  for (std::size_t k = 0; k < count; ++k) {
    try {
      pool.emplace_back(worker);
    } catch (const std::system_error&) {
      break;
    }
  }
  if (pool.empty()) {
    worker();
  }
}

}  // namespace talmero
