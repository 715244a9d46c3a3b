// The electron data of dry air for the condensed-history track (see the
// header): ESTAR read once, the residual range integrated on a fine grid.
#include "transport/electron_data.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <sstream>

#include "transport/air_data.h"

namespace talmero::lbrf {
namespace {

// Standard atomic weights of the elements of kDryAir, in its order (IUPAC 2013, abridged).
constexpr std::array<double, 4> kDryAirAtomicWeights = {12.011, 14.007, 15.999, 39.948};
constexpr double kHbarC = 1.973269804e-11;            // MeV cm
constexpr double kBohrRadius = 5.29177210903e-9;      // cm
constexpr double kElectronRadius = 2.8179403262e-13;  // cm
constexpr double kFineStructure = 1.0 / 137.035999084;
constexpr double kPi = 3.14159265358979323846;

// Fine grid of the residual range.
constexpr double kRangeGridTop = 120.0;  // MeV
// Neighbouring nodes differ by a factor 10^(1/400), about 0.6 percent in energy.
constexpr int kRangeNodesPerDecade = 400;

double LogLog(const std::vector<double>& x, const std::vector<double>& y, double xq) {
  return InterpolateLogLog(x, y, xq);
}

}  // namespace

double BremsstrahlungShape(double k, double T) {
  const double y = k / (T + kElectronMass);
  return 4.0 / 3.0 - 4.0 / 3.0 * y + y * y;
}

// Difference of the antiderivative of the shape in k, with y = k / E written out. F(0) is zero, so
// a lower limit of 0 is allowed here.
double BremsstrahlungShapeIntegral(double a, double b, double T) {
  const double E = T + kElectronMass;
  auto F = [E](double k) {
    return 4.0 / 3.0 * k - 2.0 / 3.0 * k * k / E + k * k * k / (3.0 * E * E);
  };
  return F(b) - F(a);
}

// Dividing the shape by k turns its constant term into a logarithm, so a must be above zero,
// unlike in BremsstrahlungShapeIntegral.
double BremsstrahlungShapeOverKIntegral(double a, double b, double T) {
  const double E = T + kElectronMass;
  return 4.0 / 3.0 * std::log(b / a) - 4.0 / 3.0 * (b - a) / E + (b * b - a * a) / (2.0 * E * E);
}

double ElectronBeta(double T) {
  const double E = T + kElectronMass;
  return std::sqrt(T * (T + 2.0 * kElectronMass)) / E;
}

double ElasticTransportPerMassPath(double T) {
  const double E = T + kElectronMass;
  const double pc = std::sqrt(T * (T + 2.0 * kElectronMass));
  const double beta = pc / E;
  const double pcBeta = pc * beta;
  // Both energies are in MeV and cancel, which leaves r in cm and sigma1 in cm^2.
  const double r = kElectronRadius * kElectronMass / pcBeta;
  double sum = 0;
  for (std::size_t i = 0; i < kDryAir.size(); ++i) {
    const double Z = kDryAir[i].Z;
    const double a = 0.88534 * kBohrRadius / std::cbrt(Z);
    const double chi0 = kHbarC / (pc * a);
    const double az = kFineStructure * Z / beta;
    const double A = 0.25 * chi0 * chi0 * (1.13 + 3.76 * az * az);
    const double sigma1 =
        2.0 * kPi * Z * (Z + 1.0) * r * r * (std::log1p(1.0 / A) - 1.0 / (1.0 + A));
    // Mass fraction over atomic weight turns the cross section per atom into one per gram. The
    // 1e24 offsets the barn scale of the constant, since sigma1 is in cm^2. The weights are paired
    // with kDryAir by index, so both tables must keep the same order.
    sum += kDryAir[i].massFraction * kAvogadroBarn * 1e24 / kDryAirAtomicWeights[i] * sigma1;
  }
  return sum;
}

double ElectronData::CollisionStoppingPower(double T) const {
  return LogLog(energy, collision, T);
}

double ElectronData::RadiativeStoppingPower(double T) const {
  return LogLog(energy, radiative, T);
}

double ElectronData::ContinuousStoppingPower(double T) const {
  // At or below the photon cut the whole spectrum is soft: cut becomes T, the ratio is 1 and the
  // full radiative stopping power counts as continuous loss.
  const double cut = std::min(kElectronPhotonCut, T);
  const double soft =
      BremsstrahlungShapeIntegral(0.0, cut, T) / BremsstrahlungShapeIntegral(0.0, T, T);
  return CollisionStoppingPower(T) + soft * RadiativeStoppingPower(T);
}

double ElectronData::HardPhotonsPerMassPath(double T) const {
  if (T <= kElectronPhotonCut) {
    return 0.0;
  }
  // The radiative stopping power over the shape's integral from 0 to T gives the normalisation of
  // k dsigma/dk. Integrating the shape over k then counts photons instead of energy.
  return RadiativeStoppingPower(T) / BremsstrahlungShapeIntegral(0.0, T, T) *
         BremsstrahlungShapeOverKIntegral(kElectronPhotonCut, T, T);
}

double ElectronData::HardEnergyPerMassPath(double T) const {
  if (T <= kElectronPhotonCut) {
    return 0.0;
  }
  // Uses the same normalisation as the soft fraction in ContinuousStoppingPower, so above the cut
  // the two radiative parts add up to the full radiative stopping power. Changing the shape or the
  // cut in one place only would lose or double energy.
  return RadiativeStoppingPower(T) / BremsstrahlungShapeIntegral(0.0, T, T) *
         BremsstrahlungShapeIntegral(kElectronPhotonCut, T, T);
}

double ElectronData::ResidualRange(double T) const {
  if (T <= kElectronTrackCut) {
    return 0.0;
  }
  // Position in units of grid cells, so the interpolation is linear in ln T.
  const double x = (std::log(T) - lnT0) / dlnT;
  const std::size_t last = range.size() - 1;
  // Holding the index at the last cell keeps i + 1 inside the table. For T above the last node f
  // exceeds 1, and the last piece is extended as a straight line.
  const std::size_t i = std::min(static_cast<std::size_t>(x), last - 1);
  const double f = x - static_cast<double>(i);
  return range[i] + f * (range[i + 1] - range[i]);
}

double ElectronData::EnergyAtResidualRange(double r) const {
  if (r <= 0) {
    return kElectronTrackCut;
  }
  // The range is increasing on the grid: bracket, then invert the linear piece.
  const auto it = std::upper_bound(range.begin(), range.end(), r);
  // The first node is 0 and r is positive here, so upper_bound never returns begin() and the
  // subtraction cannot wrap. A range past the table uses the last cell, extended in the same way
  // as in ResidualRange, so the two remain inverses there.
  const std::size_t i =
      it == range.end() ? range.size() - 2 : static_cast<std::size_t>(it - range.begin()) - 1;
  const double f = (r - range[i]) / (range[i + 1] - range[i]);
  return std::exp(lnT0 + (static_cast<double>(i) + f) * dlnT);
}

bool LoadElectronData(const std::string& folder, ElectronData& data, std::string& error) {
  const std::string path = folder + "/air_estar.txt";
  std::ifstream in(path);
  if (!in) {
    error = "Cannot read the electron data in " + path + ".";
    return false;
  }
  // Everything is built in a local object and moved to the caller at the end, so a failed load
  // leaves data as it was.
  ElectronData out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') {
      continue;
    }
    std::istringstream fields(line);
    double T = 0, col = 0, rad = 0;
    // A row needs three leading numbers; one malformed row fails the whole load rather than being
    // skipped. Further text after the third number is ignored.
    if (!(fields >> T >> col >> rad)) {
      error = "Cannot read the electron data in " + path + ".";
      return false;
    }
    out.energy.push_back(T);
    out.collision.push_back(col);
    out.radiative.push_back(rad);
  }
  // Interpolation needs at least two rows to form an interval.
  if (out.energy.size() < 2) {
    error = "Cannot read the electron data in " + path + ".";
    return false;
  }
  // Residual range: integral of dT / S_continuous from the track cut, by the
  // trapezoid rule in ln T (dT = T d ln T) on the fine grid.
  out.lnT0 = std::log(kElectronTrackCut);
  out.dlnT = std::log(10.0) / kRangeNodesPerDecade;
  // Rounding up puts the last node at or above kRangeGridTop. Here log10(120 / 0.05) * 400 is
  // about 1352.1, which gives 1353 cells and 1354 nodes, the last near 120.6 MeV.
  const int nodes =
      static_cast<int>(std::ceil((std::log(kRangeGridTop) - out.lnT0) / out.dlnT)) + 1;
  out.range.assign(static_cast<std::size_t>(nodes), 0.0);
  // The stopping-power columns of out must be filled before this call, because
  // ContinuousStoppingPower interpolates in them. The integrand in ln T is T / S.
  double previous = kElectronTrackCut / out.ContinuousStoppingPower(kElectronTrackCut);
  for (int i = 1; i < nodes; ++i) {
    const double T = std::exp(out.lnT0 + i * out.dlnT);
    const double current = T / out.ContinuousStoppingPower(T);
    out.range[static_cast<std::size_t>(i)] =
        out.range[static_cast<std::size_t>(i) - 1] + 0.5 * (previous + current) * out.dlnT;
    // Carrying the integrand over means that each node is evaluated once.
    previous = current;
  }
  data = std::move(out);
  return true;
}

}  // namespace talmero::lbrf
