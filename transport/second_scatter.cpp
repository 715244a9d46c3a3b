// Quadrature of the twice-scattered response (see the header).
#include "transport/second_scatter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "transport/graded_panels.h"
#include "transport/ring_detectors.h"

namespace talmero::lbrf {
namespace {

constexpr double kNode[4] = {-0.8611363115940526, -0.3399810435848563, 0.3399810435848563,
                             0.8611363115940526};
constexpr double kWeight[4] = {0.3478548451374538, 0.6521451548625461, 0.6521451548625461,
                               0.3478548451374538};

struct Node {
  double x, w;
};

// 4-point Gauss-Legendre nodes on the panels between consecutive edges.
std::vector<Node> PanelNodes(const std::vector<double>& edges) {
  std::vector<Node> nodes;
  for (std::size_t p = 0; p + 1 < edges.size(); ++p) {
    const double mid = 0.5 * (edges[p] + edges[p + 1]);
    const double half = 0.5 * (edges[p + 1] - edges[p]);
    for (int k = 0; k < 4; ++k) {
      nodes.push_back({mid + half * kNode[k], half * kWeight[k]});
    }
  }
  return nodes;
}

// Edges from 0 to `top`: [0, smallest] and then geometric up to top.
std::vector<double> GeometricEdges(double smallest, double top, int panels) {
  std::vector<double> edges = {0.0, smallest};
  const double ratio = std::pow(top / smallest, 1.0 / panels);
  for (int i = 1; i <= panels; ++i) {
    edges.push_back(smallest * std::pow(ratio, i));
  }
  edges.back() = top;
  return edges;
}

// Macroscopic coherent and incoherent densities per steradian at energy E and
// scattering cosine mu, and the incoherent scattered energy.
struct Scattering {
  double coherent, incoherent, scatteredEnergy;
};

Scattering ScatteringAt(const PhysicsTables& t, double E, double mu) {
  const AirData& air = t.air;
  const EnergyNode n = air.Locate(E);
  Scattering s;
  s.coherent = t.density * air.At(air.coherent, n) *
               CoherentDensity(t.scattering, E, mu, air.At(t.scattering.coherentNorm, n)) /
               (2.0 * kPi);
  s.incoherent = t.density * air.At(air.incoherent, n) *
                 IncoherentDensity(t.scattering, E, mu, air.At(t.scattering.incoherentNorm, n)) /
                 (2.0 * kPi);
  s.scatteredEnergy = E * ComptonEnergyRatio(E / kElectronMass, mu);
  return s;
}

double Attenuation(const PhysicsTables& t, double E) {
  return t.density * t.air.At(t.air.total, t.air.Locate(E));
}

// Second scattering at q of a photon of energy E1 moving along `dir`, towards
// P (direction -w) at distance L: density per steradian times the attenuation
// over L and the dose at the detector.
double SecondLeg(const PhysicsTables& t, double E1, const double* dir, const double* w, double L) {
  const double mu2 = -(dir[0] * w[0] + dir[1] * w[1] + dir[2] * w[2]);
  const Scattering s = ScatteringAt(t, E1, mu2);
  const AirData& air = t.air;
  const EnergyNode n1 = air.Locate(E1);
  const double coherent =
      s.coherent * std::exp(-t.density * air.At(air.total, n1) * L) * air.At(air.doseFactor, n1);
  const EnergyNode n2 = air.Locate(s.scatteredEnergy);
  const double incoherent =
      s.incoherent * std::exp(-t.density * air.At(air.total, n2) * L) * air.At(air.doseFactor, n2);
  return coherent + incoherent;
}

}  // namespace

double SecondScatterResponse(const PhysicsTables& t, double E, double phiDeg, double xCm,
                             const SecondScatterQuadrature& quadrature) {
  const double phi = phiDeg * kPi / 180.0;
  const double P[3] = {xCm * std::sin(phi), 0.0, xCm * std::cos(phi)};
  const double mu0 = Attenuation(t, E);
  const std::vector<Node> poles =
      PanelNodes(GeometricEdges(1e-7, 1.0, quadrature.poleCosinePanels));
  // In the plane of the beam and P (w_y = 0) the rays from P that cross the
  // beam lie between the direction to the source (azimuth gamma0) and +z
  // (pi/2): the integrand has kinks there, so uniform azimuth panels get
  // geometric edges towards both from either side.
  const double gamma0 = std::atan2(-std::cos(phi), -std::sin(phi));
  const double step = 2.0 * kPi / quadrature.azimuthPanels;
  std::vector<double> azimuthEdges;
  for (int i = 0; i <= quadrature.azimuthPanels; ++i) {
    azimuthEdges.push_back(-kPi + step * i);
  }
  for (double kink : {gamma0, kPi / 2}) {
    for (int i = 0; i < quadrature.kinkPanels; ++i) {
      const double offset = step * std::pow(1e-6, (i + 1.0) / quadrature.kinkPanels);
      for (double edge : {kink - offset, kink + offset}) {
        azimuthEdges.push_back(edge < -kPi  ? edge + 2.0 * kPi
                               : edge > kPi ? edge - 2.0 * kPi
                                            : edge);
      }
    }
    azimuthEdges.push_back(kink);
  }
  std::sort(azimuthEdges.begin(), azimuthEdges.end());
  azimuthEdges.erase(std::unique(azimuthEdges.begin(), azimuthEdges.end()), azimuthEdges.end());
  const std::vector<Node> azimuths = PanelNodes(azimuthEdges);
  const std::vector<Node> lengths =
      PanelNodes(GeometricEdges(1e-3 * xCm, 40.0 / mu0, quadrature.distancePanels));
  const std::vector<double> angleEdges = TwoSidedEdges(quadrature.anglePanelsPerSide);
  double sum = 0;
  for (const Node& pole : poles) {
    // w_y = +-pole.x: the two halves are mirror images (y -> -y).
    const double wy = pole.x;
    const double sinPole = std::sqrt(std::max(0.0, 1.0 - wy * wy));
    for (const Node& az : azimuths) {
      const double w[3] = {sinPole * std::cos(az.x), wy, sinPole * std::sin(az.x)};
      for (const Node& len : lengths) {
        const double L = len.x;
        const double q[3] = {P[0] + L * w[0], P[1] + L * w[1], P[2] + L * w[2]};
        const double rho = std::sqrt(q[0] * q[0] + q[1] * q[1]);
        const double thetaQ = std::atan2(rho, q[2]);
        const double span = kPi - thetaQ;
        double inner = 0;
        for (std::size_t p = 0; p + 1 < angleEdges.size(); ++p) {
          const double a = thetaQ + span * angleEdges[p];
          const double b = thetaQ + span * angleEdges[p + 1];
          const double mid = 0.5 * (a + b);
          const double half = 0.5 * (b - a);
          for (int k = 0; k < 4; ++k) {
            const double theta1 = mid + half * kNode[k];
            const double sinT = std::sin(theta1);
            if (sinT <= 0) {
              continue;
            }
            const double cosT = std::cos(theta1);
            const double s = q[2] - rho * cosT / sinT;
            const double flight = rho / sinT;
            // Direction of the once-scattered photon at q: from the beam point to q.
            const double dir[3] = {q[0] / flight, q[1] / flight, (q[2] - s) / flight};
            const Scattering first = ScatteringAt(t, E, cosT);
            const double beam = std::exp(-mu0 * std::max(s, 0.0));
            const double viaCoherent =
                first.coherent * std::exp(-mu0 * flight) * SecondLeg(t, E, dir, w, L);
            const double viaIncoherent = first.incoherent *
                                         std::exp(-Attenuation(t, first.scatteredEnergy) * flight) *
                                         SecondLeg(t, first.scatteredEnergy, dir, w, L);
            inner += half * kWeight[k] * beam * (viaCoherent + viaIncoherent);
          }
        }
        if (rho > 0) {
          sum += 2.0 * pole.w * az.w * len.w * inner / rho;
        }
      }
    }
  }
  return sum;
}

}  // namespace talmero::lbrf
