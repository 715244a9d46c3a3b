// The silo checks of the Monte Carlo mode: one silo case (source depth,
// detector depth, radius, one source energy) in full transport at the rows
// of the program's CSV table (100 m apart), with black or concrete walls, in
// infinite air or over the ground, written as a table of the line-beam and
// Monte Carlo doses, their ratio, the relative error, the variance of the
// variance, the split by origin and the figure of merit per row.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "loaders/lbrf_table_file.h"
#include "montecarlo/monte_carlo.h"

#if TALMERO_WITH_MPI
#include <mpi.h>
#endif

namespace {

using namespace talmero;
using namespace talmero::montecarlo;

// The dose column (the eighth) of the program's CSV table, row by row.
std::vector<double> ReadLineBeamDoses(const std::string& path) {
  std::vector<double> doses;
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::stringstream fields(line);
    std::string field;
    std::vector<std::string> values;
    while (std::getline(fields, field, ',')) {
      values.push_back(field);
    }
    if (values.size() > 7) {
      doses.push_back(std::stod(values[7]));
    }
  }
  return doses;
}

int Check(int argc, char** argv, const ProcessSharing* processes) {
  CLI::App app{"Monte Carlo silo check against the line-beam table"};
  double E = 0.662, Hs = 2, Hd = 1, R = 2, step = 100, wallCm = 0, sourceHeight = 1, shellWidth = 0;
  std::size_t histories = 100000, chunk = 500;
  int threads = 2;
  std::uint64_t seed = 20261225;
  bool ground = false, noBremsstrahlung = false, escapeOnly = false, stable = false;
  std::string csv, data = "data/xs", conversion = "data/conversion", responseData;
  bool noWindow = false;
  double windowRatio = 2.0, windowScale = 1.0, windowMfp = 0.5, seconds = 0;
  int splitCap = 10;
  app.add_option("--energy", E, "source energy (MeV)");
  app.add_option("--hs", Hs, "source depth below the rim (m)");
  app.add_option("--hd", Hd, "detector depth below the rim (m)");
  app.add_option("--radius", R, "silo radius (m)");
  app.add_option("--step", step, "row spacing (m): row J at J x step");
  app.add_option("--line-beam", csv, "the program's CSV table of the same case")->required();
  app.add_option("--histories", histories, "histories");
  app.add_option("--chunk", chunk, "histories per chunk (part of the random streams)");
  app.add_option("--threads", threads, "threads");
  app.add_option("--seed", seed, "run seed");
  app.add_option("--concrete-walls", wallCm, "concrete walls of this thickness (cm) for black");
  app.add_flag("--ground", ground, "soil ground under the silo");
  app.add_option("--source-height", sourceHeight, "source height above the ground (m)");
  app.add_flag("--no-bremsstrahlung", noBremsstrahlung, "no bremsstrahlung of secondary electrons");
  app.add_option("--data", data, "cross-section folder");
  app.add_option("--shell-width", shellWidth,
                 "importance shell width (cm; 0: from the line-beam doses)");
  app.add_flag("--stable", stable,
               "leave out the timing line and the figures of merit (for comparing runs)");
  app.add_flag("--escape-directions-only", escapeOnly,
               "the source emits into the escape cone only (no floor or wall penetration)");
  app.add_option(
      "--response-data", responseData,
      "folder of LOWGAM.DAT and HIGHGAM.DAT: the line-beam response of the weight window "
      "(default: the folder holding --data)");
  app.add_flag("--no-weight-window", noWindow,
               "importance shells about the source instead of the line-beam weight window");
  app.add_option("--window-ratio", windowRatio, "weight window: bounds target / r .. target * r");
  app.add_option("--window-scale", windowScale, "weight window: scale of the target weight");
  app.add_option("--split-cap", splitCap, "weight window: at most this many photons per split");
  app.add_option("--window-mfp", windowMfp,
                 "weight window: mean free paths between checks along flights");
  app.add_option("--seconds", seconds, "time budget (s; 0: none): chunks not started are left out");
  CLI11_PARSE(app, argc, argv);

  MonteCarloProblem p;
  p.lineBeamDose = ReadLineBeamDoses(csv);
  for (std::size_t k = 1; k <= p.lineBeamDose.size(); ++k) {
    p.rowX.push_back(step * static_cast<double>(k));
  }
  p.geometry = SiloGeometry{Hs, Hd, R, p.rowX.empty() ? step : p.rowX.back()};
  p.energies = {E};
  p.frequencies = {1.0};
  MonteCarloOptions o;
  o.histories = histories;
  o.chunkSize = chunk;
  o.threads = threads;
  o.seed = seed;
  o.site.ground = ground;
  o.escapeDirectionsOnly = escapeOnly;
  o.processes = processes;
  o.shellWidth = shellWidth;
  o.seconds = seconds;
  o.weightWindow = !noWindow;
  o.windowRatio = windowRatio;
  o.windowScale = windowScale;
  o.splitCap = splitCap;
  o.windowMeanFreePaths = windowMfp;
  std::shared_ptr<const LineBeamResponse> response;
  if (!noWindow) {
    try {
      const std::filesystem::path folder = responseData.empty()
                                               ? std::filesystem::path(data).parent_path()
                                               : std::filesystem::path(responseData);
      response = LoadThreeParameterResponse(folder, DoseQuantity::kAirDose);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      return 1;
    }
    // Within the coefficients' angles; the window needs a smooth, positive
    // importance rather than the extrapolated ends.
    p.beamResponse = [response](double energy, double phi, double x) {
      return response->Evaluate(energy, std::clamp(phi, 1.0, 170.0), x, 0.0012);
    };
  }
  o.site.sourceHeight = 100.0 * sourceHeight;
  if (wallCm > 0) {
    o.site.blackWalls = false;
    o.site.wallThickness = wallCm;
  }
  MonteCarloTables tables;
  std::string error;
  if (!PrepareMonteCarloTables(data, conversion, DoseQuantity::kAirDose, 0.0012, MaterialChoice{},
                               !noBremsstrahlung, tables, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  const std::clock_t started = std::clock();
  const MonteCarloResult r = RunMonteCarlo(tables, p, o);
  if (processes != nullptr && processes->rank != 0) {
    return 0;
  }
  const int ranks = processes != nullptr ? processes->size : 1;
  // Wall time times threads: the CPU-seconds the figures of merit are per.
  // The processor time this process used (on a shared machine less than
  // that) is written beside it.
  const double cpu = r.seconds * threads * ranks;
  const double used = static_cast<double>(std::clock() - started) / CLOCKS_PER_SEC;
  const std::string walls = wallCm > 0 ? std::to_string(wallCm) + " cm concrete" : "black";
  std::printf("# silo Hs %g m, Hd %g m, R %g m, E %g MeV, %s walls, %s%s, seed %llu\n", Hs, Hd, R,
              E, walls.c_str(), ground ? "soil ground" : "infinite air",
              escapeOnly ? ", source into the escape cone only" : "",
              static_cast<unsigned long long>(seed));
  if (!stable) {
    if (r.weightWindow) {
      std::printf("# %zu histories in %.1f s on %d threads x %d processes (%.0f CPU-s; %.0f used "
                  "by this process); line-beam "
                  "weight window, ratio %g, scale %g, split cap %d, checks every %g mean free "
                  "paths\n",
                  r.histories, r.seconds, threads, ranks, cpu, used, windowRatio, windowScale,
                  splitCap, windowMfp);
    } else {
      std::printf("# %zu histories in %.1f s on %d threads x %d processes (%.0f CPU-s; %.0f used "
                  "by this process); importance "
                  "shells %.0f cm\n",
                  r.histories, r.seconds, threads, ranks, cpu, used, r.shellWidth);
    }
  }
  std::printf("# x_m line_beam monte_carlo lb_over_mc rel_error vov converged fom_per_cpu_s "
              "over_rim through_wall off_ground uncollided\n");
  for (std::size_t k = 0; k < r.rows.size(); ++k) {
    const MonteCarloRow& row = r.rows[k];
    const double fom =
        row.relError > 0 && !stable ? 1.0 / (row.relError * row.relError * cpu) : 0.0;
    std::printf("%6.0f %.4e %.4e %.3f %.4f %.3f %d %.3g %.4e %.4e %.4e %.4e\n", p.rowX[k],
                p.lineBeamDose[k], row.dose, row.dose > 0 ? p.lineBeamDose[k] / row.dose : 0.0,
                row.relError, row.vov, row.converged ? 1 : 0, fom, row.byOrigin[0], row.byOrigin[1],
                row.byOrigin[2], row.uncollided);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
#if TALMERO_WITH_MPI
  MPI_Init(&argc, &argv);
  ProcessSharing processes;
  MPI_Comm_rank(MPI_COMM_WORLD, &processes.rank);
  MPI_Comm_size(MPI_COMM_WORLD, &processes.size);
  processes.sum = [](std::vector<double>& buffer) {
    MPI_Allreduce(MPI_IN_PLACE, buffer.data(), static_cast<int>(buffer.size()), MPI_DOUBLE, MPI_SUM,
                  MPI_COMM_WORLD);
  };
  const int status = Check(argc, argv, &processes);
  MPI_Finalize();
  return status;
#else
  return Check(argc, argv, nullptr);
#endif
}
