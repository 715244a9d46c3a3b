// Spherical discrete-ordinates sweep (see the header). Per cell and ordinate
// the balance
//   mu (A+ psi+ - A- psi-) + (A+ - A-) / w (alpha+ psi_{n+1/2} - alpha- psi_{n-1/2}) + sigma V psi
//   = V S
// is closed by psi = (psi+ + psi-)/2 = (psi_{n+1/2} + psi_{n-1/2})/2; an
// outgoing edge that comes out negative is set to zero and the balance solved
// again (positivity where cells are optically thick, far out at low energy).
// Areas and volumes are taken per 4 pi.
#include "spherical_sweep.h"

#include <cmath>

#include "legendre.h"

namespace talmero::lbrf::adjoint {

double SphericalMesh::Centre(int c) const {
  const double a = edge[static_cast<std::size_t>(c)];
  const double b = edge[static_cast<std::size_t>(c) + 1];
  return std::cbrt(0.5 * (a * a * a + b * b * b));
}

SphericalMesh MakeSphericalMesh(double first, double outer, int perDecade) {
  SphericalMesh mesh;
  mesh.edge.push_back(0.0);
  const double ratio = std::pow(10.0, 1.0 / perDecade);
  for (int k = 0;; ++k) {
    const double r = first * std::pow(ratio, k);
    mesh.edge.push_back(r);
    if (r >= outer) {
      break;
    }
  }
  return mesh;
}

Ordinates MakeOrdinates(int n) {
  const GaussRule rule = GaussLegendre(n);
  Ordinates o;
  o.mu = rule.node;
  o.w = rule.weight;
  o.alpha.assign(static_cast<std::size_t>(n) + 1, 0.0);
  for (int k = 0; k < n; ++k) {
    o.alpha[static_cast<std::size_t>(k) + 1] =
        o.alpha[static_cast<std::size_t>(k)] -
        o.w[static_cast<std::size_t>(k)] * o.mu[static_cast<std::size_t>(k)];
  }
  o.alpha[static_cast<std::size_t>(n)] = 0.0;  // exactly, by symmetry of the rule
  return o;
}

namespace {

struct CellGeometry {
  double aIn, aOut, dA, V;
};

// Diamond step of one cell and ordinate with fix-up: returns the centre flux
// and sets the outgoing spatial and angular edge fluxes.
double DiamondStep(const CellGeometry& g, double absMu, double w, double alphaMinus,
                   double alphaPlus, double sigma, double S, double in, double angularIn,
                   double& out, double& angularOut) {
  bool spatial = true, angular = true;
  double psi = 0;
  for (int pass = 0; pass < 3; ++pass) {
    const double denominator = sigma * g.V + (spatial ? 2.0 * absMu * g.aOut : 0.0) +
                               (angular ? 2.0 * g.dA * alphaPlus / w : 0.0);
    const double numerator = g.V * S + absMu * g.aIn * in + (spatial ? absMu * g.aOut * in : 0.0) +
                             g.dA / w * (alphaMinus + (angular ? alphaPlus : 0.0)) * angularIn;
    psi = numerator / denominator;
    out = spatial ? 2.0 * psi - in : 0.0;
    angularOut = angular ? 2.0 * psi - angularIn : 0.0;
    if (out >= 0 && angularOut >= 0) {
      break;
    }
    if (out < 0) {
      spatial = false;
    }
    if (angularOut < 0) {
      angular = false;
    }
  }
  if (out < 0) {
    out = 0;
  }
  if (angularOut < 0) {
    angularOut = 0;
  }
  return psi;
}

}  // namespace

void Sweep(const SphericalMesh& mesh, const Ordinates& ord, double sigma,
           const std::vector<double>& source, std::vector<double>& psi,
           std::vector<double>* edgeFlux) {
  const int I = mesh.Cells();
  const int N = ord.Count();
  const std::size_t stride = static_cast<std::size_t>(N) + 1;
  psi.assign(static_cast<std::size_t>(I) * N, 0.0);
  if (edgeFlux != nullptr) {
    edgeFlux->assign(static_cast<std::size_t>(I + 1) * N, 0.0);
  }
  std::vector<double> angularEdge(static_cast<std::size_t>(I), 0.0);
  // Starting direction mu = -1: a straight inward ray, -d psi/dr + sigma psi = S.
  {
    double in = 0;
    for (int c = I - 1; c >= 0; --c) {
      const double dr =
          mesh.edge[static_cast<std::size_t>(c) + 1] - mesh.edge[static_cast<std::size_t>(c)];
      const double S = source[static_cast<std::size_t>(c) * stride];
      double out = (S * dr + in * (1.0 - 0.5 * sigma * dr)) / (1.0 + 0.5 * sigma * dr);
      if (out < 0) {
        out = (S * dr + in) / (1.0 + sigma * dr);  // step differencing where the diamond fails
      }
      angularEdge[static_cast<std::size_t>(c)] = 0.5 * (in + out);
      in = out;
    }
  }
  std::vector<CellGeometry> geometry(static_cast<std::size_t>(I));
  for (int c = 0; c < I; ++c) {
    const double a = mesh.edge[static_cast<std::size_t>(c)];
    const double b = mesh.edge[static_cast<std::size_t>(c) + 1];
    geometry[static_cast<std::size_t>(c)] =
        CellGeometry{a * a, b * b, b * b - a * a, (b * b * b - a * a * a) / 3.0};
  }
  std::vector<double> centreIn(static_cast<std::size_t>(N), 0.0);  // inward fluxes at r = 0
  // Inward ordinates, outer boundary vacuum.
  for (int n = 0; n < N / 2; ++n) {
    const double absMu = -ord.mu[static_cast<std::size_t>(n)];
    const double w = ord.w[static_cast<std::size_t>(n)];
    const double am = ord.alpha[static_cast<std::size_t>(n)];
    const double ap = ord.alpha[static_cast<std::size_t>(n) + 1];
    double in = 0;
    for (int c = I - 1; c >= 0; --c) {
      CellGeometry g = geometry[static_cast<std::size_t>(c)];
      std::swap(g.aIn, g.aOut);  // enters through the outer edge
      double out = 0, angularOut = 0;
      const double S = source[static_cast<std::size_t>(c) * stride + 1 + n];
      psi[static_cast<std::size_t>(c) * N + n] =
          DiamondStep(g, absMu, w, am, ap, sigma, S, in, angularEdge[static_cast<std::size_t>(c)],
                      out, angularOut);
      if (edgeFlux != nullptr) {
        (*edgeFlux)[static_cast<std::size_t>(c + 1) * N + n] = in;
      }
      angularEdge[static_cast<std::size_t>(c)] = angularOut;
      in = out;
    }
    centreIn[static_cast<std::size_t>(n)] = in;
    if (edgeFlux != nullptr) {
      (*edgeFlux)[static_cast<std::size_t>(n)] = in;
    }
  }
  // Outward ordinates, reflected at the centre.
  for (int n = N / 2; n < N; ++n) {
    const double absMu = ord.mu[static_cast<std::size_t>(n)];
    const double w = ord.w[static_cast<std::size_t>(n)];
    const double am = ord.alpha[static_cast<std::size_t>(n)];
    const double ap = ord.alpha[static_cast<std::size_t>(n) + 1];
    double in = centreIn[static_cast<std::size_t>(N - 1 - n)];
    for (int c = 0; c < I; ++c) {
      const CellGeometry& g = geometry[static_cast<std::size_t>(c)];
      double out = 0, angularOut = 0;
      const double S = source[static_cast<std::size_t>(c) * stride + 1 + n];
      if (edgeFlux != nullptr) {
        (*edgeFlux)[static_cast<std::size_t>(c) * N + n] = in;
      }
      psi[static_cast<std::size_t>(c) * N + n] =
          DiamondStep(g, absMu, w, am, ap, sigma, S, in, angularEdge[static_cast<std::size_t>(c)],
                      out, angularOut);
      angularEdge[static_cast<std::size_t>(c)] = angularOut;
      in = out;
    }
    if (edgeFlux != nullptr) {
      (*edgeFlux)[static_cast<std::size_t>(I) * N + n] = in;
    }
  }
}

}  // namespace talmero::lbrf::adjoint
