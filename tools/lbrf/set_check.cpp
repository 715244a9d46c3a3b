// The check of a tabulated response set (see the header).
#include "tools/lbrf/set_check.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>

#include "loaders/tabulated_response_file.h"
#include "physics/lbrf_grid.h"
#include "tools/lbrf/adjoint/response_set.h"
#include "tools/lbrf/fit/direction_integral.h"
#include "tools/lbrf/fit/fit_range.h"

namespace talmero::lbrf {
namespace {

// Measures how far a tabulated response set departs from an adjoint solution at energies between
// its nodes, and writes a text report against fixed goals. RunSetCheck loads the inputs and
// FormatSetCheck drops the check energies that are nodes of the set. Deviations are then collected
// in two ways: as dose integrals over directions for four source geometries, and value by value.
// Both go into flat lists that carry their own energy, distance and range flag, so the formatting
// code filters these lists and evaluates nothing again.
constexpr double kLargestDistance = 3000.0;  // m

// The position in this list is the geometry index stored in SetDoseDeviation, and the names and
// the report loops take their order from here too, so a geometry added here appears in every part
// of the report.
std::vector<SourceGeometry> Geometries() {
  return {PointSource(), UpwardCone(60.0), UpwardCone(30.0), UpwardCone(10.0)};
}

// Tests the upper end only. The nearer of the two limits counts: with 20 mean free paths of 100 m
// the range ends at 2000 m, with 200 m it ends at 3000 m. The factor 1 + 1e-12 keeps a distance
// that rounding has put a hair above the limit.
bool InGoalRange(double E, double x) {
  return x <= std::min(kLargestDistance, kFitMeanFreePaths * AirMeanFreePath(E)) * (1.0 + 1e-12);
}

// The check table at energy e, on its angles below 180 degrees, as a set of
// its own: two energies a hair apart holding the same values, so that the
// check's values are interpolated in angle by the set's rule and read at its
// own distances exactly.
TabulatedResponse CheckAtEnergy(const ResponseTable& check, std::size_t e) {
  TabulatedResponseTable t;
  t.energies = {check.energies[e], check.energies[e] * (1.0 + 1e-9)};
  std::vector<std::size_t> angles;
  for (std::size_t a = 0; a < check.angles.size(); ++a) {
    // The end angles are dropped here, and the caller integrates over this reduced list by asking
    // the finished set for its angles.
    if (check.angles[a] > 0.0 && check.angles[a] < 180.0) {
      angles.push_back(a);
      t.angles.push_back(check.angles[a]);
    }
  }
  t.distances = check.distances;
  // The copy is the energy index, so it must be the outermost loop: values are stored by energy,
  // then angle, then distance, as in ResponseTable::Index.
  for (int copy = 0; copy < 2; ++copy) {
    for (std::size_t a : angles) {
      for (std::size_t k = 0; k < check.distances.size(); ++k) {
        t.value.push_back(check.value[check.Index(e, a, k)]);
        // Zeros only fill the column to the length of the values; the dose check never asks this
        // set for an error estimate.
        t.relativeError.push_back(0.0);
      }
    }
  }
  return TabulatedResponse(std::move(t));
}

// The check table without the energies that are nodes of the set (a check
// solved with the set's top energy among its own, so that the tracks' kernel
// samples the set's electron energies); those energies in `leftOut`.
ResponseTable OffTheSetEnergies(const ResponseTable& check, const std::vector<double>& nodes,
                                std::vector<double>& leftOut) {
  // Copying the whole table keeps the angles, distances and provenance; only the arrays that
  // depend on energy are emptied and rebuilt.
  ResponseTable out = check;
  out.energies.clear();
  out.value.clear();
  out.relativeError.clear();
  out.singleScattered.clear();
  const std::size_t count = check.angles.size() * check.distances.size();
  for (std::size_t e = 0; e < check.energies.size(); ++e) {
    // The comparison is exact, so an energy that differs from a node only by rounding stays in the
    // check.
    if (std::find(nodes.begin(), nodes.end(), check.energies[e]) != nodes.end()) {
      leftOut.push_back(check.energies[e]);
      continue;
    }
    out.energies.push_back(check.energies[e]);
    // Energy is the slowest index, so the values of one energy lie in one block: with 3 angles and
    // 4 distances, energy 2 takes elements 24 to 35.
    const auto from = static_cast<std::ptrdiff_t>(check.Index(e, 0, 0));
    const auto to = from + static_cast<std::ptrdiff_t>(count);
    out.value.insert(out.value.end(), check.value.begin() + from, check.value.begin() + to);
    out.relativeError.insert(out.relativeError.end(), check.relativeError.begin() + from,
                             check.relativeError.begin() + to);
    // A table may come without a once-scattered part; the output then stays without one too, and
    // no range is taken from an empty vector.
    if (!check.singleScattered.empty()) {
      out.singleScattered.insert(out.singleScattered.end(), check.singleScattered.begin() + from,
                                 check.singleScattered.begin() + to);
    }
  }
  return out;
}

// Taken about zero, not about the mean, so a constant bias counts in full: deviations of 0.003 and
// -0.001 give about 0.0022.
double Rms(const std::vector<double>& v) {
  double s = 0.0;
  for (double d : v) {
    s += d * d;
  }
  return v.empty() ? 0.0 : std::sqrt(s / static_cast<double>(v.size()));
}

// The largest |deviation| of a list and where (index), -1 when empty.
std::size_t Largest(const std::vector<double>& v) {
  // An empty list also gives 0, so callers test for emptiness before they use the index. On a tie
  // the first entry stays.
  std::size_t at = 0;
  for (std::size_t k = 1; k < v.size(); ++k) {
    if (std::fabs(v[k]) > std::fabs(v[at])) {
      at = k;
    }
  }
  return at;
}

}  // namespace

std::vector<std::string> SetCheckGeometries() {
  std::vector<std::string> names;
  for (const SourceGeometry& g : Geometries()) {
    names.push_back(g.name);
  }
  return names;
}

// Integrates both responses over directions for each energy, distance and geometry at the
// reference density. Each integral uses the angles of its own table, so the deviation includes the
// error of interpolating between the set's angles.
std::vector<SetDoseDeviation> SetDoseDeviations(const TabulatedResponse& set,
                                                const ResponseTable& check) {
  const std::vector<SourceGeometry> geometries = Geometries();
  const double rho0 = kLbrfReferenceDensity;
  std::vector<SetDoseDeviation> out;
  for (std::size_t e = 0; e < check.energies.size(); ++e) {
    const double E = check.energies[e];
    // Built once per energy, outside the distance loop, because it copies every value of that
    // energy.
    const TabulatedResponse reference = CheckAtEnergy(check, e);
    for (std::size_t k = 0; k < check.distances.size(); ++k) {
      const double x = check.distances[k];
      // Only where the check holds values (not beyond its 30 mean free paths).
      bool held = true;
      for (std::size_t a = 0; a < check.angles.size(); ++a) {
        // A single value that is not positive, at 0 or 180 degrees as well, drops the distance for
        // all geometries, so no integral mixes real values with unfilled ones.
        held = held && check.value[check.Index(e, a, k)] > 0.0;
      }
      if (!held) {
        continue;
      }
      for (std::size_t g = 0; g < geometries.size(); ++g) {
        SetDoseDeviation d;
        d.geometry = static_cast<int>(g);
        d.E = E;
        d.x = x;
        d.inGoalRange = InGoalRange(E, x);
        d.check =
            IntegrateOverDirections([&](double phi) { return reference.Evaluate(E, phi, x, rho0); },
                                    geometries[g], reference.Table().angles);
        d.set = IntegrateOverDirections([&](double phi) { return set.Evaluate(E, phi, x, rho0); },
                                        geometries[g], set.Table().angles);
        // Deviation() divides by this integral, so a term without a positive one is not kept.
        if (d.check > 0.0) {
          out.push_back(d);
        }
      }
    }
  }
  return out;
}

// Compares at the check's own grid points, so only the set is interpolated. The entries keep the
// order energy, angle, distance.
std::vector<SetPointDeviation> SetPointDeviations(const TabulatedResponse& set,
                                                  const ResponseTable& check,
                                                  const TabulatedResponse* errors) {
  const TabulatedResponse& errorSource = errors != nullptr ? *errors : set;
  const std::vector<double>& angles = set.Table().angles;
  const double rho0 = kLbrfReferenceDensity;
  std::vector<SetPointDeviation> out;
  for (std::size_t e = 0; e < check.energies.size(); ++e) {
    for (std::size_t a = 0; a < check.angles.size(); ++a) {
      const double phi = check.angles[a];
      // Outside its first and last angle the set has no nodes on both sides to interpolate
      // between.
      if (phi < angles.front() || phi > angles.back()) {
        continue;
      }
      for (std::size_t k = 0; k < check.distances.size(); ++k) {
        const double R = check.value[check.Index(e, a, k)];
        // Written as a negation so that a NaN is skipped along with zero and negative values.
        if (!(R > 0.0)) {
          continue;
        }
        SetPointDeviation p;
        p.E = check.energies[e];
        p.phi = phi;
        p.x = check.distances[k];
        p.deviation = set.Evaluate(p.E, phi, p.x, rho0) / R - 1.0;
        p.setError = errorSource.ErrorEstimate(p.E, phi, p.x, rho0);
        p.inGoalRange = InGoalRange(p.E, p.x);
        out.push_back(p);
      }
    }
  }
  return out;
}

std::string FormatSetCheckEnergy(const std::vector<SetDoseDeviation>& dose, double E) {
  const std::vector<std::string> names = SetCheckGeometries();
  std::string out;
  char line[256];
  for (std::size_t g = 0; g < names.size(); ++g) {
    std::vector<double> inRange, all;
    std::vector<double> xIn, xAll;
    for (const SetDoseDeviation& d : dose) {
      // Exact equality works because d.E was copied unchanged from the check's energies, the same
      // list the caller loops over.
      if (d.E == E && d.geometry == static_cast<int>(g)) {
        all.push_back(d.Deviation());
        xAll.push_back(d.x);
        if (d.inGoalRange) {
          inRange.push_back(d.Deviation());
          xIn.push_back(d.x);
        }
      }
    }
    if (all.empty()) {
      continue;
    }
    // The deviations and their distances are filled in step, so an index into inRange is also one
    // into xIn. A far-off energy can have terms but none in the goal range, hence the tests for
    // empty below.
    const std::size_t i = Largest(inRange), j = Largest(all);
    std::snprintf(line, sizeof line, "%-9.5g %-26s %8.3f %+9.3f %9.1f %+10.3f %9.1f\n", E,
                  names[g].c_str(), 100.0 * Rms(inRange),
                  inRange.empty() ? 0.0 : 100.0 * inRange[i], inRange.empty() ? 0.0 : xIn[i],
                  100.0 * all[j], xAll[j]);
    out += line;
  }
  return out;
}

// The nodes of the set must be taken out before any deviation is computed, since everything below
// works on the reduced table. The verdict gathers in allMet, first from the dose goals of each
// geometry, then from the pointwise goal.
std::string FormatSetCheck(const std::string& setName, const TabulatedResponse& set,
                           const std::string& checkName, const ResponseTable& solved,
                           const std::string& errorName, const TabulatedResponse* errors) {
  std::vector<double> onNodes;
  const ResponseTable check = OffTheSetEnergies(solved, set.Table().energies, onNodes);
  const std::vector<SetDoseDeviation> dose = SetDoseDeviations(set, check);
  const std::vector<SetPointDeviation> points = SetPointDeviations(set, check, errors);
  const std::vector<std::string> names = SetCheckGeometries();
  std::string out;
  char line[512];
  auto put = [&](const char* text) { out += text; };
  put("Tabulated line-beam response set against adjoint solves off its nodes\n");
  // Names, command and provenance have no fixed length, so they are appended to the string
  // directly and do not pass through the line buffer, where they could be cut off.
  out += "set: " + setName + "\n  made by: " + set.Table().command +
         "\n  data commit: " + set.Table().dataCommit + "\n";
  out += "check: " + checkName + "\n  " + check.provenance + "\n";
  if (errors != nullptr) {
    out += "error estimate of the set (made without the error solutions): the error column of " +
           errorName +
           ", the same solution method and discretisation (largest of the 8 nodes around a "
           "point)\n";
  }
  std::snprintf(line, sizeof line,
                "check grid: %zu energies, %zu angles, %zu distances (%.4g to %.4g m), none on "
                "the set's energies or distances\n",
                check.energies.size(), check.angles.size(), check.distances.size(),
                check.distances.front(), check.distances.back());
  put(line);
  for (double E : onNodes) {
    std::snprintf(line, sizeof line,
                  "  (solved also at %g MeV, a node of the set, which is left out of the check)\n",
                  E);
    put(line);
  }
  put("\nDose terms: D_set / D_check - 1 (%), the set evaluated as the program's table mode\n"
      "evaluates it, the check's values interpolated the same way over its own angles; goal\n"
      "range 1 m to min(3000 m, 20 mean free paths), then out to 3000 m.\n\n");
  std::snprintf(line, sizeof line, "%-9s %-26s %8s %9s %9s %10s %9s\n", "E (MeV)", "geometry",
                "rms %", "largest%", "at (m)", "to 3000m%", "at (m)");
  put(line);
  for (double E : check.energies) {
    out += FormatSetCheckEnergy(dose, E);
  }
  put("\nSummary over all check energies (goal: RMS <= 0.3 %, largest <= 1 % in the goal "
      "range; largest <= 3 % to 3000 m)\n");
  bool allMet = true;
  for (std::size_t g = 0; g < names.size(); ++g) {
    std::vector<double> inRange, all;
    for (const SetDoseDeviation& d : dose) {
      if (d.geometry == static_cast<int>(g)) {
        all.push_back(d.Deviation());
        if (d.inGoalRange) {
          inRange.push_back(d.Deviation());
        }
      }
    }
    const double rms = Rms(inRange);
    const double largest = inRange.empty() ? 0.0 : std::fabs(inRange[Largest(inRange)]);
    const double largestAll = all.empty() ? 0.0 : std::fabs(all[Largest(all)]);
    // RMS and largest deviation are judged in the goal range, the third limit over all terms. An
    // RMS of 0.002 with a largest of 0.012 misses, since 0.012 is above 0.01.
    const bool met =
        rms <= kSetGoalRms && largest <= kSetGoalLargest && largestAll <= kSetGoalLargestTo3000;
    allMet = allMet && met;
    std::snprintf(line, sizeof line,
                  "  %-26s %4zu terms in range: RMS %.3f %%, largest %.3f %%; %4zu to 3000 m: "
                  "largest %.3f %%  %s\n",
                  names[g].c_str(), inRange.size(), 100.0 * rms, 100.0 * largest, all.size(),
                  100.0 * largestAll, met ? "met" : "MISSED");
    put(line);
  }
  std::size_t precise = 0, within = 0, count = 0, countWithin = 0;
  double largestPrecise = 0.0;
  const SetPointDeviation* worst = nullptr;
  for (const SetPointDeviation& p : points) {
    if (!p.inGoalRange) {
      continue;
    }
    ++count;
    countWithin += std::fabs(p.deviation) <= kPointTolerance ? 1 : 0;
    // Only points where the estimated error is below the limit decide the goal; count and
    // countWithin cover all points in range and are only reported.
    if (p.setError < kPointErrorLimit) {
      ++precise;
      within += std::fabs(p.deviation) <= kPointTolerance ? 1 : 0;
      // With >= the first precise point is recorded even when its deviation is exactly 0, so worst
      // stays null only when there is no precise point. It points into the list, which must not
      // change before the line is printed.
      if (std::fabs(p.deviation) >= largestPrecise) {
        largestPrecise = std::fabs(p.deviation);
        worst = &p;
      }
    }
  }
  // With no precise point the share is 0 and the goal counts as missed. Otherwise 985 of 1000
  // gives 0.985 and misses, 990 meets it.
  const double share =
      precise == 0 ? 0.0 : static_cast<double>(within) / static_cast<double>(precise);
  allMet = allMet && share >= kPointShareGoal;
  std::snprintf(line, sizeof line,
                "\nPointwise (R_set / R_check - 1, angles within the set's, goal range): %zu of "
                "%zu values where the set's own error is below 0.5 %% are within 1 %% (%.2f %%; "
                "goal 99 %%: %s), largest there %.3f %% (%g MeV, %g degrees, %.1f m); over all "
                "%zu values %.2f %% within 1 %%.\n",
                within, precise, 100.0 * share, share >= kPointShareGoal ? "met" : "MISSED",
                100.0 * largestPrecise, worst == nullptr ? 0.0 : worst->E,
                worst == nullptr ? 0.0 : worst->phi, worst == nullptr ? 0.0 : worst->x, count,
                count == 0 ? 0.0
                           : 100.0 * static_cast<double>(countWithin) / static_cast<double>(count));
  put(line);
  put(allMet ? "Every goal met.\n" : "Not every goal met.\n");
  return out;
}

// The options are bound by reference and filled during parsing, so o must outlive the parse. The
// default of --set is whatever o.set holds when this is called.
void AddSetCheckOptions(CLI::App& app, SetCheckOptions& o) {
  app.add_option("--set", o.set, "the tabulated response set")->capture_default_str();
  app.add_option("--table", o.table, "adjoint response table solved off the set's nodes")
      ->required();
  app.add_option("--out", o.out, "where the check goes")->required();
  app.add_option("--error-table", o.errorTable,
                 "response table whose error column stands for the set's own (a set made "
                 "with --no-error-run)");
}

// The return value tells whether the report was written, not whether the goals were met: a set
// that misses them still gives 0. Unreadable input, an exception or a failed write gives 1.
int RunSetCheck(const SetCheckOptions& o) {
  ResponseTable check;
  if (!ReadResponseTable(o.table, check)) {
    std::fprintf(stderr, "talmero-lbrf check-set: cannot read the response table %s.\n",
                 o.table.c_str());
    return 1;
  }
  try {
    const TabulatedResponse set(LoadTabulatedResponseFile(o.set));
    // Stays null without --error-table, and the set's own error estimates are then used.
    std::unique_ptr<TabulatedResponse> errors;
    if (!o.errorTable.empty()) {
      ResponseTable table;
      if (!ReadResponseTable(o.errorTable, table)) {
        std::fprintf(stderr, "talmero-lbrf check-set: cannot read the response table %s.\n",
                     o.errorTable.c_str());
        return 1;
      }
      errors = std::make_unique<TabulatedResponse>(
          MakeTabulatedSet(table, set.Table().quantity, {}, {}));
    }
    // The report is finished before the output is opened, so an exception while computing it
    // leaves an earlier file untouched.
    const std::string report =
        FormatSetCheck(o.set, set, o.table, check, o.errorTable, errors.get());
    std::FILE* f = std::fopen(o.out.c_str(), "wb");
    const bool ok =
        f != nullptr && std::fwrite(report.data(), 1, report.size(), f) == report.size();
    // The close stands first so that it also runs after a short write. Its result matters because
    // buffered data may reach the disk only then.
    if ((f != nullptr && std::fclose(f) != 0) || !ok) {
      std::fprintf(stderr, "talmero-lbrf check-set: cannot write %s.\n", o.out.c_str());
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "talmero-lbrf check-set: %s\n", e.what());
    return 1;
  }
  return 0;
}

}  // namespace talmero::lbrf
