// Progress of a long simulation on standard error: the pieces of work (one
// chunk of histories at one source energy) done of all, the rate, and the
// time left at that rate. Worker threads count finished pieces; the thread
// that waits for them prints a line every few seconds.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>

namespace talmero::lbrf {

class RunProgress {
public:
  // `total` pieces in the whole run; `interval` seconds between lines.
  explicit RunProgress(std::size_t total, double interval = 10.0);

  // Counts pieces that will not run (skipped, or already on disk).
  void Skip(std::size_t pieces);
  // Called by a worker when a piece is finished.
  void PieceDone();
  // Prints a line if `interval` seconds passed since the last; `label` names
  // what runs now (for example the source energy).
  void MaybeReport(const std::string& label);
  // The line itself: "<label>: 12 of 345 pieces (energy x chunk) done, 0.52
  // pieces/s, about 10 min left".
  std::string Line(const std::string& label) const;
  // The same line as it reads `seconds` after the start.
  std::string LineAt(const std::string& label, double seconds) const;

private:
  double Elapsed() const;

  std::size_t total_;
  double interval_;
  std::atomic<std::size_t> done_{0};
  std::atomic<std::size_t> skipped_{0};
  std::chrono::steady_clock::time_point start_;
  double lastReport_ = 0;
};

// "3 h 05 min", "12 min 30 s", "45 s".
std::string DurationText(double seconds);

}  // namespace talmero::lbrf
