// Node-by-node discrete-ordinates solution (see the header).
#include "nodal_solver.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "legendre.h"
#include "parallel_for.h"

namespace talmero::lbrf::adjoint {
namespace {

// Solves the energy nodes in ascending order, each by repeated spherical sweeps until its scalar
// flux settles. A node's fixed source is its external moments plus transfer out of the stored
// moments of lower nodes, so nodes cannot be reordered or solved side by side; the threads share
// out cells only. Scattering within the node is iterated on the angular flux, and the last flux is
// folded into moments for the nodes above. Edge fluxes are stored just for the requested nodes,
// and AngularFluxAt reads such a set at an arbitrary radius and direction.
constexpr double kPi = 3.14159265358979323846;

// P_l at the starting direction (row 0) and the ordinates (rows 1 .. N).
std::vector<double> LegendreRows(const Ordinates& ord, int L) {
  const int N = ord.Count();
  std::vector<double> rows(static_cast<std::size_t>((N + 1) * (L + 1)));
  LegendreValues(-1.0, L, rows.data());
  for (int n = 0; n < N; ++n) {
    LegendreValues(ord.mu[static_cast<std::size_t>(n)], L,
                   &rows[static_cast<std::size_t>((n + 1) * (L + 1))]);
  }
  return rows;
}

}  // namespace

namespace {

// The place of a node among the kept ones.
std::size_t KeptIndex(const NodalProblem& p, int node, std::size_t keptCount) {
  // A node's position in keepEdgeFlux is also its slot in the solution's edge arrays, so callers
  // must pass the same list the solution was made with. The size test catches a solution holding
  // fewer slots. If a node is listed twice, the first position is used, as in SolveNodes.
  const auto it = std::find(p.keepEdgeFlux.begin(), p.keepEdgeFlux.end(), node);
  const auto index = static_cast<std::size_t>(it - p.keepEdgeFlux.begin());
  if (it == p.keepEdgeFlux.end() || index >= keptCount) {
    throw std::out_of_range("the edge fluxes of energy node " + std::to_string(node) +
                            " were not kept");
  }
  return index;
}

}  // namespace

const std::vector<double>& NodalSolution::EdgeFluxOf(const NodalProblem& p, int node) const {
  return edgeFlux[KeptIndex(p, node, edgeFlux.size())];
}

const std::vector<double>& NodalSolution::ExternalEdgeFluxOf(const NodalProblem& p,
                                                             int node) const {
  return externalEdgeFlux[KeptIndex(p, node, externalEdgeFlux.size())];
}

NodalSolution SolveNodes(const NodalProblem& p) {
  const TransferKernel& kernel = *p.kernel;
  const int L = kernel.order;
  const std::size_t L1 = static_cast<std::size_t>(L + 1);
  const int N = p.ordinates.Count();
  const std::size_t N1 = static_cast<std::size_t>(N + 1);
  const int I = p.mesh.Cells();
  const int G = static_cast<int>(p.sigma.size());
  const std::vector<double> rows = LegendreRows(p.ordinates, L);
  NodalSolution out;
  out.order = L;
  // Laid out as [(node * I + cell) * L1 + l]. A node's block stays zero until that node has been
  // solved.
  out.moments.assign(static_cast<std::size_t>(G) * I * L1, 0.0);
  out.edgeFlux.resize(p.keepEdgeFlux.size());
  out.externalEdgeFlux.resize(p.keepEdgeFlux.size());
  std::vector<double> external, source(static_cast<std::size_t>(I) * N1),
      fixedSource(static_cast<std::size_t>(I) * N1);
  std::vector<double> psi, scalar(static_cast<std::size_t>(I)),
      previous(static_cast<std::size_t>(I));
  // Chunks of cells for the threads (fixed, so the sums never depend on them).
  const std::size_t chunk = 64;
  // Rounded up so that the last, shorter chunk is included: 130 cells make chunks of 64, 64 and 2.
  const std::size_t chunks = (static_cast<std::size_t>(I) + chunk - 1) / chunk;
  for (int i = 0; i < G; ++i) {
    const KernelRow& row = kernel.all[static_cast<std::size_t>(i)];
    // The buffer is reused from node to node, so it is cleared before the callback sees it;
    // without a callback the external source is zero.
    external.assign(static_cast<std::size_t>(I) * L1, 0.0);
    if (p.externalSource) {
      p.externalSource(i, external);
    }
    const auto kept = std::find(p.keepEdgeFlux.begin(), p.keepEdgeFlux.end(), i);
    const bool keep = kept != p.keepEdgeFlux.end();
    // Expands source moments into values per steradian for one cell, at the starting direction (n
    // = 0) and then the ordinates. An isotropic source with s[0] = 4 pi and no higher moments
    // gives 1 in each direction. It writes only the N1 entries of cell c, so threads working on
    // different cells do not collide.
    auto directions = [&](const std::vector<double>& s, std::size_t c, std::vector<double>& to) {
      for (std::size_t n = 0; n < N1; ++n) {
        const double* P = &rows[n * L1];
        double v = 0;
        for (std::size_t l = 0; l < L1; ++l) {
          v += (2.0 * static_cast<double>(l) + 1.0) / (4.0 * kPi) * P[l] * s[l];
        }
        to[c * N1 + n] = v;
      }
    };
    if (keep) {  // the external source alone, swept once
      ParallelFor(chunks, p.threads, [&](std::size_t k) {
        std::vector<double> s(L1);
        for (std::size_t c = k * chunk; c < std::min<std::size_t>(I, (k + 1) * chunk); ++c) {
          std::copy(&external[c * L1], &external[c * L1] + L1, s.begin());
          directions(s, c, fixedSource);
        }
      });
      // fixedSource is only borrowed for this sweep; the transfer step below overwrites it for
      // every cell.
      Sweep(p.mesh, p.ordinates, p.sigma[static_cast<std::size_t>(i)], fixedSource, psi,
            &out.externalEdgeFlux[static_cast<std::size_t>(kept - p.keepEdgeFlux.begin())]);
    }
    // Transfer from the nodes below, then the directions of the fixed source.
    ParallelFor(chunks, p.threads, [&](std::size_t k) {
      std::vector<double> s(L1);
      for (std::size_t c = k * chunk; c < std::min<std::size_t>(I, (k + 1) * chunk); ++c) {
        for (std::size_t l = 0; l < L1; ++l) {
          s[l] = external[c * L1 + l];
        }
        // Nodes j < i are finished, so their moments are final. Transfer is local in space and
        // diagonal in l, so each cell reads just its own moments.
        for (int j = row.lowest; j < i; ++j) {
          const double* t = &row.m[static_cast<std::size_t>(j - row.lowest) * L1];
          const double* m = &out.moments[(static_cast<std::size_t>(j) * I + c) * L1];
          for (std::size_t l = 0; l < L1; ++l) {
            s[l] += t[l] * m[l];
          }
        }
        directions(s, c, fixedSource);
      }
    });
    // In-node transfer as a matrix from the ordinates to the source directions.
    const double* self = &row.m[static_cast<std::size_t>(i - row.lowest) * L1];
    // Each entry folds one ordinate into moments, applies the in-node transfer and expands again
    // in one factor. With only l = 0 present it is self[0] * w_m / 2, and as the weights sum to 2,
    // a flux of 1 in all directions gives a source of self[0].
    std::vector<double> M(N1 * static_cast<std::size_t>(N), 0.0);
    bool selfScatter = false;
    for (std::size_t l = 0; l < L1; ++l) {
      selfScatter = selfScatter || self[l] != 0.0;
    }
    for (std::size_t n = 0; n < N1; ++n) {
      for (int m = 0; m < N; ++m) {
        double v = 0;
        for (std::size_t l = 0; l < L1; ++l) {
          v += (2.0 * static_cast<double>(l) + 1.0) / (4.0 * kPi) * rows[n * L1 + l] * self[l] *
               2.0 * kPi * p.ordinates.w[static_cast<std::size_t>(m)] *
               rows[static_cast<std::size_t>(m + 1) * L1 + l];
        }
        M[n * static_cast<std::size_t>(N) + static_cast<std::size_t>(m)] = v;
      }
    }
    std::vector<double>* edges =
        !keep ? nullptr : &out.edgeFlux[static_cast<std::size_t>(kept - p.keepEdgeFlux.begin())];
    // The first sweep sees no scattering within the node; each later pass adds the source made by
    // the flux of the pass before.
    source = fixedSource;
    int iteration = 0;
    std::fill(previous.begin(), previous.end(), 0.0);
    for (;;) {
      ++iteration;
      // The edge fluxes are taken again on each pass, so the kept ones belong to the same last
      // sweep as psi.
      Sweep(p.mesh, p.ordinates, p.sigma[static_cast<std::size_t>(i)], source, psi, edges);
      double change = 0;
      for (int c = 0; c < I; ++c) {
        double v = 0;
        for (int n = 0; n < N; ++n) {
          v +=
              p.ordinates.w[static_cast<std::size_t>(n)] * psi[static_cast<std::size_t>(c) * N + n];
        }
        scalar[static_cast<std::size_t>(c)] = v;
        // Cells whose flux is zero, negative or nearly underflowed are left out, as a relative
        // change there would be meaningless or divide by zero. On the first pass previous is 0, so
        // the change is 1 wherever a cell counts.
        if (v > 1e-290) {
          change = std::max(change, std::fabs(v - previous[static_cast<std::size_t>(c)]) / v);
        }
      }
      previous = scalar;
      // Without in-node transfer the first sweep is already the answer. The tolerance is tested
      // before the iteration limit, so a node that converges on its last allowed pass is not
      // reported.
      if (!selfScatter || change < p.tolerance) {
        break;
      }
      if (iteration >= p.maxIterations) {
        // The solve goes on with the latest flux of this node, which then feeds the nodes above,
        // so the caller must check this list.
        out.unconverged.push_back(i);
        break;
      }
      ParallelFor(chunks, p.threads, [&](std::size_t k) {
        for (std::size_t c = k * chunk; c < std::min<std::size_t>(I, (k + 1) * chunk); ++c) {
          const double* f = &psi[c * static_cast<std::size_t>(N)];
          for (std::size_t n = 0; n < N1; ++n) {
            const double* Mn = &M[n * static_cast<std::size_t>(N)];
            double v = fixedSource[c * N1 + n];
            for (int m = 0; m < N; ++m) {
              v += Mn[m] * f[m];
            }
            source[c * N1 + n] = v;
          }
        }
      });
    }
    out.iterations.push_back(iteration);
    // Moments of the converged node.
    ParallelFor(chunks, p.threads, [&](std::size_t k) {
      for (std::size_t c = k * chunk; c < std::min<std::size_t>(I, (k + 1) * chunk); ++c) {
        double* m = &out.moments[(static_cast<std::size_t>(i) * I + c) * L1];
        for (std::size_t l = 0; l < L1; ++l) {
          double v = 0;
          for (int n = 0; n < N; ++n) {
            v += p.ordinates.w[static_cast<std::size_t>(n)] *
                 rows[static_cast<std::size_t>(n + 1) * L1 + l] *
                 psi[c * static_cast<std::size_t>(N) + static_cast<std::size_t>(n)];
          }
          // The 2 pi is the integral over azimuth, making moment 0 the scalar flux: a flux of 1
          // per steradian gives 4 pi, which the 1 / (4 pi) in the expansion undoes.
          m[l] = 2.0 * kPi * v;
        }
      }
    });
  }
  return out;
}

// Interpolates in direction at the two edges around r, then in radius between the results. The
// flux array is indexed [edge * N + n].
double AngularFluxAt(const SphericalMesh& mesh, const Ordinates& ord,
                     const std::vector<double>& edgeFlux, double r, double mu) {
  const int N = ord.Count();
  // The clamp puts r at the outermost edge into the last cell, and a radius below the first edge
  // is extrapolated from the first cell.
  const std::size_t e = static_cast<std::size_t>(std::clamp<long>(
      std::upper_bound(mesh.edge.begin(), mesh.edge.end(), r) - mesh.edge.begin() - 1, 0,
      static_cast<long>(mesh.edge.size()) - 2));
  const double r0 = mesh.edge[e];
  const double r1 = mesh.edge[e + 1];
  // Direction interpolation at one edge.
  const double theta = std::acos(std::clamp(mu, -1.0, 1.0));
  auto atEdge = [&](std::size_t edge) {
    const double* f = &edgeFlux[edge * static_cast<std::size_t>(N)];
    // Ordinates by angle: theta_k = acos(mu) decreasing with n; mirrored copies
    // beyond 0 and pi make a sequence of 2 N + 4 nodes in increasing theta.
    std::vector<double> t, v;
    // The flux is even about the axis, so mirrored copies let the four-point stencil straddle
    // angles near 0 and pi. The sequence has N + 4 entries, 100 for 96 ordinates. The second most
    // forward ordinate goes in first because its negated angle is the lower one, which keeps t
    // ascending for the search.
    for (int k = 1; k >= 0; --k) {  // mirrored below 0: -theta of the two most forward
      t.push_back(-std::acos(ord.mu[static_cast<std::size_t>(N - 1 - k)]));
      v.push_back(f[N - 1 - k]);
    }
    for (int n = N - 1; n >= 0; --n) {
      t.push_back(std::acos(ord.mu[static_cast<std::size_t>(n)]));
      v.push_back(f[n]);
    }
    for (int k = 0; k < 2; ++k) {  // mirrored beyond pi
      t.push_back(2.0 * kPi - std::acos(ord.mu[static_cast<std::size_t>(k)]));
      v.push_back(f[k]);
    }
    std::size_t j =
        static_cast<std::size_t>(std::upper_bound(t.begin(), t.end(), theta) - t.begin());
    // Keeps the stencil j - 2 .. j + 1 inside the sequence, with two nodes on either side of
    // theta.
    j = std::clamp<std::size_t>(j, 2, t.size() - 2);
    double sum = 0;
    for (std::size_t a = j - 2; a < j + 2; ++a) {
      double lagrange = 1.0;
      for (std::size_t b = j - 2; b < j + 2; ++b) {
        if (b != a) {
          lagrange *= (theta - t[b]) / (t[a] - t[b]);
        }
      }
      sum += lagrange * v[a];
    }
    return sum;
  };
  const double f0 = atEdge(e);
  const double f1 = atEdge(e + 1);
  // Interpolating the logarithms reproduces a power law exactly: 4 at r = 1 and 1 at r = 2 give 2
  // at r = 1.414. It needs positive values, and the cubic can dip below zero, so the linear form
  // takes over then and when the inner edge is at 0.
  if (r0 > 0 && f0 > 0 && f1 > 0) {
    const double u = std::log(r / r0) / std::log(r1 / r0);
    return f0 * std::pow(f1 / f0, u);
  }
  return f0 + (f1 - f0) * (r - r0) / (r1 - r0);
}

}  // namespace talmero::lbrf::adjoint
