// The importance of a photon for the rows of a case, from the line-beam
// response: a photon at p moving along u with energy E is the start of a
// beam, and the dose it gives a detector at distance x whose direction makes
// the angle phi with u is the beam response R(E, phi, x). Its importance is
// the sum over the rows of that response divided by the row's expected dose,
// so that every row weighs alike; on a ring (the silo's axially symmetric
// rows) the response is the mean over a few points of the ring. The
// response is tabulated once (log R on a grid in log E, phi and log x) from
// whatever model the caller gives; the weight window of the histories
// follows this importance.
#pragma once

#include <functional>
#include <vector>

namespace talmero::montecarlo {

// R(E in MeV, phi in degrees, x in m) at the case's air density: dose per
// beam photon.
using BeamResponse = std::function<double(double, double, double)>;

// A row's detector for the importance: a ring of radius `x` at height `z`
// about the z axis (ring), or the point (x, y, z); cm. `weight` is one over
// the row's expected dose.
struct ImportanceRow {
  double x = 0, y = 0, z = 0;
  double weight = 0;
};

class BeamImportance {
public:
  // The response tabulated for energies eMin..eMax (MeV) and distances up to
  // xMax (cm); rows on rings when `rings`.
  BeamImportance(const BeamResponse& response, double eMin, double eMax, double xMax,
                 std::vector<ImportanceRow> rows, bool rings);

  // The importance of a photon at p (cm) along the unit vector u with energy
  // E (MeV); always positive.
  [[nodiscard]] double At(const double* p, const double* u, double E) const;

  // The interpolated response (E MeV, cosine of phi, x cm), for tests.
  [[nodiscard]] double Response(double E, double cosPhi, double x) const;

private:
  [[nodiscard]] double LogResponse(int ie, double fe, double cosPhi, double x) const;
  void FillUnknownEnergies();

  std::vector<ImportanceRow> rows_;
  bool rings_ = false;
  double logEMin_ = 0, logEStep_ = 1;
  double logXMin_ = 0, logXStep_ = 1;
  int energies_ = 0, angles_ = 0, distances_ = 0;
  std::vector<double> logR_;  // index (e * angles_ + a) * distances_ + d
};

}  // namespace talmero::montecarlo
