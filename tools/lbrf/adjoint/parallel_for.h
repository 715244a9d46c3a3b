// Runs body(k) for k = 0 .. count-1 on up to `threads` threads, each index
// exactly once; the result cannot depend on the thread count as long as the
// bodies write disjoint data. An exception of a body stops the handing out of
// indices and is rethrown in the calling thread once every thread is joined.
#pragma once

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "core/worker_failure.h"

namespace talmero::lbrf::adjoint {

template <typename Body> void ParallelFor(std::size_t count, int threads, Body body) {
  const std::size_t workers =
      std::min<std::size_t>(static_cast<std::size_t>(std::max(1, threads)), count);
  if (workers <= 1) {
    for (std::size_t k = 0; k < count; ++k) {
      body(k);
    }
    return;
  }
  std::atomic<std::size_t> next{0};
  WorkerFailure failure;
  auto worker = [&] {
    failure.Run([&] {
      for (std::size_t k = next++; k < count && !failure.failed(); k = next++) {
        body(k);
      }
    });
  };
  std::vector<std::thread> pool;
  StartWorkers(pool, workers, worker);
  for (std::thread& t : pool) {
    t.join();
  }
  failure.RethrowIfFailed();
}

}  // namespace talmero::lbrf::adjoint
