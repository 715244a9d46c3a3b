// The keyboard dialogue of one case: title, geometry kind, spectrum, air
// density, number of intermediate distances, overhead shield and Gauss order,
// each question in its own layout and each numeric answer one list-directed
// read. An answer the computation cannot use, or that is no value of the
// asked kind, is named and asked again.
#include <cstdint>
#include <functional>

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
// answer gets the one-line refusal naming what is allowed before the question
// comes again, and an answer that is no value of the asked kind says so.
template <typename Value, typename Allowed>
void AskUntilAllowed(const std::function<void()>& ask, Value& value, Allowed allowed,
                     const ValueLimit& limit) {
  for (;;) {
    AskListFromConsole(ask, {&value});
    if (allowed(value)) {
      return;
    }
    WriteConsoleList(RefusalMessage(limit));
  }
}

void AskTitle(CaseData& caseData) {
  WriteConsole(TitleSpacing());
  WriteConsoleList(" Enter one-line title for present case:");
  ReadLineFromConsole(80, caseData.title);
}

void AskGeometry(CaseData& caseData) {
  AskUntilAllowed([] { WriteConsole(GeometryQuestion()); }, caseData.geometry,
                  GeometryTypeAllowed, kGeometryTypeLimit);
}

void AskSpectrum(Spectrum& spectrum) {
  AskUntilAllowed([] { WriteConsole(GroupCountQuestion()); }, spectrum.groupCount,
                  GroupCountAllowed, kGroupCountLimit);
  WriteConsole(TitleSpacing());
  for (std::int32_t group = 1; group <= spectrum.groupCount; ++group) {
    double& emid = spectrum.emid[group - 1];
    double& frequency = spectrum.frequency[group - 1];
    for (;;) {
      AskListFromConsole([group] { WriteConsole(GroupQuestion(), {group}); },
                         {&emid, &frequency});
      if (!EmidAllowed(emid)) {
        WriteConsoleList(RefusalMessage(kEmidLimit));
      } else if (!FrequencyAllowed(frequency)) {
        WriteConsoleList(RefusalMessage(kFrequencyLimit));
      } else {
        break;
      }
    }
  }
}

void AskAirDensity(CaseData& caseData) {
  AskUntilAllowed([] { WriteConsole(AirDensityQuestion()); }, caseData.airDensity,
                  AirDensityAllowed, kAirDensityLimit);
}

void AskDistanceCount(CaseData& caseData) {
  AskUntilAllowed([] { WriteConsole(DistanceCountQuestion()); }, caseData.rowCount,
                  DistanceCountAllowed, kDistanceCountLimit);
}

// A shield over a spectrum with a group above 10 MeV is refused like a code
// out of range: the user may choose no shield instead.
void AskShieldMaterial(CaseData& caseData) {
  for (;;) {
    AskUntilAllowed([] { WriteConsole(ShieldQuestion()); }, caseData.shieldMaterial,
                    ShieldCodeAllowed, kShieldCodeLimit);
    if (!ShieldedGroupAboveTenMeV(caseData)) {
      return;
    }
    WriteConsoleList(kShieldedEnergyMessage);
  }
}

void AskShieldThickness(CaseData& caseData) {
  if (caseData.shieldMaterial > kNoShield) {
    AskUntilAllowed([] { WriteConsole(ThicknessQuestion()); }, caseData.shieldThickness,
                    ShieldThicknessAllowed, kShieldThicknessLimit);
  } else {
    caseData.shieldThickness = 0.0;
  }
}

void AskGaussOrder(CaseData& caseData) {
  AskUntilAllowed(
      [] {
        WriteConsoleList();
        Prompt("Enter order for Gauss quadrature (4,8,16,32) ==> ");
      },
      caseData.gaussOrder, GaussOrderAllowed, kGaussOrderLimit);
}

}  // namespace

void ReadCaseFromKeyboard(CaseData& caseData) {
  AskTitle(caseData);
  AskGeometry(caseData);
  AskSpectrum(caseData.spectrum);
  AskAirDensity(caseData);
  AskDistanceCount(caseData);
  AskShieldMaterial(caseData);
  AskShieldThickness(caseData);
  AskGaussOrder(caseData);
}

}  // namespace talmero
