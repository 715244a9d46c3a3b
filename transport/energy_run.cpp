// Thread pool over fixed chunks of histories (see the header).
#include "transport/energy_run.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <thread>

#include "core/worker_failure.h"
#include "transport/random.h"

namespace talmero::lbrf {
namespace {

// Result slot of one chunk, filled by the single worker that claimed it and read after the join,
// so it needs no lock. done is set last and stays false for a chunk that was skipped or ended by
// an exception.
struct ChunkSums {
  bool done = false;
  std::size_t histories = 0;
  std::vector<double> sum, sum2, firstSum, firstSum2;
};

void RunChunk(const PhysicsTables& t, const RingDetectors& d, const EnergyRunConfig& c,
              std::size_t chunk, ChunkSums& out) {
  const std::size_t n = d.Count();
  const bool first = c.settings.analogFirstCollision;
  out.sum.assign(n, 0.0);
  out.sum2.assign(n, 0.0);
  if (first) {
    out.firstSum.assign(n, 0.0);
    out.firstSum2.assign(n, 0.0);
  }
  // The stream depends on the seed, the energy and the chunk index, not on the thread, so a chunk
  // gives the same sums whichever worker runs it.
  RandomState r = SeedRandomState(EnergySeed(c.seed, c.energy), chunk);
  HistoryScores scores;
  scores.main.assign(n, 0.0);
  scores.first.assign(n, 0.0);
  const std::size_t begin = chunk * c.chunkSize;
  // The last chunk may be short: with 1200 histories in chunks of 500, chunk 2 covers 1000 to
  // 1199.
  const std::size_t end = std::min(begin + c.chunkSize, c.histories);
  for (std::size_t h = begin; h < end; ++h) {
    RunHistory(t, d, c.settings, c.energy, r, scores);
    // Squares are taken of a whole history's score, since contributions within one history are
    // correlated and count as one sample. Each score is zeroed for the next history.
    for (std::size_t i = 0; i < n; ++i) {
      const double v = scores.main[i];
      out.sum[i] += v;
      out.sum2[i] += v * v;
      scores.main[i] = 0;
    }
    if (first) {
      for (std::size_t i = 0; i < n; ++i) {
        const double v = scores.first[i];
        out.firstSum[i] += v;
        out.firstSum2[i] += v * v;
        scores.first[i] = 0;
      }
    }
  }
  out.histories = end - begin;
  out.done = true;
}

void MeanAndError(const std::vector<double>& sum, const std::vector<double>& sum2, std::size_t n,
                  std::vector<double>& mean, std::vector<double>& error) {
  mean.assign(sum.size(), 0.0);
  error.assign(sum.size(), 0.0);
  if (n < 2) {
    return;
  }
  const double N = static_cast<double>(n);
  for (std::size_t i = 0; i < sum.size(); ++i) {
    mean[i] = sum[i] / N;
    // Sample variance with the N / (N - 1) correction; the maximum stops rounding from giving the
    // square root a negative value. For N = 4, sum 8 and sum2 20 the mean is 2, the variance 4/3
    // and the error about 0.58.
    const double variance = std::max(0.0, (sum2[i] / N - mean[i] * mean[i]) * N / (N - 1.0));
    error[i] = std::sqrt(variance / N);
  }
}

}  // namespace

std::uint64_t EnergySeed(std::uint64_t seed, double energy) {
  // The energy enters as a whole number of 1e-6 MeV, so 1.25 adds 1250000 to the seed before
  // mixing.
  std::uint64_t x = seed + static_cast<std::uint64_t>(std::llround(energy * 1e6));
  return SplitMix64(x);
}

void RunEnergy(const PhysicsTables& t, const RingDetectors& d, const EnergyRunConfig& c,
               EnergyRunResult& out) {
  const auto start = std::chrono::steady_clock::now();
  auto elapsed = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  // Rounds up so that a partial chunk is counted: 1200 histories in chunks of 500 give 3.
  const std::size_t chunks = (c.histories + c.chunkSize - 1) / c.chunkSize;
  std::vector<ChunkSums> sums(chunks);
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> finished{0};
  auto worker = [&] {
    for (;;) {
      // The budget is tested before a chunk is claimed, so a claimed chunk is run to its end. As
      // indices are handed out in order, the finished chunks form a prefix once the workers are
      // joined.
      if (c.seconds > 0 && elapsed() > c.seconds) {
        return;
      }
      const std::size_t chunk = next.fetch_add(1);
      if (chunk >= chunks) {
        return;
      }
      RunChunk(t, d, c, chunk, sums[chunk]);
      finished.fetch_add(1);
      if (c.progress != nullptr) {
        c.progress->PieceDone();
      }
    }
  };
  // A worker's exception ends the run in the calling thread (after the join),
  // not in std::terminate.
  WorkerFailure failure;
  auto guardedWorker = [&] {
    failure.Run(worker);
    if (failure.failed()) {
      // Moving the counter past the end stops the other workers from claiming more chunks. It also
      // ends the progress loop below, which would otherwise wait for a finished count that can no
      // longer be reached.
      next.store(chunks + static_cast<std::size_t>(std::max(1, c.threads)));
    }
  };
  std::vector<std::thread> pool;
  const int threads = std::max(1, c.threads);
  StartWorkers(pool, static_cast<std::size_t>(threads), guardedWorker);
  if (c.progress != nullptr) {
    while (finished.load() < chunks && next.load() < chunks + static_cast<std::size_t>(threads)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      if (c.seconds > 0 && elapsed() > c.seconds) {
        break;
      }
      c.progress->MaybeReport(c.progressLabel);
    }
  }
  for (std::thread& th : pool) {
    th.join();
  }
  failure.RethrowIfFailed();
  // Merge the completed prefix of chunks in chunk order.
  const std::size_t n = d.Count();
  std::vector<double> sum(n, 0.0), sum2(n, 0.0), firstSum(n, 0.0), firstSum2(n, 0.0);
  std::size_t histories = 0;
  // Adding in index order fixes the order of the floating-point sums, so the totals do not vary
  // with thread scheduling. Stopping at the first unfinished chunk keeps the selection independent
  // of the scores.
  for (const ChunkSums& s : sums) {
    if (!s.done) {
      break;
    }
    histories += s.histories;
    for (std::size_t i = 0; i < n; ++i) {
      sum[i] += s.sum[i];
      sum2[i] += s.sum2[i];
    }
    // The first-collision sums of a chunk are sized only under this setting; without it they are
    // empty and must not be indexed. The totals then stay zero, and so do the means and errors
    // made from them.
    if (c.settings.analogFirstCollision) {
      for (std::size_t i = 0; i < n; ++i) {
        firstSum[i] += s.firstSum[i];
        firstSum2[i] += s.firstSum2[i];
      }
    }
  }
  out.histories = histories;
  MeanAndError(sum, sum2, histories, out.mean, out.error);
  MeanAndError(firstSum, firstSum2, histories, out.firstMean, out.firstError);
  out.seconds = elapsed();
  if (c.progress != nullptr) {
    // Chunks dropped by the time budget are reported as skipped, so that the progress count still
    // accounts for them.
    c.progress->Skip(chunks - finished.load());
    std::fprintf(stderr, "%s: %zu histories in %.1f s\n", c.progressLabel.c_str(), histories,
                 out.seconds);
    std::fprintf(stderr, "%s\n", c.progress->Line("simulate").c_str());
  }
}

}  // namespace talmero::lbrf
