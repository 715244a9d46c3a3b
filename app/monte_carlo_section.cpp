// The Monte Carlo section of the report (see the header).
#include "app/monte_carlo_section.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include "app/coefficient_search.h"
#include "app/monte_carlo_worker.h"
#include "loaders/lbrf_table_file.h"
#include "montecarlo/case_monte_carlo.h"
#include "text/io_failure.h"
#include "text/layout.h"
#include "text/report_pair.h"

namespace talmero {
namespace {

// The two numbers are turned into text so that they fill A fields at their own width within the
// sentence. The strings are named locals because the views passed on point into them.
void WriteSectionHead(TextState& text, const MonteCarloSummary& summary) {
  static const Layout kHead =
      ParseLayout(R"~((/, 24X, "MONTE CARLO REFERENCE", /, 2X, A, /, 2X, A, " histories, seed ", )~"
                  R"~(A, /, 2X, 84("-"), /, 6X, "S-D(m)", 4X, "LB/MC", 2X, "rel.err", 5X, "VOV", )~"
                  R"~(1X, "over rim", 3X, "line-beam", 1X, "Monte Carlo", 2X, "uncollided", /, )~"
                  R"~(2X, 84("-")))~");
  const std::string histories = std::to_string(summary.histories);
  const std::string seed = std::to_string(summary.seed);
  WriteReport(text, kHead,
              {std::string_view(summary.configuration), std::string_view(histories),
               std::string_view(seed)});
}

void WriteSectionRow(TextState& text, const DoseRow& row, const MonteCarloDose& mc) {
  static const Layout kRow = ParseLayout("(F12.0, F9.3, F9.4, F8.3, F9.3, 1P, 3E12.4, A2)");
  // Line-beam dose over Monte Carlo dose: 3e-17 against 2.5e-17 prints 1.200. A row whose Monte
  // Carlo dose is zero prints 0 for this ratio and for the over-rim share.
  const double ratio = mc.dosePerPhoton > 0 ? row.dosePerPhoton / mc.dosePerPhoton : 0.0;
  const double overRim = mc.dosePerPhoton > 0 ? mc.byOrigin[0] / mc.dosePerPhoton : 0.0;
  WriteReport(text, kRow,
              {row.distance, ratio, mc.relError, mc.vov, overRim, row.dosePerPhoton,
               mc.dosePerPhoton, mc.uncollided, std::string_view(mc.converged ? "" : " *")});
}

void WriteSectionEnd(TextState& text) {
  static const Layout kEnd = ParseLayout(
      R"~((2X, 84("-"), /, )~"
      R"~("  * not converged: relative error above 0.1 or variance of the variance 0.1 or more", )~"
      R"~(/, "  over rim: the part from photons that met no wall, ground or shield"))~");
  WriteReport(text, kEnd);
}

}  // namespace

std::shared_ptr<const LineBeamResponse> LoadImportanceModel() {
  const CoefficientSearch search = FindCoefficientFolder(CoefficientSearchPlaces());
  if (!search.found) {
    return nullptr;
  }
  try {
    return LoadThreeParameterResponse(search.found->folder, DoseQuantity::kAirDose);
  } catch (...) {
    return nullptr;
  }
}

// The returned function keeps the raw pointer and a copy of the density, so the caller must hold
// the model for as long as the function is in use. RunMonteCarloSection does so with its shared
// pointer.
montecarlo::BeamResponse ImportanceResponse(const LineBeamResponse* model, double airDensity) {
  if (model == nullptr) {
    return {};
  }
  return [model, airDensity](double E, double phi, double x) {
    try {
      // Angles outside 1 to 170 degrees take the value at the nearer end: 0.2 is evaluated at 1,
      // and 175 at 170.
      return model->Evaluate(E, std::clamp(phi, 1.0, 170.0), x, airDensity);
    } catch (...) {
      return 0.0;
    }
  };
}

// Computes first and writes afterwards, so data that cannot be read raise the failure before a
// line of the section is out.
void RunMonteCarloSection(TextState& text, const MonteCarloSettings& settings, CaseResult& result,
                          ProcessGroup& processes) {
  std::string error;
  const auto progress = [](std::size_t histories, double seconds, double farthest) {
    // The farthest row's error arrives as a fraction and is printed in percent: 0.05 shows as 5.00
    // %.
    std::fprintf(stderr, "Monte Carlo: %zu histories, %.1f s, farthest row %.2f %%\n", histories,
                 seconds, 100.0 * farthest);
  };
  const std::shared_ptr<const LineBeamResponse> model = LoadImportanceModel();
  // With several ranks the bare model is handed on, and each rank builds its response from the
  // density in the case it unpacked. A single process builds it here and passes no sharing. Either
  // way success leaves result.monteCarlo filled, which the writing below relies on.
  const bool done =
      processes.size() > 1
          ? RunMonteCarloOnAllRanks(processes, settings, result, error, progress, model.get())
          : montecarlo::AddMonteCarloReference(
                settings, result, error, progress, nullptr,
                ImportanceResponse(model.get(), result.input.airDensity));
  if (!done) {
    throw IoFailure("Monte Carlo data cannot be used", "read", settings.dataFolder, error);
  }
  WriteSectionHead(text, *result.monteCarlo);
  // Dose rows and Monte Carlo rows are paired by index, so both lists must keep the same order.
  for (std::size_t k = 0; k < result.rows.size(); ++k) {
    WriteSectionRow(text, result.rows[k], result.monteCarlo->rows[k]);
  }
  WriteSectionEnd(text);
}

// Has to run before the settings are used; ServeMonteCarloCases calls it right after parsing, so
// each serving rank looks up the folders for itself. A cross-section folder given on the command
// line is kept, while the conversion folder is looked up in either case.
void LocateMonteCarloData(CommandLine& options) {
  const std::vector<SearchPlace> places = CoefficientSearchPlaces();
  if (!options.monteCarloDataGiven) {
    options.monteCarlo.dataFolder = FindDataFolder(places, "xs");
  }
  options.monteCarlo.conversionFolder = FindDataFolder(places, "conversion");
}

}  // namespace talmero
