// The case record: everything the user gave for one case except its geometry.
// One record lives for the whole run; each case overwrites the fields its input
// names, so a null value or a slash keeps the previous case's value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/dose_quantity.h"
#include "core/dose_rate_unit.h"
#include "core/energy_groups.h"
#include "core/geometry_kind.h"
#include "core/shield_material.h"

namespace talmero {

struct CaseData {
  std::string title = std::string(80, ' ');
  GeometryKind geometry = GeometryKind::kBuilding;  // code 0 before the first case
  double airDensity = 0;                            // g/cm^3
  // The dose table has one row more: the intermediate distances and Xd itself.
  std::int32_t intermediateDistances = 0;
  ShieldMaterial shieldMaterial = ShieldMaterial::kNone;
  double shieldThickness = 0;  // g/cm^2; 0 without a shield
  std::int32_t gaussOrder = 0;
  Spectrum spectrum;
  // For the whole run (the command line): the quantity the dose table holds,
  // and, given an activity, the source photons per hour that turn its doses
  // per photon into dose rates in the machine-readable tables and the plot.
  DoseQuantity quantity = DoseQuantity::kAirDose;
  std::optional<double> photonsPerHour;
  // What photonsPerHour was made of: the activity (Bq) and, where given, the
  // photons per decay (without it the group frequencies are per decay, and so
  // are the table's doses); and the unit the rates are given in.
  std::optional<double> activity;
  std::optional<double> photonsPerDecay;
  std::optional<DoseRateUnit> rateUnit;  // none: Gy/h for air dose, Sv/h otherwise
};

}  // namespace talmero
