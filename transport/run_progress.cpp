// Progress lines of a long simulation (see the header).
#include "transport/run_progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace talmero::lbrf {

// Counts finished and skipped pieces of a long run and turns them into a timed status line on
// standard error. Workers add to atomic counters, while MaybeReport builds the line through Line
// and LineAt. lastReport_ is a plain double, so MaybeReport must be called from one thread at a
// time.
RunProgress::RunProgress(std::size_t total, double interval)
    : total_(total), interval_(interval), start_(std::chrono::steady_clock::now()) {}

void RunProgress::Skip(std::size_t pieces) {
  skipped_.fetch_add(pieces);
}

void RunProgress::PieceDone() {
  done_.fetch_add(1);
}

double RunProgress::Elapsed() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void RunProgress::MaybeReport(const std::string& label) {
  const double now = Elapsed();
  if (now - lastReport_ < interval_) {
    return;
  }
  lastReport_ = now;
  std::fprintf(stderr, "%s\n", Line(label).c_str());
}

std::string RunProgress::Line(const std::string& label) const {
  return LineAt(label, Elapsed());
}

std::string RunProgress::LineAt(const std::string& label, double seconds) const {
  const std::size_t done = done_.load();
  const std::size_t skipped = skipped_.load();
  // Skipped pieces count as progress but not towards the rate: with 100 in total, 40 skipped and
  // 10 done after 20 s, the rate is 0.5 per second, 50 are left and the line says 1 min 40 s.
  const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0.0;
  // The comparison keeps the unsigned subtraction from wrapping if the counts exceed the total.
  const std::size_t left = total_ > done + skipped ? total_ - done - skipped : 0;
  char text[256];
  if (rate > 0) {
    std::snprintf(text, sizeof text,
                  "%s: %zu of %zu pieces (energy x chunk) done, %.3g pieces/s, about %s left",
                  label.c_str(), done + skipped, total_, rate,
                  DurationText(static_cast<double>(left) / rate).c_str());
  } else {
    std::snprintf(text, sizeof text, "%s: %zu of %zu pieces (energy x chunk) done", label.c_str(),
                  done + skipped, total_);
  }
  return text;
}

std::string DurationText(double seconds) {
  // Rounding comes before the choice of unit, so 59.6 s reads 1 min 00 s, not 60 s.
  const long long s = std::llround(std::max(0.0, seconds));
  char text[64];
  if (s >= 3600) {
    std::snprintf(text, sizeof text, "%lld h %02lld min", s / 3600, (s % 3600) / 60);
  } else if (s >= 60) {
    std::snprintf(text, sizeof text, "%lld min %02lld s", s / 60, s % 60);
  } else {
    std::snprintf(text, sizeof text, "%lld s", s);
  }
  return text;
}

}  // namespace talmero::lbrf
