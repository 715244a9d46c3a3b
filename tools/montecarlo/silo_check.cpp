// The checks of the Monte Carlo mode: one silo or building case (source
// depth, detector depth, radius or inner faces, one source energy) in full
// transport at the rows of the program's CSV table (100 m apart) or at given
// distances, with black or material walls, in infinite air or over the
// ground, or with no structure at all (a bare source, or for a diagnostic the
// structure's escape cone alone), written as a table of the line-beam and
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
#include "transport/material_compositions.h"

#if TALMERO_WITH_MPI
#include <mpi.h>
#endif

namespace {

using namespace talmero;
using namespace talmero::montecarlo;

// The dose column (the eighth) of the program's CSV table, row by row.
std::vector<double> ReadLineBeamDoses(const std::string& path) {
  // Reads the table into one dose per data line, in file order, because Check pairs doses with
  // rows by index alone. A file that cannot be opened gives an empty vector; Check then stops for
  // want of rows unless --rows supplies the distances.
  std::vector<double> doses;
  std::ifstream in(path);
  std::string line;
  // The first line is dropped as the column heading before the loop starts.
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::stringstream fields(line);
    std::string field;
    std::vector<std::string> values;
    while (std::getline(fields, field, ',')) {
      values.push_back(field);
    }
    // A line with fewer than eight fields, a blank one for instance, adds no dose and takes no row
    // number.
    if (values.size() > 7) {
      doses.push_back(std::stod(values[7]));
    }
  }
  return doses;
}

// Runs one case from the command line to the printed table. `processes` is null for a single
// process; otherwise each rank parses the options and prepares its own tables, and only rank 0
// prints. Returns 0 on success, 1 when data cannot be loaded and 2 for input that does not fit
// together; parse errors and --help leave through CLI11_PARSE with its own status.
int Check(int argc, char** argv, const ProcessSharing* processes) {
  CLI::App app{"Monte Carlo silo check against the line-beam table"};
  // Units are mixed: depths, radius, row spacing and source height are in metres, while wall
  // thickness and shell width are in centimetres.
  double E = 0.662, Hs = 2, Hd = 1, R = 2, step = 100, wallCm = 0, sourceHeight = 1, shellWidth = 0;
  std::size_t histories = 100000, chunk = 500;
  int threads = 2;
  std::uint64_t seed = 20261225;
  bool ground = false, noBremsstrahlung = false, escapeOnly = false, stable = false;
  double airDensity = 0.0012, wallDensity = 0, wallDepth = 0;
  bool noStructure = false;
  std::vector<double> rows, building;
  std::string csv, walls = "black", data = "data/xs", conversion = "data/conversion", responseData;
  bool noWindow = false;
  double windowRatio = 2.0, windowScale = 1.0, windowMfp = 0.5, seconds = 0;
  int splitCap = 10;
  app.add_option("--energy", E, "source energy (MeV)");
  app.add_option("--hs", Hs, "source depth below the rim (m)");
  app.add_option("--hd", Hd, "detector depth below the rim (m)");
  app.add_option("--radius", R, "silo radius (m)");
  app.add_option("--step", step, "row spacing (m): row J at J x step");
  app.add_option("--line-beam", csv,
                 "the program's CSV table of the same case (its rows, in order, are the rows')");
  app.add_option("--rows", rows, "row distances (m) in place of J x step")->delimiter(',');
  // The option takes exactly four numbers, so the vector holds either none or four, and the later
  // size tests are enough to tell a building from a silo.
  app.add_option("--building", building,
                 "a building of inner faces X1,X2,Y1,Y2 (m from the source) in place of the silo")
      ->delimiter(',')
      ->expected(4);
  app.add_option("--air-density", airDensity, "air density (g/cm^3)");
  app.add_option("--walls", walls, "wall material: black, concrete, water, iron or lead");
  app.add_option("--wall-thickness", wallCm, "material walls' thickness (cm)");
  app.add_option("--wall-density", wallDensity,
                 "material walls' density (g/cm^3; 0: the material's)");
  app.add_option(
      "--wall-depth", wallDepth,
      "walls' base below the source (m) in infinite air (0: the walls reach down without "
      "end)");
  app.add_flag("--no-structure", noStructure,
               "no structure at all: a bare isotropic source, or with --escape-directions-only the "
               "source of the structure's escape set alone (diagnostic)");
  app.add_option("--histories", histories, "histories");
  app.add_option("--chunk", chunk, "histories per chunk (part of the random streams)");
  app.add_option("--threads", threads, "threads");
  app.add_option("--seed", seed, "run seed");
  double concreteCm = 0;
  app.add_option(
      "--concrete-walls", concreteCm,
      "concrete walls of this thickness (cm) for black (--walls concrete --wall-thickness)");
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

  // The shorthand is resolved before the walls are looked at, and it overrides --walls and
  // --wall-thickness: --concrete-walls 30 ends as walls "concrete" and wallCm 30 whatever those
  // two say.
  if (concreteCm > 0) {
    walls = "concrete";
    wallCm = concreteCm;
  }
  const bool blackWalls = walls == "black";
  MonteCarloProblem p;
  if (!csv.empty()) {
    p.lineBeamDose = ReadLineBeamDoses(csv);
  }
  // Explicit distances may come without line-beam doses, but if both are given the counts must
  // agree, since row k is compared with dose k: three distances against five doses end the run
  // with status 2.
  if (!rows.empty()) {
    p.rowX = rows;
    if (!p.lineBeamDose.empty() && p.lineBeamDose.size() != rows.size()) {
      std::fprintf(stderr, "%zu rows but %zu line-beam doses\n", rows.size(),
                   p.lineBeamDose.size());
      return 2;
    }
  } else {
    // Without --rows the table sets the number of rows. Counting starts at 1, so three doses at
    // the default step give 100, 200 and 300 m.
    for (std::size_t k = 1; k <= p.lineBeamDose.size(); ++k) {
      p.rowX.push_back(step * static_cast<double>(k));
    }
  }
  // This test has to stand before rowX.back() below, which is undefined on an empty vector.
  if (p.rowX.empty()) {
    std::fprintf(stderr, "no rows: give --line-beam or --rows\n");
    return 2;
  }
  // The geometry gets the distance listed last, which is the farthest one only if the rows are
  // given in increasing order; nothing here sorts them.
  const double Xd = p.rowX.back();
  if (building.size() == 4) {
    p.geometry =
        BuildingGeometry{Hs, Hd, building[0], building[1], building[2], building[3], 0, Xd};
  } else {
    p.geometry = SiloGeometry{Hs, Hd, R, Xd};
  }
  p.energies = {E};
  p.frequencies = {1.0};
  MonteCarloOptions o;
  o.histories = histories;
  o.chunkSize = chunk;
  o.threads = threads;
  o.seed = seed;
  o.site.ground = ground;
  o.escapeDirectionsOnly = escapeOnly;
  // Only the pointer is handed over, so the ProcessSharing object has to outlive the run; in main
  // it is a local that lasts until after Check returns.
  o.processes = processes;
  o.shellWidth = shellWidth;
  o.seconds = seconds;
  o.weightWindow = !noWindow;
  o.windowRatio = windowRatio;
  o.windowScale = windowScale;
  o.splitCap = splitCap;
  o.windowMeanFreePaths = windowMfp;
  std::shared_ptr<const LineBeamResponse> response;
  // The response files are needed for the weight window alone. With --no-weight-window they are
  // not read and p.beamResponse stays unset.
  if (!noWindow) {
    try {
      // The default --data of data/xs leads to the folder data. With a trailing slash parent_path
      // would return data/xs itself, and --response-data is then the way to name the folder.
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
  // Site lengths are in centimetres, unlike the geometry above: the default source height of 1 m
  // becomes 100.
  o.site.sourceHeight = 100.0 * sourceHeight;
  o.site.bare = noStructure;
  o.site.wallDepth = 100.0 * wallDepth;
  MaterialChoice materials;
  // Black walls need neither thickness nor composition. For material walls the thickness has no
  // usable default: 0 is refused, and the negated comparison refuses NaN too. The same condition
  // fills materials.wall through CompositionByName.
  if (!blackWalls) {
    if (!(wallCm > 0) || !lbrf::CompositionByName(walls, materials.wall)) {
      std::fprintf(stderr, "material walls need a known material and --wall-thickness\n");
      return 2;
    }
    // The override has to follow the lookup, which writes materials.wall; a density of 0 or less
    // keeps the material's own.
    if (wallDensity > 0) {
      materials.wall.density = wallDensity;
    }
    o.site.blackWalls = false;
    o.site.wallThickness = wallCm;
  }
  MonteCarloTables tables;
  std::string error;
  // The tables are prepared only now because they depend on the final wall material and density,
  // the air density and the bremsstrahlung switch.
  if (!PrepareMonteCarloTables(data, conversion, DoseQuantity::kAirDose, airDensity, materials,
                               !noBremsstrahlung, tables, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  // Taken after the tables are ready, so that the processor time written in the heading covers the
  // run and not the loading.
  const std::clock_t started = std::clock();
  const MonteCarloResult r = RunMonteCarlo(tables, p, o);
  // The other ranks leave here and not earlier: the sum set in main is an MPI_Allreduce, which
  // completes only when every rank takes part.
  if (processes != nullptr && processes->rank != 0) {
    return 0;
  }
  // Without MPI the count is one. A run of 10 s on 2 threads and 4 ranks is charged 80 CPU-s
  // below.
  const int ranks = processes != nullptr ? processes->size : 1;
  // Wall time times threads: the CPU-seconds the figures of merit are per.
  // The processor time this process used (on a shared machine less than
  // that) is written beside it.
  const double cpu = r.seconds * threads * ranks;
  // This is the time of the printing process only, whereas cpu above covers all ranks, so the two
  // differ widely in a run of several processes.
  const double used = static_cast<double>(std::clock() - started) / CLOCKS_PER_SEC;
  // The silo's header line as the black-wall and concrete runs have written it.
  char wallText[96];
  if (blackWalls) {
    std::snprintf(wallText, sizeof wallText, "black");
  } else if (walls == "concrete" && wallDensity <= 0) {
    // std::to_string writes six decimals, so 30 cm appears as "30.000000 cm concrete". Switching
    // to %g would change the heading that existing concrete tables carry.
    std::snprintf(wallText, sizeof wallText, "%s cm concrete", std::to_string(wallCm).c_str());
  } else {
    // The density printed is the one in use, after any --wall-density.
    std::snprintf(wallText, sizeof wallText, "%g cm %s (%g g/cm^3)", wallCm, walls.c_str(),
                  materials.wall.density);
  }
  std::string shape;
  if (building.size() == 4) {
    char text[160];
    std::snprintf(text, sizeof text, "building Hs %g m, Hd %g m, X1 %g X2 %g Y1 %g Y2 %g m", Hs, Hd,
                  building[0], building[1], building[2], building[3]);
    shape = text;
  } else {
    char text[96];
    std::snprintf(text, sizeof text, "silo Hs %g m, Hd %g m, R %g m", Hs, Hd, R);
    shape = text;
  }
  // Collects departures from the default case only, so a plain run keeps a short heading.
  std::string extra;
  if (noStructure) {
    extra += escapeOnly ? ", no structure (source into its escape set only)"
                        : ", no structure (isotropic source)";
  } else if (escapeOnly) {
    extra += ", source into the escape cone only";
  }
  if (wallDepth > 0) {
    char text[64];
    std::snprintf(text, sizeof text, ", walls' base %g m below the source", wallDepth);
    extra += text;
  }
  // Exact comparison is enough here: the default is this same literal, and 0.0012 typed on the
  // command line parses to the same double.
  if (airDensity != 0.0012) {
    char text[48];
    std::snprintf(text, sizeof text, ", air %g g/cm^3", airDensity);
    extra += text;
  }
  if (noBremsstrahlung) {
    extra += ", no bremsstrahlung";
  }
  std::printf("# %s, E %g MeV, %s walls, %s%s, seed %llu\n", shape.c_str(), E, wallText,
              ground ? "soil ground" : "infinite air", extra.c_str(),
              static_cast<unsigned long long>(seed));
  // Timings change from run to run even with the same seed, so --stable drops this line, and the
  // figures of merit below, to let two outputs be compared as text.
  if (!stable) {
    // The branch follows what the result reports and not the option, so the line describes the
    // method the run used.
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
  // The names must stay in the order of the values printed per row; over_rim, through_wall and
  // off_ground are byOrigin[0], [1] and [2].
  std::printf("# x_m line_beam monte_carlo lb_over_mc rel_error vov converged fom_per_cpu_s "
              "over_rim through_wall off_ground uncollided\n");
  // Gives 0 where there is no line-beam dose, as with --rows alone; the ratio column is then 0 as
  // well.
  auto lineBeam = [&](std::size_t k) {
    return k < p.lineBeamDose.size() ? p.lineBeamDose[k] : 0.0;
  };
  for (std::size_t k = 0; k < r.rows.size(); ++k) {
    const MonteCarloRow& row = r.rows[k];
    // One over the squared relative error times the CPU-seconds: an error of 0.01 after 100 CPU-s
    // gives 100. A zero error is written as 0 instead of dividing by it.
    const double fom =
        row.relError > 0 && !stable ? 1.0 / (row.relError * row.relError * cpu) : 0.0;
    std::printf("%6.0f %.4e %.4e %.3f %.4f %.3f %d %.3g %.4e %.4e %.4e %.4e\n", p.rowX[k],
                lineBeam(k), row.dose, row.dose > 0 ? lineBeam(k) / row.dose : 0.0, row.relError,
                row.vov, row.converged ? 1 : 0, fom, row.byOrigin[0], row.byOrigin[1],
                row.byOrigin[2], row.uncollided);
  }
  return 0;
}

}  // namespace

// MPI is started and ended here, outside Check, so that each of Check's early returns still
// reaches MPI_Finalize.
int main(int argc, char** argv) {
#if TALMERO_WITH_MPI
  MPI_Init(&argc, &argv);
  ProcessSharing processes;
  MPI_Comm_rank(MPI_COMM_WORLD, &processes.rank);
  MPI_Comm_size(MPI_COMM_WORLD, &processes.size);
  // Adds the buffers element by element and leaves the total on every rank: {1, 2} and {3, 4} both
  // become {4, 6}. All ranks must call it with the same length, and that length must fit an int.
  processes.sum = [](std::vector<double>& buffer) {
    MPI_Allreduce(MPI_IN_PLACE, buffer.data(), static_cast<int>(buffer.size()), MPI_DOUBLE, MPI_SUM,
                  MPI_COMM_WORLD);
  };
  const int status = Check(argc, argv, &processes);
  MPI_Finalize();
  return status;
#else
  // A null pointer stands for a single process, which Check counts as one rank.
  return Check(argc, argv, nullptr);
#endif
}
