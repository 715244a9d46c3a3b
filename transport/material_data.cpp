// Tabulating a material mixture on the air tables' grid (see the header).
#include "transport/material_data.h"

#include <cmath>
#include <utility>

namespace talmero::lbrf {
namespace {

// sum(w Z^2 / A) / sum(w Z / A) over the elements with their atomic weights.
double ElectronWeightedZ(const std::vector<ElementShare>& shares,
                         const std::vector<XcomElement>& elements) {
  // Shares and elements are paired by index, so both lists must have the same order and length.
  // Water gives about 3.6636 / 0.5551 = 6.60 with H 1.0079 and O 15.9994; a single element gives
  // its own Z.
  double zz = 0;
  double z = 0;
  for (std::size_t k = 0; k < shares.size(); ++k) {
    const double Z = static_cast<double>(shares[k].Z);
    zz += shares[k].massFraction * Z * Z / elements[k].atomicWeight;
    z += shares[k].massFraction * Z / elements[k].atomicWeight;
  }
  return zz / z;
}

[[nodiscard]] bool ReadElements(const std::string& folder, const std::vector<ElementShare>& shares,
                                std::vector<XcomElement>& elements, std::string& error) {
  elements.clear();
  for (const ElementShare& share : shares) {
    XcomElement element;
    const std::string path = folder + "/" + XcomFileName(share.Z);
    // The file must also state the requested Z, so a misnamed file fails here instead of supplying
    // another element's cross sections.
    if (!ReadXcomElement(path, element) || element.Z != share.Z) {
      error = "Cannot read the XCOM cross sections in " + path + ".";
      return false;
    }
    // Appending in share order keeps elements[k] matched to shares[k], which the loops over both
    // lists rely on.
    elements.push_back(std::move(element));
  }
  return true;
}

}  // namespace

bool LoadMaterialData(const std::string& folder, const MaterialComposition& composition,
                      const AirData& grid, MaterialData& material, std::string& error) {
  std::vector<XcomElement> elements;
  if (!ReadElements(folder, composition.elements, elements, error)) {
    return false;
  }
  // Everything is built in a local and moved out at the end, so a failed load leaves the caller's
  // `material` unchanged.
  MaterialData out;
  out.name = composition.name;
  out.density = composition.density;
  const std::size_t n = static_cast<std::size_t>(grid.count);
  for (auto* v : {&out.coherent, &out.incoherent, &out.photoelectric, &out.pair, &out.total}) {
    v->assign(n, 0.0);
  }
  for (std::size_t i = 0; i < n; ++i) {
    // Nodes are equally spaced in ln E, the same nodes as the air tables, so an index found for
    // air is valid here too.
    const double E = std::exp(grid.lnEmin + static_cast<double>(i) * grid.dlnE);
    for (std::size_t k = 0; k < elements.size(); ++k) {
      const XcomElement& el = elements[k];
      // Turns a cross section per atom into this element's share of the mixture's mass
      // coefficient: atoms per gram are proportional to w / A.
      const double toMass = composition.elements[k].massFraction * kAvogadroBarn / el.atomicWeight;
      out.coherent[i] += toMass * InterpolateLogLog(el.energy, el.coherent, E);
      out.incoherent[i] += toMass * InterpolateLogLog(el.energy, el.incoherent, E);
      out.photoelectric[i] += toMass * InterpolateLogLog(el.energy, el.photoelectric, E);
      // Pair production in the nuclear and the electron field share one column.
      out.pair[i] += toMass * (InterpolateLogLog(el.energy, el.pairNuclear, E) +
                               InterpolateLogLog(el.energy, el.pairElectron, E));
    }
    // Summing the tabulated parts makes the total agree with them at every node.
    out.total[i] = out.coherent[i] + out.incoherent[i] + out.photoelectric[i] + out.pair[i];
  }
  BuildMixtureScatteringData(composition.elements, grid, out.scattering);
  // The yield of air relative to itself is 1 by construction.
  std::vector<XcomElement> air;
  // The density has no effect here, since only the element shares enter the yield ratio.
  const MaterialComposition dryAir = DryAirComposition(0.0012);
  // Air's element files must therefore be in the folder whatever the material is.
  if (!ReadElements(folder, dryAir.elements, air, error)) {
    return false;
  }
  out.yieldScale =
      ElectronWeightedZ(composition.elements, elements) / ElectronWeightedZ(dryAir.elements, air);
  material = std::move(out);
  return true;
}

// Nothing is read or recomputed: the tables are copied, and being per gram they do not change with
// `density`.
MaterialData AirMaterial(const AirData& air, const ScatteringData& scattering, double density) {
  MaterialData out;
  out.name = "air";
  out.density = density;
  out.coherent = air.coherent;
  out.incoherent = air.incoherent;
  out.photoelectric = air.photoelectric;
  out.pair = air.pair;
  out.total = air.total;
  out.scattering = scattering;
  out.yieldScale = 1;
  return out;
}

}  // namespace talmero::lbrf
