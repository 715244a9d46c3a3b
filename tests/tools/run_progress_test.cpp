// Progress lines of a long simulation: pieces done (or skipped) of all, the
// rate of the pieces that ran, and the time left at that rate.
#include <string>

#include <gtest/gtest.h>

#include "transport/run_progress.h"

namespace talmero::lbrf {
namespace {

TEST(RunProgress, LineCountsPiecesAndEstimatesTheTimeLeft) {
  RunProgress progress(10);
  EXPECT_EQ(progress.LineAt("simulate", 3.0), "simulate: 0 of 10 pieces (energy x chunk) done");
  progress.PieceDone();
  progress.PieceDone();
  progress.Skip(3);
  // 2 pieces ran in 4 s; the 5 left take 10 s at that rate.
  EXPECT_EQ(progress.LineAt("simulate", 4.0),
            "simulate: 5 of 10 pieces (energy x chunk) done, 0.5 pieces/s, about 10 s left");
}

TEST(RunProgress, DurationsInHoursMinutesOrSeconds) {
  struct Case {
    double seconds;
    const char* text;
  };
  const Case kCases[] = {{0.4, "0 s"},         {45, "45 s"},          {750, "12 min 30 s"},
                         {3600, "1 h 00 min"}, {11100, "3 h 05 min"}, {-2, "0 s"}};
  for (const Case& c : kCases) {
    EXPECT_EQ(DurationText(c.seconds), c.text) << c.seconds;
  }
}

}  // namespace
}  // namespace talmero::lbrf
