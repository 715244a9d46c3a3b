// Runs body(k) for k = 0 .. count-1 on up to `threads` threads, each index
// exactly once; the result cannot depend on the thread count as long as the
// bodies write disjoint data.
#pragma once

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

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
  std::vector<std::thread> pool;
  for (std::size_t w = 0; w < workers; ++w) {
    pool.emplace_back([&] {
      for (std::size_t k = next++; k < count; k = next++) {
        body(k);
      }
    });
  }
  for (std::thread& t : pool) {
    t.join();
  }
}

}  // namespace talmero::lbrf::adjoint
