// The "adjoint" command (see the header). Three solutions: the one written,
// one on a refined discretisation (10/7 the energy nodes and 4/3 the radial
// cells per decade, 4/3 the ordinates) whose relative difference is the
// discretisation error estimate, and, at the last collision's backward
// angles, one with 2/3 the ordinates, whose difference counts where larger.
#include "adjoint_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "adjoint_validation.h"
#include "loaders/tabulated_response_file.h"
#include "physics/lbrf_grid.h"
#include "response_set.h"
#include "tools/lbrf/option_checks.h"
#include "tools/lbrf/response_simulation.h"
#include "tools/lbrf/simulate.h"
#include "transport/response/fluence_response.h"

namespace talmero::lbrf {
namespace {

// Produces a table of dose response by energy, angle and distance, and writes it as text tables, a
// tabulated set, a comparison with Monte Carlo or a sum rule. AddAdjointOptions lets the parser
// fill an AdjointCommand, including flags that note which settings were typed. RunAdjointCommand
// then works on a copy: it fills the gaps, loads the physics data, and either takes a table solved
// before or solves up to three times to get the error column. The helpers between them report
// trouble on stderr and return an exit status, which it turns into its own.
std::string DegreesText(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

}  // namespace

// The default of --out, which depends on the quantity and so is settled only after parsing. Air
// dose has a fixed name without "-adjoint"; other quantities put their name into the path.
std::string AdjointTablePath(DoseQuantity quantity) {
  return quantity == DoseQuantity::kAirDose
             ? "data/response/air-response.txt"
             : "data/response/" + std::string(DoseQuantityName(quantity)) + "-response-adjoint.txt";
}

std::string AdjointOffGridTablePath(DoseQuantity quantity) {
  return quantity == DoseQuantity::kAirDose
             ? "data/response/air-response-offgrid-adjoint.txt"
             : "data/response/" + std::string(DoseQuantityName(quantity)) +
                   "-response-offgrid-adjoint.txt";
}

// Binds the options to c, which must outlive the parsing because the parser keeps references into
// it. The callbacks capture o by reference; that reaches c.options itself, so they still work
// after this function has returned.
void AddAdjointOptions(CLI::App& app, AdjointCommand& c) {
  adjoint::AdjointOptions& o = c.options;
  // These defaults must be set before the options are added, since capture_default_str reads the
  // value at that moment for the help text.
  o.threads = 2;
  o.progress = true;
  app.add_option("--threads", o.threads, "worker threads (the result is the same for any number)")
      ->check(WholeNumberFromTo(1, 1024))
      ->capture_default_str();
  AddQuantityOption(app, c.quantity, "whose fluence response is the adjoint source spectrum");
  app.add_option(
         "--conversion-data", c.conversionFolder,
         "folder of the ICRP conversion coefficient tables (quantities other than air-dose)")
      ->capture_default_str();
  // A callback in place of a plain variable records that the path was typed. RunAdjointCommand
  // needs to know this: an untyped path is replaced by the quantity's own, and with --set-out the
  // text table is written only when asked for.
  app.add_option_function<std::string>(
         "--out",
         [&c](const std::string& path) {
           c.out = path;
           c.outGiven = true;
         },
         "response table at the grid energies (other quantities: "
         "data/response/QUANTITY-response-adjoint.txt)")
      ->default_str(c.out);
  app.add_option_function<std::string>(
         "--offgrid-out",
         [&c](const std::string& path) {
           c.offGridOut = path;
           c.offGridOutGiven = true;
         },
         "response table at 0.662, 1.25 and 3 MeV (other quantities: "
         "data/response/QUANTITY-response-offgrid-adjoint.txt)")
      ->default_str(c.offGridOut);
  app.add_option_function<std::string>(
      "--energies",
      [&c](const std::string& text) {
        // The list is parsed straight into c.energies, and a non-empty list is what later tells
        // the command to leave the default grids. Throwing ValidationError makes the parser report
        // the problem like any other bad option.
        if (!ParsePositiveList(text, c.energies) ||
            std::any_of(c.energies.begin(), c.energies.end(),
                        [](double E) { return E < 0.01 || E > 100.0; })) {
          throw CLI::ValidationError(
              "--energies", "needs energies from 0.01 to 100 MeV separated by commas, not " + text);
        }
      },
      "comma-separated energies in MeV written to --out, with no off-grid file (default: both "
      "coefficient grids)");
  app.add_option_function<std::string>(
      "--angles",
      [&o](const std::string& text) {
        // The tests run in this order for a reason: once the list is known to be sorted, its last
        // angle is the largest, so one comparison with 180 covers them all.
        if (!ParsePositiveList(text, o.angles) ||
            !std::is_sorted(o.angles.begin(), o.angles.end()) || o.angles.back() > 180.0) {
          throw CLI::ValidationError(
              "--angles", "needs increasing beam angles in degrees up to 180, not " + text);
        }
      },
      "comma-separated beam angles in degrees (default: the 32 angles of both coefficient "
      "grids; a set's: those with 0.1, 0.25 and 90)");
  app.add_option_function<std::string>(
      "--distances",
      [&o](const std::string& text) {
        if (!ParsePositiveList(text, o.distances) ||
            !std::is_sorted(o.distances.begin(), o.distances.end())) {
          throw CLI::ValidationError("--distances", "needs increasing distances in m, not " + text);
        }
      },
      "comma-separated distances in m (default: 45 from 1 to 3000 m)");
  app.add_option("--data", o.dataFolder, "folder of the cross-section data")->capture_default_str();
  app.add_option("--nodes-per-decade", o.nodesPerDecade,
                 "energy nodes per decade (ln E spacing at most ln 10 / N)")
      ->check(WholeNumberFromTo(4, 1000))
      ->capture_default_str();
  app.add_option("--ordinates", o.ordinates, "Gauss-Legendre ordinates (S_N order, even)")
      ->check(WholeNumberFromTo(4, 1024))
      ->check(CLI::Validator(
          [](std::string& s) { return std::stoi(s) % 2 == 0 ? "" : "needs an even number"; },
          "EVEN"))
      ->capture_default_str();
  app.add_option("--cells-per-decade", o.cellsPerDecade,
                 "radial cells per decade of the geometric mesh")
      ->check(WholeNumberFromTo(10, 10000))
      ->capture_default_str();
  app.add_option("--once-radii-per-decade", o.onceRadiiPerDecade,
                 "radii per decade of the grid of the once-scattered moments (the fixed source)")
      ->check(WholeNumberFromTo(2, 1000))
      ->capture_default_str();
  app.add_option_function<double>(
         "--outer-radius", [&o](double m) { o.outerRadius = 100.0 * m; },
         "vacuum boundary in m (default 8000; beyond 3000)")
      ->check(CLI::Range(3000.0, 1e6));
  app.add_option_function<double>(
         "--last-collision-from",
         [&c](double from) {
           c.options.lastCollisionFrom = from;
           c.lastCollisionGiven = true;
         },
         "angles (degrees) from which the response is an exact-kernel last collision on "
         "the converged flux rather than read from the ordinates (above 180: never; a set's "
         "default: " +
             DegreesText(kTabulatedSetLastCollisionFrom) + ")")
      ->check(CLI::Range(0.0, 1000.0))
      ->default_str(DegreesText(o.lastCollisionFrom));
  app.add_flag(
      "--no-error-run", [&c](std::int64_t) { c.errorRun = false; },
      "skip the refined and coarser solutions (error column 0)");
  app.add_flag(
      "--no-bremsstrahlung", [&o](std::int64_t) { o.bremsstrahlung = false; },
      "leave out the bremsstrahlung of secondary electrons");
  app.add_option("--set-out", c.setOut,
                 "write the tabulated response set here (the program's table mode; default "
                 "energies: 260 from 0.02 to 100 MeV; no text tables unless --out is given)");
  app.add_option("--from-table", c.fromTable,
                 "with --set-out: the table solved before with these options, written as the "
                 "set in place of a solve")
      ->needs(app.get_option("--set-out"));
  app.add_option_function<std::string>(
         "--electrons",
         [&c](const std::string& name) {
           // The IsMember check below runs before this callback, so a name other than
           // condensed-history can only be starting-point here. A third model would need both
           // places changed.
           c.electrons = name == "condensed-history" ? ElectronModel::kCondensedHistory
                                                     : ElectronModel::kStartingPoint;
           c.electronsGiven = true;
         },
         "what a secondary electron emits: thick-target bremsstrahlung at its starting point, "
         "or the bremsstrahlung moments of condensed-history tracks (seeded, about a minute; "
         "the default of a set)")
      ->check(CLI::IsMember({"starting-point", "condensed-history"}).description(""))
      ->type_name("starting-point|condensed-history")
      ->default_str("starting-point");
  app.add_option_function<int>(
         "--electron-tracks",
         [&c](int n) {
           // The count is noted as typed even when it equals a default, so that UseSetDefaults
           // leaves it alone.
           c.options.electronTracksPerEnergy = n;
           c.tracksGiven = true;
         },
         "with --electrons condensed-history: tracks per electron energy of the kernel (default "
         "600; a set's: " +
             std::to_string(kTabulatedSetElectronTracks) + ")")
      ->check(WholeNumberFromTo(10, 1000000));
  app.add_option_function<double>(
         "--tracks-up-to",
         [&c](double T) {
           c.options.tracksUpTo = T;
           c.tracksUpToGiven = true;
         },
         "with --electrons condensed-history: electrons above this kinetic energy (MeV) keep the "
         "starting-point emission (default: none; a set's: " +
             DegreesText(kTabulatedSetTracksUpTo) + ")")
      ->check(PositiveNumber());
  app.add_option("--compare-with", c.compareWith, "Monte Carlo response table to compare with");
  app.add_option("--comparison-out", c.comparisonOut,
                 "where the comparison with --compare-with is written")
      ->needs(app.get_option("--compare-with"));
  // The two options need each other, which can be stated only here, once both exist.
  // --compare-table needs --compare-with and through it the output path as well.
  app.get_option("--compare-with")->needs(app.get_option("--comparison-out"));
  app.add_option("--compare-table", c.compareTable,
                 "compare this adjoint table with --compare-with instead of solving")
      ->needs(app.get_option("--compare-with"));
  app.add_option("--sum-rule-out", c.sumRuleOut,
                 "point-source sum rule against the G-P buildup factor of air");
  app.add_flag(
      "--quiet", [&o](std::int64_t) { o.progress = false; }, "no progress lines");
}

namespace {

// Writes the whole text in binary mode, so line ends stay as they are in the string. False when
// the file cannot be opened, written in full or closed.
bool WriteText(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  const bool ok = f != nullptr && std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // fclose comes before ok in the test so that an opened file is closed even after a short write.
  // Its result counts too, because buffered text may fail to reach the disk only at that point.
  return (f == nullptr || std::fclose(f) == 0) && ok;
}

// The comparison of an adjoint table with a Monte Carlo table; exit status.
int Compare(const ResponseTable& adjointTable, const std::string& adjointName,
            const AdjointCommand& c, const PhysicsTables& tables) {
  ResponseTable mc;
  if (!ReadResponseTable(c.compareWith, mc)) {
    std::fprintf(stderr, "talmero-lbrf adjoint: cannot read the response table %s.\n",
                 c.compareWith.c_str());
    return 1;
  }
  if (!WriteText(c.comparisonOut, adjoint::CompareWithMonteCarlo(adjointTable, mc, tables,
                                                                 adjointName, c.compareWith))) {
    std::fprintf(stderr, "talmero-lbrf adjoint: cannot write %s.\n", c.comparisonOut.c_str());
    return 1;
  }
  return 0;
}

// Values below 0 are a warning; energy nodes whose source iteration did not
// converge make the run a failure (status 1), the table written with its
// provenance saying so.
int ReportSolverTrouble(const adjoint::AdjointRun& run) {
  // Negative values alone leave the exit status at 0; they have already been set to 0 in the
  // table.
  if (run.negativeValues > 0) {
    std::fprintf(stderr,
                 "talmero-lbrf adjoint: warning: %zu response values came out below 0 "
                 "and were set to 0.\n",
                 run.negativeValues);
  }
  if (!run.unconvergedNodes.empty()) {
    std::fprintf(stderr,
                 "talmero-lbrf adjoint: the source iteration did not converge at %zu energy "
                 "nodes (the first: node %d); the table written says so in its provenance.\n",
                 run.unconvergedNodes.size(), run.unconvergedNodes.front());
    return 1;
  }
  return 0;
}

// The set of the solved table; exit status.
int WriteSet(const AdjointCommand& c, const ResponseTable& solved) {
  // The set records the command that made it and the commit of the data folder, so c must already
  // hold the set's defaults when this is called.
  const TabulatedResponseTable set = MakeTabulatedSet(solved, c.quantity, TabulatedSetCommand(c),
                                                      DataFolderCommit(c.options.dataFolder));
  if (!WriteText(c.setOut, FormatTabulatedResponseFile(set))) {
    std::fprintf(stderr, "talmero-lbrf adjoint: cannot write %s.\n", c.setOut.c_str());
    return 1;
  }
  if (c.options.progress) {
    std::fprintf(stderr, "talmero-lbrf adjoint: written the set %s\n", c.setOut.c_str());
  }
  return 0;
}

// The set of a table solved before at the set's energies; exit status.
int WriteSetFromTable(const AdjointCommand& c, const std::vector<double>& energies) {
  ResponseTable solved;
  if (!ReadResponseTable(c.fromTable, solved)) {
    std::fprintf(stderr, "talmero-lbrf adjoint: cannot read the response table %s.\n",
                 c.fromTable.c_str());
    return 1;
  }
  // The electron model of an earlier table is known only from its provenance text. The solver's
  // wording must therefore keep "condensed-history" for tracks, or this test takes the table for
  // the other model.
  const bool tracks = solved.provenance.find("condensed-history") != std::string::npos;
  if (tracks != (c.electrons == ElectronModel::kCondensedHistory)) {
    std::fprintf(stderr,
                 "talmero-lbrf adjoint: %s was solved with the other model of secondary "
                 "electrons; give the same --electrons.\n",
                 c.fromTable.c_str());
    return 1;
  }
  // An exact comparison of doubles, in number, order and value: a table with one energy more, or
  // one rounded differently, is refused rather than interpolated.
  if (solved.energies != energies) {
    std::fprintf(stderr,
                 "talmero-lbrf adjoint: %s does not hold the set's energies; solve it with "
                 "the same --energies.\n",
                 c.fromTable.c_str());
    return 1;
  }
  return WriteSet(c, solved);
}

// A set's reading where the command line does not say otherwise.
void UseSetDefaults(AdjointCommand& c) {
  if (c.options.angles.empty()) {
    c.options.angles = TabulatedSetAngles();
  }
  if (!c.lastCollisionGiven) {
    c.options.lastCollisionFrom = kTabulatedSetLastCollisionFrom;
  }
  if (!c.electronsGiven) {
    c.electrons = ElectronModel::kCondensedHistory;
  }
  if (!c.tracksGiven) {
    c.options.electronTracksPerEnergy = kTabulatedSetElectronTracks;
  }
  if (!c.tracksUpToGiven) {
    c.options.tracksUpTo = kTabulatedSetTracksUpTo;
  }
}

}  // namespace

// Runs the command and returns the exit status, 0 or 1. It works on a copy because defaults and
// paths are filled in below. Inputs are loaded before the solve, so a missing file is reported
// before the long computation starts.
int RunAdjointCommand(const AdjointCommand& command) {
  AdjointCommand c = command;
  if (!c.setOut.empty()) {
    UseSetDefaults(c);
  }
  // Copied only after the set's defaults are in place. Later changes to o, such as the energies
  // and the response, do not reach c.options, which WriteSet still reads.
  adjoint::AdjointOptions o = c.options;
  if (!c.outGiven) {
    c.out = AdjointTablePath(c.quantity);
  }
  if (!c.offGridOutGiven) {
    c.offGridOut = AdjointOffGridTablePath(c.quantity);
  }
  if (c.quantity != DoseQuantity::kAirDose) {
    try {
      // The response is held by shared pointer because the function below is copied along with the
      // options into the refined and coarser runs; the copies share one table and keep it alive.
      const auto f = std::make_shared<const talmero::lbrf::FluenceResponse>(
          talmero::lbrf::FluenceResponse::FromConversionTables(c.quantity, c.conversionFolder));
      o.response = [f](double E) { return f->At(E); };
    } catch (const std::exception& e) {
      std::fprintf(stderr, "talmero-lbrf adjoint: %s\n", e.what());
      return 1;
    }
    o.responseName = std::string(DoseQuantityDescription(c.quantity));
  }
  const bool set = !c.setOut.empty();
  // Typed energies win over the set's energies, and those over the default grid. This list is also
  // what the written table holds, whatever else is solved with it.
  const std::vector<double> grid = !c.energies.empty() ? c.energies
                                   : set               ? TabulatedSetEnergies()
                                                       : DefaultEnergies();
  o.energies = grid;
  if (c.energies.empty() && !set) {
    // The off-grid energies are solved in the same run as the grid and separated again by
    // SelectEnergies when the two files are written.
    o.energies.insert(o.energies.end(), kOffGridEnergies.begin(), kOffGridEnergies.end());
  }
  PhysicsTables tables;
  std::string error;
  if (!BuildPhysicsTables(o.dataFolder, kLbrfReferenceDensity, tables, error)) {
    std::fprintf(stderr, "talmero-lbrf adjoint: %s\n", error.c_str());
    return 1;
  }
  ElectronData electronData;
  if (c.electrons == ElectronModel::kCondensedHistory) {
    if (!LoadElectronData(o.dataFolder, electronData, error)) {
      std::fprintf(stderr, "talmero-lbrf adjoint: %s\n", error.c_str());
      return 1;
    }
    // The options hold only a pointer, so electronData is declared outside this block and lives
    // until the function returns, through all the solves that use it.
    o.electronTracks = &electronData;
  }
  // Comparing a given table ends the command here: nothing is solved, and neither a set nor a
  // response table is written.
  if (!c.compareTable.empty()) {
    ResponseTable given;
    if (!ReadResponseTable(c.compareTable, given)) {
      std::fprintf(stderr, "talmero-lbrf adjoint: cannot read the response table %s.\n",
                   c.compareTable.c_str());
      return 1;
    }
    return Compare(given, c.compareTable, c, tables);
  }
  if (!c.fromTable.empty()) {
    return WriteSetFromTable(c, grid);
  }
  adjoint::AdjointRun run = adjoint::SolveAdjointResponse(o, tables);
  double seconds = run.seconds;
  if (c.errorRun) {
    adjoint::AdjointOptions refined = o;
    // Multiplying before dividing matters in whole numbers: 30 cells x 4 / 3 gives 40, while 4 / 3
    // taken first would be 1 and leave the mesh as it was. In the same way 70 nodes become 100.
    refined.cellsPerDecade = o.cellsPerDecade * 4 / 3;
    refined.nodesPerDecade = o.nodesPerDecade * 10 / 7;
    // The division and multiplication by 2 round down to an even order: 16 x 4 / 3 is 21, which
    // becomes 20.
    refined.ordinates = (o.ordinates * 4 / 3) / 2 * 2;
    refined.legendreOrder = -1;
    if (o.progress) {
      std::fprintf(stderr, "talmero-lbrf adjoint: the refined solution for the error estimate\n");
    }
    const adjoint::AdjointRun other = adjoint::SolveAdjointResponse(refined, tables);
    seconds += other.seconds;
    // The error column is set on the table that will be written; the refined solution serves only
    // for the difference and its values are not written.
    adjoint::SetDiscretisationError(run.table, other.table);
    const std::string& p = other.table.provenance;
    // Keeps the refined solution's provenance from the word "response" on. That word must occur in
    // it, since substr throws when find returns npos.
    run.table.provenance +=
        "; error column: relative difference to " + p.substr(p.find("response"));
    // At the backward angles of the last collision the ordinates converge
    // slowly far out, and not always from one side: there the difference to
    // 2/3 the ordinates as well.
    adjoint::AdjointOptions coarser = o;
    // Rounded down to even as above: 32 x 2 / 3 is 21, which becomes 20. Only the ordinates are
    // reduced; the energy nodes and radial cells stay those of the main solution.
    coarser.ordinates = (o.ordinates * 2 / 3) / 2 * 2;
    coarser.legendreOrder = -1;
    if (o.progress) {
      std::fprintf(stderr, "talmero-lbrf adjoint: the solution with S%d for the error estimate\n",
                   coarser.ordinates);
    }
    const adjoint::AdjointRun fewer = adjoint::SolveAdjointResponse(coarser, tables);
    seconds += fewer.seconds;
    // Must follow SetDiscretisationError, because it enlarges the errors set there and only from
    // the last-collision angle on. With that angle above 180 no beam angle is reached.
    adjoint::WidenDiscretisationError(run.table, fewer.table, o.lastCollisionFrom);
    char from[32];
    std::snprintf(from, sizeof from, "%g", o.lastCollisionFrom);
    run.table.provenance += ", or from " + std::string(from) + " degrees on to S" +
                            std::to_string(coarser.ordinates) + " if larger";
  }
  // Taken after the error column and provenance are complete, so that the selected table carries
  // both.
  const ResponseTable written = adjoint::SelectEnergies(run.table, grid);
  if (set && WriteSet(c, written) != 0) {
    return 1;
  }
  // Without --set-out the text table is always written, to the typed or the default path; with it,
  // only when --out was typed.
  if ((!set || c.outGiven) && !WriteResponseTable(c.out, written)) {
    std::fprintf(stderr, "talmero-lbrf adjoint: cannot write %s.\n", c.out.c_str());
    return 1;
  }
  // The same condition under which the off-grid energies were added to the solve. The two must
  // stay in step, or this would ask for energies that run.table does not hold.
  if (c.energies.empty() && !set &&
      !WriteResponseTable(c.offGridOut, adjoint::SelectEnergies(run.table, kOffGridEnergies))) {
    std::fprintf(stderr, "talmero-lbrf adjoint: cannot write %s.\n", c.offGridOut.c_str());
    return 1;
  }
  // The comparison uses the table in memory, so it sees the same energies as the file but does not
  // read it back.
  if (!c.compareWith.empty() && Compare(written, c.out, c, tables) != 0) {
    return 1;
  }
  // The sum rule is given the whole run rather than the selected table, so it also has the
  // off-grid energies when those were solved.
  if (!c.sumRuleOut.empty() && !WriteText(c.sumRuleOut, adjoint::PointSourceSumRule(run, tables))) {
    std::fprintf(stderr, "talmero-lbrf adjoint: cannot write %s.\n", c.sumRuleOut.c_str());
    return 1;
  }
  if (o.progress) {
    std::fprintf(
        stderr, "talmero-lbrf adjoint: %d energy nodes, %d cells, %.1f s in all; written %s\n",
        run.nodes, run.cells, seconds, set && !c.outGiven ? c.setOut.c_str() : c.out.c_str());
  }
  // Comes last so that a run with unconverged nodes still leaves its files behind, while the exit
  // status of 1 tells a calling script not to take them as finished.
  return ReportSolverTrouble(run);
}

}  // namespace talmero::lbrf
