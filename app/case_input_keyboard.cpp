// The keyboard dialogue of one case: title, geometry kind, spectrum, air
// density, number of intermediate distances, overhead shield and Gauss order,
// each question in its own layout and each numeric answer one list-directed
// read. An answer the computation cannot use, or that is no value of the
// asked kind, is named and asked again.
#include <cstdint>
#include <functional>

#include "app/case_input.h"
#include "engine/case_checks.h"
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
// answer gets the one-line refusal naming what is allowed before the question
// comes again, and an answer that is no value of the asked kind says so.
template <typename Value, typename Allowed>
void AskUntilAllowed(TextState& text, const std::function<void()>& ask, Value& value,
                     Allowed allowed, const ValueLimit& limit) {
  for (;;) {
    AskListFromConsole(text, ask, {&value});
    if (allowed(value)) {
      return;
    }
    WriteConsoleList(text, RefusalMessage(limit));
  }
}

void AskTitle(TextState& text, CaseData& caseData) {
  WriteConsole(text, TitleSpacing());
  WriteConsoleList(text, " Enter one-line title for present case:");
  caseData.title = ReadLineFromConsole(text, 80);
}

void AskGeometry(TextState& text, CaseData& caseData) {
  std::int32_t geometryCode = CodeOf(caseData.geometry);
  AskUntilAllowed(
      text, [&text] { WriteConsole(text, GeometryQuestion()); }, geometryCode, GeometryTypeAllowed,
      kGeometryTypeLimit);
  caseData.geometry = GeometryKindOfCode(geometryCode);
}

void AskSpectrum(TextState& text, Spectrum& spectrum) {
  AskUntilAllowed(
      text, [&text] { WriteConsole(text, GroupCountQuestion()); }, spectrum.groupCount,
      GroupCountAllowed, kGroupCountLimit);
  WriteConsole(text, TitleSpacing());
  for (std::int32_t group = 1; group <= spectrum.groupCount; ++group) {
    double& emid = spectrum.emid[group - 1];
    double& frequency = spectrum.frequency[group - 1];
    for (;;) {
      AskListFromConsole(text, [&text, group] { WriteConsole(text, GroupQuestion(), {group}); },
                         {&emid, &frequency});
      if (!EmidAllowed(emid)) {
        WriteConsoleList(text, RefusalMessage(kEmidLimit));
      } else if (!FrequencyAllowed(frequency)) {
        WriteConsoleList(text, RefusalMessage(kFrequencyLimit));
      } else {
        break;
      }
    }
  }
}

void AskAirDensity(TextState& text, CaseData& caseData) {
  AskUntilAllowed(
      text, [&text] { WriteConsole(text, AirDensityQuestion()); }, caseData.airDensity,
      AirDensityAllowed, kAirDensityLimit);
}

void AskDistanceCount(TextState& text, CaseData& caseData, std::int32_t distancesOnNull) {
  std::int32_t distances = distancesOnNull;
  AskUntilAllowed(
      text, [&text] { WriteConsole(text, DistanceCountQuestion()); }, distances,
      DistanceCountAllowed, kDistanceCountLimit);
  caseData.intermediateDistances = distances;
}

// A shield over a spectrum with a group above 10 MeV is refused like a code
// out of range: the user may choose no shield instead.
void AskShieldMaterial(TextState& text, CaseData& caseData) {
  std::int32_t shieldCode = CodeOf(caseData.shieldMaterial);
  for (;;) {
    AskUntilAllowed(
        text, [&text] { WriteConsole(text, ShieldQuestion()); }, shieldCode, ShieldCodeAllowed,
        kShieldCodeLimit);
    if (!ShieldedGroupAboveTenMeV(caseData.spectrum, ShieldMaterialOfCode(shieldCode))) {
      break;
    }
    WriteConsoleList(text, kShieldedEnergyMessage);
  }
  caseData.shieldMaterial = ShieldMaterialOfCode(shieldCode);
}

void AskShieldThickness(TextState& text, CaseData& caseData) {
  if (IsShielded(caseData.shieldMaterial)) {
    AskUntilAllowed(
        text, [&text] { WriteConsole(text, ThicknessQuestion()); }, caseData.shieldThickness,
        ShieldThicknessAllowed, kShieldThicknessLimit);
  } else {
    caseData.shieldThickness = 0.0;
  }
}

void AskGaussOrder(TextState& text, CaseData& caseData) {
  AskUntilAllowed(
      text,
      [&text] {
        WriteConsoleList(text);
        Prompt(text, "Enter order for Gauss quadrature (4,8,16,32) ==> ");
      },
      caseData.gaussOrder, GaussOrderAllowed, kGaussOrderLimit);
}

}  // namespace

void ReadCaseFromKeyboard(TextState& text, CaseData& caseData, std::int32_t distancesOnNull) {
  AskTitle(text, caseData);
  AskGeometry(text, caseData);
  AskSpectrum(text, caseData.spectrum);
  AskAirDensity(text, caseData);
  AskDistanceCount(text, caseData, distancesOnNull);
  AskShieldMaterial(text, caseData);
  AskShieldThickness(text, caseData);
  AskGaussOrder(text, caseData);
}

}  // namespace talmero
