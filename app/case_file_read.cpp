// Reading a case file with toml++: every key known, every length, activity,
// energy, density and thickness with its unit, every value in its range;
// the first fault names the file, the line and the key.
#include <toml++/toml.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <string_view>

#include "app/case_file.h"
#include "core/dose_rate_unit.h"
#include "engine/case_checks.h"
#include "loaders/nuclide_library.h"
#include "text/channel.h"
#include "text/units.h"

namespace talmero {
namespace {

// Densities of the shield materials for a thickness given as a length,
// g/cm^3: water, ordinary concrete, iron and lead as in the NIST XCOM
// material list (Hubbell and Seltzer, NISTIR 5632).
struct MaterialDensity {
  std::string_view name;
  ShieldMaterial material;
  // In g/cm^3, used when the thickness is a length and the case gives no density. The 0 of "none"
  // is never used, as ReadShield returns before it.
  double density;
};
constexpr std::array<MaterialDensity, 5> kShieldMaterials = {{
    {"none", ShieldMaterial::kNone, 0},
    {"water", ShieldMaterial::kWater, 1.0},
    {"concrete", ShieldMaterial::kConcrete, 2.3},
    {"iron", ShieldMaterial::kIron, 7.874},
    {"lead", ShieldMaterial::kLead, 11.35},
}};

// Dry air: molar mass 28.9647 g/mol (U.S. Standard Atmosphere, 1976) and the
// molar gas constant 8.314462618 J/(mol K) (CODATA 2018).
constexpr double kAirMolarMass = 28.9647e-3;  // kg/mol
constexpr double kGasConstant = 8.314462618;  // J/(mol K)

// The dimensions a key accepts. The first of each list supplies the unit that MeasureOf suggests
// when a number comes without one, so the order in kThickness matters.
constexpr Dimension kLength[] = {Dimension::kLength};
constexpr Dimension kThickness[] = {Dimension::kLength, Dimension::kMassThickness};
constexpr Dimension kDensity[] = {Dimension::kDensity};
constexpr Dimension kActivity[] = {Dimension::kActivity};
constexpr Dimension kEnergy[] = {Dimension::kEnergy};
constexpr Dimension kRate[] = {Dimension::kEmissionRate};
constexpr Dimension kTemperature[] = {Dimension::kTemperature};
constexpr Dimension kPressure[] = {Dimension::kPressure};

// toml++ counts lines from 1 and uses 0 for an unknown position, which CaseFileError then leaves
// out.
std::size_t LineOf(const toml::node& node) {
  return node.source().begin.line;
}

std::string Joined(std::initializer_list<std::string_view> words) {
  std::string joined;
  for (std::string_view word : words) {
    joined += joined.empty() ? "" : ", ";
    joined += word;
  }
  return joined;
}

// The reader of one file: knows the file name and the case being read, so
// that every refusal says where it stands.
class CaseFileReader {
public:
  CaseFileReader(const std::string& file, const std::function<const NuclideLibrary&()>& library)
      : file_(file), library_(library) {}

  CaseFile Read(const toml::table& root);

private:
  // Both are references, so the file name and the function must outlive the reader; ReadCaseFile
  // builds it and uses it within one expression.
  const std::string& file_;
  const std::function<const NuclideLibrary&()>& library_;
  std::string case_;  // "case 2, " while a case is read

  [[noreturn]] void Fail(std::size_t line, std::string_view key, const std::string& reason) const {
    throw CaseFileError(file_, line, case_ + "key " + std::string(key), reason);
  }
  [[noreturn]] void Fail(const toml::node& node, std::string_view key,
                         const std::string& reason) const {
    Fail(LineOf(node), key, reason);
  }

  // Refuses a misspelt optional key, which would otherwise be ignored and leave its default in
  // force. It does not ask for presence; that is the part of Need. The line reported is that of
  // the key itself.
  void CheckKeys(const toml::table& table, std::string_view prefix,
                 std::initializer_list<std::string_view> allowed) const {
    for (auto&& [key, value] : table) {
      if (std::find(allowed.begin(), allowed.end(), key.str()) == allowed.end()) {
        Fail(key.source().begin.line, std::string(prefix) + std::string(key.str()),
             "the key is unknown; the keys here are " + Joined(allowed));
      }
    }
  }

  // A missing key has no line of its own, so the refusal gives the line of the table that should
  // hold it. The reference points into the parsed tree and lives as long as the root table.
  const toml::node& Need(const toml::table& table, std::string_view prefix,
                         std::string_view key) const {
    const toml::node* node = table.get(key);
    if (node == nullptr) {
      Fail(table, std::string(prefix) + std::string(key), "the key is missing");
    }
    return *node;
  }

  const toml::table& TableOf(const toml::node& node, std::string_view key) const {
    if (!node.is_table()) {
      Fail(node, key, "the value must be a table");
    }
    return *node.as_table();
  }

  // Refusing an empty list here is what lets ReadReceptors take back() of the distances without a
  // further check.
  const toml::array& ArrayOf(const toml::node& node, std::string_view key) const {
    if (!node.is_array() || node.as_array()->empty()) {
      Fail(node, key, "the value must be a list of at least one entry");
    }
    return *node.as_array();
  }

  std::string StringOf(const toml::node& node, std::string_view key) const {
    if (!node.is_string()) {
      Fail(node, key, "the value must be a text in quotes");
    }
    return node.as_string()->get();
  }

  // No conversion is made: 8.0 is a floating-point value in TOML and is refused where 8 passes.
  std::int64_t IntegerOf(const toml::node& node, std::string_view key) const {
    if (!node.is_integer()) {
      Fail(node, key, "the value must be a whole number");
    }
    return node.as_integer()->get();
  }

  // Takes 1 as well as 1.0. TOML also allows inf and nan as numbers; both are refused here, so
  // callers get a finite value.
  double NumberOf(const toml::node& node, std::string_view key) const {
    if (node.is_integer()) {
      return static_cast<double>(node.as_integer()->get());
    }
    if (!node.is_floating_point() || !std::isfinite(node.as_floating_point()->get())) {
      Fail(node, key, "the value must be a number");
    }
    return node.as_floating_point()->get();
  }

  // A value with its unit, in the computing unit of its dimension.
  Measure MeasureOf(const toml::node& node, std::string_view key,
                    std::span<const Dimension> dimensions) const {
    // A bare number is caught before parsing so that the refusal can show the corrected text:
    // energy = 1.25 gets the hint "1.25 MeV".
    if (node.is_integer() || node.is_floating_point()) {
      std::ostringstream shown;
      shown << NumberOf(node, key);
      Fail(node, key,
           "the value " + shown.str() + " has no unit; write it in quotes with one of " +
               UnitNames(dimensions) + " (\"" + shown.str() + " " +
               std::string(ComputingUnit(dimensions.front())) + "\")");
    }
    const MeasureParse parse = ParseMeasure(StringOf(node, key), dimensions);
    if (!parse.measure) {
      Fail(node, key, parse.error);
    }
    return *parse.measure;
  }

  // The caller works out the condition; this only refuses or hands the value back, so that a check
  // can stand inside an assignment. Write conditions as what is allowed (x > 0 && x <= 30), so
  // that a NaN comes out false and is refused.
  double InRange(const toml::node& node, std::string_view key, double value, bool allowed,
                 const std::string& range) const {
    if (!allowed) {
      Fail(node, key, "the value is out of range; it must be " + range);
    }
    return value;
  }

  // A geometry length: 0, or 1 mm to 100 km in magnitude.
  double GeometryLength(const toml::table& table, std::string_view prefix, std::string_view key,
                        bool positive) const {
    const std::string name = std::string(prefix) + std::string(key);
    const toml::node& node = Need(table, prefix, key);
    const double value = MeasureOf(node, name, kLength).value;
    const double size = std::fabs(value);
    InRange(node, name, value, value == 0 || (size >= 1e-3 && size <= 1e5),
            "0 or from 1 mm to 100 km in magnitude");
    if (positive) {
      InRange(node, name, value, value > 0, "above 0");
    }
    return value;
  }

  // An absent key means the same as writing 0 m.
  double OptionalLength(const toml::table& table, std::string_view prefix, std::string_view key) {
    return table.get(key) == nullptr ? 0.0 : GeometryLength(table, prefix, key, false);
  }

  void ReadSource(const toml::table& source, CaseFileCase& c);
  void ReadStructure(const toml::table& structure, CaseFileCase& c);
  void ReadShield(const toml::table& shield, CaseFileCase& c);
  void ReadAir(const toml::table& air, CaseFileCase& c);
  void ReadReceptors(const toml::table& receptors, CaseFileCase& c);
  void CheckGeometryAgainstReceptors(const toml::table& caseTable, const CaseFileCase& c) const;
  CaseFileCase ReadCase(const toml::table& caseTable);
};

void SetGroups(const std::vector<SourceLine>& groups, double photonRate, Spectrum& spectrum) {
  spectrum.groupCount = static_cast<std::int32_t>(groups.size());
  for (std::size_t k = 0; k < groups.size(); ++k) {
    spectrum.emid[k] = groups[k].energy;
    spectrum.frequency[k] = groups[k].rate / photonRate;
  }
}

// Groups go straight into the spectrum and leave photonRate empty. Lines and nuclides both end as
// a list of lines, which BuildSourceSpectrum turns into groups, and these set photonRate.
// ReadShield looks at the resulting spectrum, so this must run before it.
void CaseFileReader::ReadSource(const toml::table& source, CaseFileCase& c) {
  CheckKeys(source, "source.", {"nuclides", "lines", "groups"});
  // The keys are already known to be among the three, so a size of 1 means exactly one of them is
  // present. The nuclides branch below relies on this.
  if (source.size() != 1) {
    Fail(source, "source", "give exactly one of nuclides, lines and groups");
  }
  Spectrum& spectrum = c.data.spectrum;
  if (const toml::node* groups = source.get("groups")) {
    const toml::array& list = ArrayOf(*groups, "source.groups");
    // Must come before the loop, which writes into the fixed spectrum arrays by index.
    if (list.size() > kMostGroups) {
      Fail(*groups, "source.groups", "at most 99 groups are taken");
    }
    spectrum.groupCount = static_cast<std::int32_t>(list.size());
    for (std::size_t k = 0; k < list.size(); ++k) {
      const toml::table& group = TableOf(list[k], "source.groups");
      CheckKeys(group, "source.groups.", {"energy", "frequency"});
      const toml::node& energy = Need(group, "source.groups.", "energy");
      const toml::node& frequency = Need(group, "source.groups.", "frequency");
      const double E = MeasureOf(energy, "source.groups.energy", kEnergy).value;
      spectrum.emid[k] =
          InRange(energy, "source.groups.energy", E, EmidAllowed(E), "from 0.02 to 100 MeV");
      const double f = NumberOf(frequency, "source.groups.frequency");
      spectrum.frequency[k] =
          InRange(frequency, "source.groups.frequency", f, FrequencyAllowed(f), "from 0 to 1e20");
    }
    return;
  }
  std::vector<SourceLine> lines;
  const toml::node* listNode = source.get("lines");
  std::string key = "source.lines";
  if (listNode != nullptr) {
    for (const toml::node& entry : ArrayOf(*listNode, key)) {
      const toml::table& line = TableOf(entry, key);
      CheckKeys(line, "source.lines.", {"energy", "rate"});
      const toml::node& energy = Need(line, "source.lines.", "energy");
      const toml::node& rate = Need(line, "source.lines.", "rate");
      const double E = MeasureOf(energy, "source.lines.energy", kEnergy).value;
      const double r = MeasureOf(rate, "source.lines.rate", kRate).value;
      // Unlike a group, a line below 0.02 MeV passes here; a source is refused only if no group is
      // left after BuildSourceSpectrum.
      InRange(energy, "source.lines.energy", E, E > 0 && E <= 100, "above 0 and at most 100 MeV");
      InRange(rate, "source.lines.rate", r, r > 0 && r <= 1e30, "above 0 and at most 1e30 /s");
      lines.push_back({E, r});
    }
  } else {
    key = "source.nuclides";
    // This cannot be null: neither groups nor lines is present, and the table has exactly one key.
    listNode = source.get("nuclides");
    for (const toml::node& entry : ArrayOf(*listNode, key)) {
      const toml::table& part = TableOf(entry, key);
      CheckKeys(part, "source.nuclides.", {"nuclide", "activity"});
      const toml::node& name = Need(part, "source.nuclides.", "nuclide");
      const toml::node& activity = Need(part, "source.nuclides.", "activity");
      const std::string nuclideName = StringOf(name, "source.nuclides.nuclide");
      // The library is asked for only inside this loop, so a file without nuclides never calls the
      // function.
      const NuclideLibrary& nuclides = library_();
      const Nuclide* nuclide = FindNuclide(nuclides, nuclideName);
      if (nuclide == nullptr) {
        Fail(name, "source.nuclides.nuclide",
             "the nuclide \"" + nuclideName +
                 "\" is not in the library (talmero nuclides lists it)");
      }
      const double A = MeasureOf(activity, "source.nuclides.activity", kActivity).value;
      InRange(activity, "source.nuclides.activity", A, A > 0 && A <= 1e25,
              "above 0 and at most 1e25 Bq");
      // The entry keeps a pointer into the library, which must therefore outlive the case, and the
      // activity as the user wrote it beside its value in Bq.
      c.nuclides.push_back({nuclide, A, StringOf(activity, "source.nuclides.activity")});
    }
    lines = LinesOfNuclides(c.nuclides);
  }
  // Both refusals below must come before SetGroups, which divides by the photon rate.
  c.built = BuildSourceSpectrum(lines);
  if (!c.built.error.empty()) {
    Fail(*listNode, key, "the source cannot be computed: " + c.built.error);
  }
  if (c.built.groups.empty()) {
    Fail(*listNode, key, "the source has no line from 0.02 MeV up, where the response data start");
  }
  // A filled photonRate also marks the kind of source: Read uses it to refuse files that mix the
  // two kinds, and ClassicCasePhotonsPerHour passes it on.
  c.photonRate = c.built.photonRate;
  SetGroups(c.built.groups, c.built.photonRate, spectrum);
}

// The kind is read first because the keys allowed beside it depend on it. Every geometry gets 0 as
// its last member, Xd; the real distance is put in for each classic case when the cases are
// written out or handed to the engine.
void CaseFileReader::ReadStructure(const toml::table& structure, CaseFileCase& c) {
  const std::string kind = StringOf(Need(structure, "structure.", "kind"), "structure.kind");
  const std::string_view p = "structure.";
  if (kind == "silo") {
    CheckKeys(structure, p, {"kind", "source_depth", "detector_depth", "radius"});
    c.data.geometry = GeometryKind::kSilo;
    // Braced initialisers are evaluated from left to right, so with several faults the one refused
    // is the first in this order. The order must also match the members of the geometry struct.
    c.geometry = SiloGeometry{GeometryLength(structure, p, "source_depth", true),
                              GeometryLength(structure, p, "detector_depth", false),
                              GeometryLength(structure, p, "radius", true), 0};
  } else if (kind == "wall") {
    CheckKeys(structure, p,
              {"kind", "source_depth", "detector_depth", "source_to_wall", "detector_offset"});
    c.data.geometry = GeometryKind::kWall;
    c.geometry = WallGeometry{GeometryLength(structure, p, "source_depth", true),
                              GeometryLength(structure, p, "detector_depth", false),
                              GeometryLength(structure, p, "source_to_wall", true),
                              OptionalLength(structure, p, "detector_offset"), 0};
  } else if (kind == "building") {
    CheckKeys(structure, p,
              {"kind", "source_depth", "detector_depth", "to_rear_wall", "to_front_wall",
               "to_left_wall", "to_right_wall", "detector_offset"});
    c.data.geometry = GeometryKind::kBuilding;
    BuildingGeometry g{GeometryLength(structure, p, "source_depth", true),
                       GeometryLength(structure, p, "detector_depth", false),
                       GeometryLength(structure, p, "to_rear_wall", true),
                       GeometryLength(structure, p, "to_front_wall", true),
                       GeometryLength(structure, p, "to_left_wall", true),
                       GeometryLength(structure, p, "to_right_wall", true),
                       OptionalLength(structure, p, "detector_offset"),
                       0};
    // The detector must stand strictly between the side walls: with to_left_wall 3 m and
    // to_right_wall 2 m the offset lies above -2 and below 3. Both walls are above 0, so an absent
    // offset, taken as 0, always passes; the lookup in the refusal therefore finds its key.
    if (!(g.Yd > -g.Y2 && g.Yd < g.Y1)) {
      Fail(*structure.get("detector_offset"), "structure.detector_offset",
           "the detector offset must lie between -to_right_wall and to_left_wall");
    }
    c.geometry = g;
  } else {
    Fail(*structure.get("kind"), "structure.kind",
         "the kind \"" + kind + "\" is unknown; it must be silo, wall or building");
  }
}

void CaseFileReader::ReadShield(const toml::table& shield, CaseFileCase& c) {
  CheckKeys(shield, "shield.", {"material", "thickness", "density"});
  const toml::node& materialNode = Need(shield, "shield.", "material");
  const std::string name = StringOf(materialNode, "shield.material");
  const auto known = std::find_if(kShieldMaterials.begin(), kShieldMaterials.end(),
                                  [&name](const MaterialDensity& m) { return m.name == name; });
  if (known == kShieldMaterials.end()) {
    Fail(materialNode, "shield.material",
         "the material \"" + name +
             "\" is unknown; it must be none, water, concrete, iron or lead");
  }
  c.data.shieldMaterial = known->material;
  // With no material, a thickness or density is refused rather than ignored, and shieldThickness
  // keeps its default.
  if (known->material == ShieldMaterial::kNone) {
    CheckKeys(shield, "shield.", {"material"});
    return;
  }
  const toml::node& thicknessNode = Need(shield, "shield.", "thickness");
  const Measure thickness = MeasureOf(thicknessNode, "shield.thickness", kThickness);
  double density = known->density;
  // Replaces the built-in density of the material, for example for a heavier concrete; it matters
  // only when the thickness is a length.
  if (const toml::node* densityNode = shield.get("density")) {
    density = MeasureOf(*densityNode, "shield.density", kDensity).value;
    InRange(*densityNode, "shield.density", density, density > 0 && density <= 30,
            "above 0 and at most 30 g/cm^3");
  }
  // A length in metres becomes a mass thickness through the density: 100 cm per m.
  const double massThickness = thickness.dimension == Dimension::kLength
                                   ? thickness.value * 100.0 * density
                                   : thickness.value;
  // 50 cm of concrete is 0.5 m, so 0.5 x 100 x 2.3 = 115 g/cm^2. The limit is applied to the mass
  // thickness, so that both ways of writing it meet the same bound.
  c.data.shieldThickness =
      InRange(thicknessNode, "shield.thickness", massThickness,
              ShieldThicknessAllowed(massThickness), "from 0 to 1e5 g/cm^2 of mass thickness");
  // Needs the spectrum that ReadSource filled; on an empty one the check would pass unseen. The
  // group number counts from 1, so group 3 is emid[2]. Exactly 10 MeV passes.
  if (const auto group = ShieldedGroupAboveTenMeV(c.data.spectrum, c.data.shieldMaterial)) {
    Fail(materialNode, "shield.material",
         "a shielded source must have every group at or below 10 MeV, and group " +
             std::to_string(*group) + " lies at " + ShownValue(c.data.spectrum.emid[*group - 1]) +
             " MeV");
  }
}

void CaseFileReader::ReadAir(const toml::table& air, CaseFileCase& c) {
  CheckKeys(air, "air.", {"density", "temperature", "pressure"});
  const toml::node* densityNode = air.get("density");
  if (densityNode != nullptr) {
    // More than one key here means that temperature or pressure stands beside the density, which
    // would give the air two densities.
    if (air.size() != 1) {
      Fail(air, "air", "give the density, or the temperature and the pressure, not both");
    }
    const double density = MeasureOf(*densityNode, "air.density", kDensity).value;
    c.data.airDensity = InRange(*densityNode, "air.density", density, AirDensityAllowed(density),
                                "from 1e-7 to 0.01 g/cm^3");
    return;
  }
  // Both are needed: a temperature alone is refused as a missing pressure, and an empty air table
  // as a missing temperature.
  const toml::node& t = Need(air, "air.", "temperature");
  const toml::node& p = Need(air, "air.", "pressure");
  const double T = MeasureOf(t, "air.temperature", kTemperature).value;
  const double P = MeasureOf(p, "air.pressure", kPressure).value;
  // Must come before the division by T below.
  InRange(t, "air.temperature", T, T >= 150 && T <= 400, "from 150 to 400 K");
  // The ideal gas: rho = P M / (R T), in kg/m^3, then g/cm^3.
  const double density = P * kAirMolarMass / (kGasConstant * T) / 1000.0;
  // At 293.15 K and 101325 Pa the density is about 1.204 kg/m^3, so 0.001204 g/cm^3. The pressure
  // has no range of its own: it is judged through the density it gives, and the refusal names its
  // key.
  c.data.airDensity = InRange(p, "air.pressure", density, AirDensityAllowed(density),
                              "such that the air density lies from 1e-7 to 0.01 g/cm^3");
}

// Three forms are taken: a list of distances; stop and count alone, which is the classic table; or
// start, stop and count with a spacing. Each leaves at least one distance, in metres with the
// largest last, and sets the layout. Other code takes back() as Xd on the strength of this.
void CaseFileReader::ReadReceptors(const toml::table& receptors, CaseFileCase& c) {
  CheckKeys(receptors, "receptors.", {"distances", "start", "stop", "count", "spacing"});
  auto distance = [this](const toml::node& node, std::string_view key) {
    const double d = MeasureOf(node, key, kLength).value;
    return InRange(node, key, d, d >= 1e-3 && d <= 1e5, "from 1 mm to 100 km");
  };
  if (const toml::node* list = receptors.get("distances")) {
    // The list excludes the other keys; a stop or count beside it is refused instead of ignored.
    CheckKeys(receptors, "receptors.", {"distances"});
    const toml::array& array = ArrayOf(*list, "receptors.distances");
    for (const toml::node& entry : array) {
      c.receptors.push_back(distance(entry, "receptors.distances"));
      // Each distance is compared with the one before it, so a repeated value is refused as well
      // as a smaller one.
      if (c.receptors.size() > 1 && !(c.receptors.back() > c.receptors[c.receptors.size() - 2])) {
        Fail(entry, "receptors.distances", "the distances must increase");
      }
    }
    // 10001 is the 10000 intermediate distances a classic case may have, plus its last one.
    if (c.receptors.size() > 10001) {
      Fail(*list, "receptors.distances", "at most 10001 distances are taken");
    }
    // One classic table where every distance is exactly (Xd / N) x J.
    const double Xd = c.receptors.back();
    const std::size_t N = c.receptors.size();
    c.rows = ReceptorLayout::kOneTable;
    for (std::size_t J = 1; J <= N; ++J) {
      // The comparison is exact on purpose, with the division before the product as in the classic
      // table, so one table is chosen only if it gives the very same doubles. For 100, 200, 300 m,
      // 300 / 3 = 100 and every row fits. For 100, 250 m, 250 / 2 = 125 is not 100, so each
      // distance becomes a case. One mismatch is enough.
      if (Xd / static_cast<double>(N) * static_cast<double>(J) != c.receptors[J - 1]) {
        c.rows = ReceptorLayout::kOneCasePerDistance;
      }
    }
    return;
  }
  const toml::node& stopNode = Need(receptors, "receptors.", "stop");
  const toml::node& countNode = Need(receptors, "receptors.", "count");
  const double stop = distance(stopNode, "receptors.stop");
  const std::int64_t count = IntegerOf(countNode, "receptors.count");
  // Only the refusal is wanted, so the value passed is a dummy 0 and the result is dropped. It
  // must precede the uses of count as a divisor and as a loop limit.
  InRange(countNode, "receptors.count", 0, count >= 1 && count <= 10001, "from 1 to 10001");
  const std::string spacing = receptors.get("spacing") == nullptr
                                  ? std::string("linear")
                                  : StringOf(*receptors.get("spacing"), "receptors.spacing");
  if (spacing != "linear" && spacing != "log") {
    Fail(*receptors.get("spacing"), "receptors.spacing",
         "the spacing \"" + spacing + "\" is unknown; it must be linear or log");
  }
  const double N = static_cast<double>(count);
  if (receptors.get("start") == nullptr) {
    if (spacing == "log") {
      Fail(receptors, "receptors.start", "a log spacing needs its start");
    }
    // The classic table: row J of N at (stop / N) x J.
    for (std::int64_t J = 1; J <= count; ++J) {
      // Stop 500 m and count 5 give 100, 200, 300, 400 and 500 m. Dividing first keeps the
      // rounding the same as in the exact comparison made for a list.
      c.receptors.push_back(stop / N * static_cast<double>(J));
    }
    c.rows = ReceptorLayout::kOneTable;
    return;
  }
  const toml::node& startNode = *receptors.get("start");
  const double start = distance(startNode, "receptors.start");
  // A single distance can only have start equal to stop; otherwise start must lie strictly below
  // it, which also keeps the distances increasing.
  if (count == 1 ? start != stop : !(start < stop)) {
    Fail(startNode, "receptors.start", "the start must lie below the stop");
  }
  c.rows = ReceptorLayout::kOneCasePerDistance;
  for (std::int64_t k = 0; k < count; ++k) {
    // t runs from 0 at the start to 1 at the stop; a count of 1 is set apart because it would give
    // 0 / 0. From 10 to 1000 m with count 3, the middle t is 0.5: the log spacing gives 10 x
    // 100^0.5 = 100 m, the linear one 505 m.
    const double t = count == 1 ? 1.0 : static_cast<double>(k) / (N - 1);
    c.receptors.push_back(spacing == "log" ? start * std::pow(stop / start, t)
                                           : start + (stop - start) * t);
  }
  // Rounding in pow or in the sum may miss the stop by a last digit, so it is set exactly.
  c.receptors.back() = stop;
  // Start 100, stop 500 and count 5 are the classic table, since 500 / 5 = 100. The small relative
  // tolerance lets a start through that differs from stop / N by rounding only. The distances are
  // then rewritten in the table's own arithmetic, so they equal its rows exactly.
  if (spacing == "linear" && std::fabs(start - stop / N) <= 1e-12 * stop) {
    // start = stop / N: the classic table itself.
    for (std::int64_t J = 1; J <= count; ++J) {
      c.receptors[J - 1] = stop / N * static_cast<double>(J);
    }
    c.rows = ReceptorLayout::kOneTable;
  }
}

// The geometry's own requirements on the distances: beyond the silo radius or
// the wall, beyond 0 for the building (for a table, its last row).
void CaseFileReader::CheckGeometryAgainstReceptors(const toml::table& caseTable,
                                                   const CaseFileCase& c) const {
  // The distances increase, so the first is the nearest of the separate cases, each of which has
  // its own Xd. A table has a single Xd, the last distance, and is judged by that.
  const double nearest =
      c.rows == ReceptorLayout::kOneTable ? c.receptors.back() : c.receptors.front();
  // Relies on ReadCase having asked for receptors and structure with Need before this call; the
  // lookups here are not checked for null.
  const toml::node& receptors = *caseTable.get("receptors");
  if (const auto* silo = std::get_if<SiloGeometry>(&c.geometry)) {
    if (!(nearest > silo->R)) {
      Fail(receptors, "receptors", "every distance of a silo must lie beyond its radius");
    }
    // The term is 1 minus the cosine of the opening's half angle seen from the source: radius 3
    // and depth 4 give 1 - 4/5 = 0.2. When the depth is vastly larger than the radius, rounding
    // can make the quotient 1 and leave nothing, which is refused.
    if (!(1.0 - silo->Hs / std::sqrt(silo->R * silo->R + silo->Hs * silo->Hs) > 0)) {
      Fail(*caseTable.get("structure"), "structure.radius",
           "the silo radius must be large enough against source_depth to leave a solid angle");
    }
  } else if (const auto* wall = std::get_if<WallGeometry>(&c.geometry)) {
    if (!(nearest > wall->R)) {
      Fail(receptors, "receptors", "every distance of a wall must lie beyond source_to_wall");
    }
  }
}

// The order of the calls matters: ReadShield needs the groups from ReadSource, the geometry check
// needs the structure and the receptors, and the count of intermediate distances needs the layout.
// Shield, title and gauss_order may be absent; the other tables are required.
CaseFileCase CaseFileReader::ReadCase(const toml::table& t) {
  CheckKeys(t, "", {"title", "gauss_order", "source", "structure", "shield", "air", "receptors"});
  CaseFileCase c;
  if (const toml::node* title = t.get("title")) {
    const std::string text = StringOf(*title, "title");
    if (text.size() > 80) {
      Fail(*title, "title", "a title holds at most 80 characters");
    }
    // A tab is kept, as a classic title line may hold it; a line end would
    // break the classic file.
    if (std::any_of(text.begin(), text.end(), [](char ch) {
          // Where char is signed, the bytes of a non-ASCII UTF-8 letter are negative and would
          // count as below 32; the cast lets them pass.
          const auto byte = static_cast<unsigned char>(ch);
          return (byte < 32 && ch != '\t') || byte == 127;
        })) {
      Fail(*title, "title", "a title must not hold control characters other than tabs");
    }
    // The title is filled up with blanks to 80 characters. The length check above keeps the
    // subtraction from wrapping round to a huge count.
    c.data.title = text + std::string(80 - text.size(), ' ');
  }
  c.data.gaussOrder = 8;
  if (const toml::node* order = t.get("gauss_order")) {
    // The value is compared as 64 bits before it is narrowed; cast first, 4294967304 (2^32 + 8)
    // would become 8 and be accepted.
    const std::int64_t n = IntegerOf(*order, "gauss_order");
    if (n != 4 && n != 8 && n != 16 && n != 32) {
      Fail(*order, "gauss_order", "the value is out of range; it must be 4, 8, 16 or 32");
    }
    c.data.gaussOrder = static_cast<std::int32_t>(n);
  }
  ReadSource(TableOf(Need(t, "", "source"), "source"), c);
  ReadStructure(TableOf(Need(t, "", "structure"), "structure"), c);
  if (const toml::node* shield = t.get("shield")) {
    ReadShield(TableOf(*shield, "shield"), c);
  }
  ReadAir(TableOf(Need(t, "", "air"), "air"), c);
  ReadReceptors(TableOf(Need(t, "", "receptors"), "receptors"), c);
  CheckGeometryAgainstReceptors(t, c);
  // The last distance is not an intermediate one: 5 receptors in one table give 4.
  // CaseFileOfClassic adds the 1 back.
  c.data.intermediateDistances =
      c.rows == ReceptorLayout::kOneTable ? static_cast<std::int32_t>(c.receptors.size()) - 1 : 0;
  return c;
}

// Settles the settings of the whole file first, then reads the cases in file order. Keys that are
// absent leave the defaults of CaseFile, so the quantity is the air dose and the model the classic
// one.
CaseFile CaseFileReader::Read(const toml::table& root) {
  CheckKeys(root, "", {"report", "quantity", "model", "output_units", "case"});
  CaseFile file;
  file.fileName = file_;
  if (const toml::node* report = root.get("report")) {
    file.reportFileName = StringOf(*report, "report");
    if (file.reportFileName.find_first_not_of(' ') == std::string::npos) {
      Fail(*report, "report", "the report file name must not be blank");
    }
    // The name becomes the first line of the classic problem data; a line end inside it would
    // shift every record after it.
    if (HoldsControlCharacter(file.reportFileName)) {
      Fail(*report, "report", "the report file name must not hold control characters");
    }
  } else {
    // Only the stem is kept, without its directory: runs/silo.toml gives silo.out.
    file.reportFileName = std::filesystem::path(file_).stem().string() + ".out";
  }
  if (const toml::node* quantity = root.get("quantity")) {
    const auto known = QuantityOfName(StringOf(*quantity, "quantity"));
    if (!known) {
      Fail(*quantity, "quantity",
           "the quantity must be air-dose, h10, effective-ap or effective-iso");
    }
    file.quantity = *known;
  }
  if (const toml::node* model = root.get("model")) {
    const std::string word = StringOf(*model, "model");
    if (word != "three-parameter" && word != "tabulated") {
      Fail(*model, "model", "the response model must be three-parameter or tabulated");
    }
    file.response = word == "tabulated" ? ResponseModelKind::kTable : ResponseModelKind::kClassic;
  }
  if (const toml::node* units = root.get("output_units")) {
    const std::string word = StringOf(*units, "output_units");
    // The accepted words are exactly the names RateUnitName gives for the units listed here, so a
    // new enumerator must be added to this list too, or its word is refused as unknown.
    for (const RateUnitWord unit : {RateUnitWord::kMicroSvPerHour, RateUnitWord::kMilliSvPerHour,
                                    RateUnitWord::kMilliSvPerYear, RateUnitWord::kMilliremPerHour,
                                    RateUnitWord::kGyPerHour, RateUnitWord::kRoentgenPerHour}) {
      if (RateUnitName(unit) == word) {
        file.rateUnit = unit;
      }
    }
    if (!file.rateUnit) {
      Fail(*units, "output_units",
           "the unit \"" + word +
               "\" is unknown; it must be uSv/h, mSv/h, mSv/y, mrem/h, Gy/h or R/h");
    }
    // A known word must also suit the quantity, so the quantity has to be read before this point.
    // With no quantity key it is the air dose, and mSv/h is then refused.
    const std::optional<DoseRateUnit> unit = DoseRateUnitOfName(word);
    if (!unit || !UnitFitsQuantity(*unit, file.quantity)) {
      Fail(*units, "output_units",
           "the unit \"" + word + "\" is no unit of " + std::string(QuantityName(file.quantity)) +
               " (Gy/h or R/h for air-dose; uSv/h, mSv/h, mSv/y or mrem/h otherwise)");
    }
  }
  const toml::node& cases = Need(root, "", "case");
  // After this check each entry is a table, so as_table() below cannot be null, and there is at
  // least one case for front().
  if (!cases.is_array_of_tables() || cases.as_array()->empty()) {
    Fail(cases, "case", "the cases must be [[case]] tables");
  }
  std::size_t number = 0;
  for (const toml::node& entry : *cases.as_array()) {
    // Set before ReadCase so that every refusal inside it names the case, counted from 1.
    case_ = "case " + std::to_string(++number) + ", ";
    file.cases.push_back(ReadCase(*entry.as_table()));
    // The tables and the plot give rates for every case or for none.
    if (file.cases.back().photonRate.has_value() != file.cases.front().photonRate.has_value()) {
      // Each case is compared with the first, so the refusal falls on the first case that differs
      // from it.
      Fail(*entry.as_table()->get("source"), "source",
           "the cases of a file give their sources all as nuclides or lines (with rates), or all "
           "as groups");
    }
  }
  case_.clear();
  return file;
}

}  // namespace

bool CaseFilesBuiltIn() {
  return true;
}

CaseFile ReadCaseFile(const std::string& fileName,
                      const std::function<const NuclideLibrary&()>& library) {
  // With an error code, is_regular_file returns false instead of throwing. A directory or an
  // unreadable path therefore gets the same refusal as a missing file.
  std::error_code error;
  if (!std::filesystem::is_regular_file(fileName, error)) {
    throw CaseFileError(fileName, 0, "", "no such file");
  }
  toml::table root;
  // The parser's exception is turned into a CaseFileError with the parser's own line, so callers
  // have one type to catch for a fault in the file.
  try {
    root = toml::parse_file(fileName);
  } catch (const toml::parse_error& parseError) {
    throw CaseFileError(fileName, parseError.source().begin.line, "",
                        "the file is not valid TOML: " + std::string(parseError.description()));
  }
  // The temporary reader holds references to both arguments, which last until the end of this
  // expression. The result has its own copy of the name, but its nuclides still point into the
  // library.
  return CaseFileReader(fileName, library).Read(root);
}

}  // namespace talmero
