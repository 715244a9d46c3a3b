// The keyboard dialogue of one case: title, geometry kind, spectrum, air
// density, number of intermediate distances, overhead shield and Gauss order,
// each question in its own layout and each numeric answer one list-directed
// read. An answer the computation cannot use is named and asked again.
#include <cstdint>
#include <string_view>

#include "app/case_checks.h"
#include "app/case_input.h"
#include "text/console.h"
#include "text/layout.h"
#include "text/list_read.h"

namespace talmero {
namespace {

const Layout& TitleSpacing() {
  static const Layout layout = ParseLayout("(1X)");
  return layout;
}

const Layout& GeometryQuestion() {
  static const Layout layout =
      ParseLayout(R"fmt((/, " Enter geometry type for the source containment:",)fmt"
                  R"fmt( /, "  (=1 source on axis of a circular silo     )",)fmt"
                  R"fmt( /, "  (=2 source behind an infinitely long wall )",)fmt"
                  R"fmt( /, "  (=3 source in a rectangular building      )  ==> ", \))fmt");
  return layout;
}

const Layout& GroupCountQuestion() {
  static const Layout layout =
      ParseLayout(R"fmt((/, " Enter number of source energy groups (<100) ==> ", \))fmt");
  return layout;
}

const Layout& GroupQuestion() {
  static const Layout layout =
      ParseLayout(R"fmt((" Enter Emid (.02-100MeV) and Frequency for Group ", I2, " ==> ", \))fmt");
  return layout;
}

const Layout& AirDensityQuestion() {
  static const Layout layout =
      ParseLayout(R"fmt((/, " Enter air density in g/cm^3 (e.g., 0.0012) ==> ", \))fmt");
  return layout;
}

const Layout& DistanceCountQuestion() {
  static const Layout layout =
      ParseLayout(R"fmt((/, " Enter no. of intermediate distances for calcualtions ==> ", \))fmt");
  return layout;
}

const Layout& ShieldQuestion() {
  static const Layout layout =
      ParseLayout(R"fmt((/, " Enter material for slab shield above source:",)fmt"
                  R"fmt( /, "  (=0 no shield    =1 water    =2 concrete  )",)fmt"
                  R"fmt( /, "  (=3 for iron     =4 lead                  ) ==> ", \))fmt");
  return layout;
}

const Layout& ThicknessQuestion() {
  static const Layout layout =
      ParseLayout(R"fmt((/, " Enter mass thickness (g/cm^2) of overhead shielding ==> ", \))fmt");
  return layout;
}

// Asks with `ask` and reads one value until `allowed` takes it; every refused
// answer gets the one-line `refusal` before the question comes again.
template <typename Value, typename Ask, typename Allowed>
void AskUntilAllowed(TextState& text, Ask ask, Value& value, Allowed allowed, std::string_view refusal) {
  for (;;) {
    ask();
    ReadListFromConsole(text, {&value});
    if (allowed(value)) {
      return;
    }
    WriteConsoleList(text, refusal);
  }
}

void AskTitle(TextState& text, CaseData& caseData) {
  WriteConsole(text, TitleSpacing());
  WriteConsoleList(text, " Enter one-line title for present case:");
  caseData.title = ReadLineFromConsole(text, 80);
}

void AskGeometry(TextState& text, CaseData& caseData) {
  std::int32_t geometryCode = CodeOf(caseData.geometry);
  WriteConsole(text, GeometryQuestion());
  ReadListFromConsole(text, {&geometryCode});
  caseData.geometry = GeometryKindOfCode(geometryCode);
}

void AskSpectrum(TextState& text, Spectrum& spectrum) {
  AskUntilAllowed(text, [&text] { WriteConsole(text, GroupCountQuestion()); }, spectrum.groupCount,
                  GroupCountAllowed, "Number of energy groups must be from 0 to 99.");
  WriteConsole(text, TitleSpacing());
  for (std::int32_t group = 1; group <= spectrum.groupCount; ++group) {
    double& emid = spectrum.emid[group - 1];
    double& frequency = spectrum.frequency[group - 1];
    for (;;) {
      WriteConsole(text, GroupQuestion(), {group});
      ReadListFromConsole(text, {&emid, &frequency});
      if (EmidAllowed(emid)) {
        break;
      }
      WriteConsoleList(text, "Emid must be from .02 to 100 MeV.");
    }
  }
}

void AskAirDensity(TextState& text, CaseData& caseData) {
  AskUntilAllowed(text, [&text] { WriteConsole(text, AirDensityQuestion()); }, caseData.airDensity,
                  AirDensityAllowed, "Air density must be greater than 0.");
}

void AskDistanceCount(TextState& text, CaseData& caseData, std::int32_t distancesOnNull) {
  std::int32_t distances = distancesOnNull;
  WriteConsole(text, DistanceCountQuestion());
  ReadListFromConsole(text, {&distances});
  caseData.intermediateDistances = distances;
}

void AskShieldMaterial(TextState& text, CaseData& caseData) {
  std::int32_t shieldCode = CodeOf(caseData.shieldMaterial);
  AskUntilAllowed(text, [&text] { WriteConsole(text, ShieldQuestion()); }, shieldCode, ShieldCodeAllowed,
                  "Shield material must be 0, 1, 2, 3 or 4.");
  caseData.shieldMaterial = ShieldMaterialOfCode(shieldCode);
}

void AskShieldThickness(TextState& text, CaseData& caseData) {
  if (IsShielded(caseData.shieldMaterial)) {
    WriteConsole(text, ThicknessQuestion());
    ReadListFromConsole(text, {&caseData.shieldThickness});
  } else {
    caseData.shieldThickness = 0.0;
  }
}

void AskGaussOrder(TextState& text, CaseData& caseData) {
  AskUntilAllowed(text, 
      [&text] {
        WriteConsoleList(text);
        Prompt(text, "Enter order for Gauss quadrature (4,8,16,32) ==> ");
      },
      caseData.gaussOrder, GaussOrderAllowed, "Gauss quadrature order must be 4, 8, 16 or 32.");
}

}  // namespace

void ReadCaseFromKeyboard(TextState& text, CaseData& caseData, std::int32_t distancesOnNull) {
  AskTitle(text, caseData);
  AskGeometry(text, caseData);
  AskSpectrum(text, caseData.spectrum);
  AskAirDensity(text, caseData);
  AskDistanceCount(text, caseData, distancesOnNull);
  AskShieldMaterial(text, caseData);
  // Right after the material answer, before the thickness is asked.
  StopIfShieldedEnergyTooHigh(caseData);
  AskShieldThickness(text, caseData);
  AskGaussOrder(text, caseData);
}

}  // namespace talmero
