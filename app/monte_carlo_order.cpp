// The packed case of the Monte Carlo ranks (see the header). Packing and
// unpacking walk the fields in one order, written out twice below.
#include "app/monte_carlo_order.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <variant>

namespace talmero {
namespace {

// Flattens fields into a bare list of doubles. No names or types go with the values, so position
// alone gives a value its meaning, and Unpacker has to ask for the same kinds in the same order.
class Packer {
public:
  void Put(double value) {
    values_.push_back(value);
  }
  template <class Enum> void PutCode(Enum value) {
    Put(static_cast<double>(static_cast<int>(value)));
  }
  // Takes two slots whether or not there is a value, so later fields do not shift. The flag keeps
  // an absent value (0, 0) apart from a present zero (1, 0).
  void PutOptional(const std::optional<double>& value) {
    Put(value ? 1.0 : 0.0);
    Put(value.value_or(0.0));
  }
  // Moves the list out, so it is the last call on a Packer.
  std::vector<double> Take() {
    return std::move(values_);
  }

private:
  std::vector<double> values_;
};

// Reads through a reference and keeps a position, so the list must outlive the reader.
class Unpacker {
public:
  explicit Unpacker(const std::vector<double>& values) : values_(values) {}
  double Get() {
    // Past the end of the list this yields 0 instead of reading outside it, so a count missing
    // from a short list becomes 0 and its loop does not run.
    return next_ < values_.size() ? values_[next_++] : 0.0;
  }
  template <class Enum> Enum GetCode() {
    return static_cast<Enum>(static_cast<int>(Get()));
  }
  std::int32_t GetCount() {
    return static_cast<std::int32_t>(Get());
  }
  std::optional<double> GetOptional() {
    const bool present = Get() != 0;
    // Read even when the flag says absent, since the slot is there either way and skipping it
    // would shift the fields after it.
    const double value = Get();
    return present ? std::optional<double>(value) : std::nullopt;
  }

private:
  const std::vector<double>& values_;
  std::size_t next_ = 0;
};

// The variant's index goes first and tells the reader how many values follow: four for a silo,
// five for a wall, eight for a building.
void PackGeometry(const CaseGeometry& geometry, Packer& out) {
  out.Put(static_cast<double>(geometry.index()));
  if (const auto* silo = std::get_if<SiloGeometry>(&geometry)) {
    for (const double v : {silo->Hs, silo->Hd, silo->R, silo->Xd}) {
      out.Put(v);
    }
  } else if (const auto* wall = std::get_if<WallGeometry>(&geometry)) {
    for (const double v : {wall->Hs, wall->Hd, wall->R, wall->Zd, wall->Xd}) {
      out.Put(v);
    }
  } else if (const auto* b = std::get_if<BuildingGeometry>(&geometry)) {
    for (const double v : {b->Hs, b->Hd, b->X1, b->X2, b->Y1, b->Y2, b->Yd, b->Xd}) {
      out.Put(v);
    }
  }
}

CaseGeometry UnpackGeometry(Unpacker& in) {
  // The case numbers are the variant's indices as PackGeometry wrote them, so reordering the
  // alternatives of CaseGeometry means changing them here too. Index 0, the silo, falls under
  // default.
  switch (in.GetCount()) {
  case 1: {
    WallGeometry w;
    for (double* v : {&w.Hs, &w.Hd, &w.R, &w.Zd, &w.Xd}) {
      *v = in.Get();
    }
    return w;
  }
  case 2: {
    BuildingGeometry b;
    // The order of these pointers must match the list in PackGeometry; a swap would still compile
    // and would exchange two dimensions.
    for (double* v : {&b.Hs, &b.Hd, &b.X1, &b.X2, &b.Y1, &b.Y2, &b.Yd, &b.Xd}) {
      *v = in.Get();
    }
    return b;
  }
  default: {
    SiloGeometry s;
    for (double* v : {&s.Hs, &s.Hd, &s.R, &s.Xd}) {
      *v = in.Get();
    }
    return s;
  }
  }
}

}  // namespace

// The length follows from the counts: 8 values up to the group count, 2 per group, 3 settings, the
// geometry with its index, the row count and 6 per row. A silo with 2 groups and 3 rows takes 8 +
// 4 + 3 + 5 + 1 + 18 = 39.
std::vector<double> PackMonteCarloCase(const CaseResult& result) {
  Packer out;
  out.Put(result.caseNumber);
  const CaseData& input = result.input;
  out.PutCode(input.geometry);
  out.Put(input.airDensity);
  out.Put(input.intermediateDistances);
  out.PutCode(input.shieldMaterial);
  out.Put(input.shieldThickness);
  out.Put(input.gaussOrder);
  // The count precedes its pairs because the reader needs it to know where the spectrum ends and
  // the settings begin.
  out.Put(input.spectrum.groupCount);
  for (std::int32_t g = 0; g < input.spectrum.groupCount; ++g) {
    out.Put(input.spectrum.emid[g]);
    out.Put(input.spectrum.frequency[g]);
  }
  out.PutCode(result.settings.quantity);
  out.PutCode(result.settings.response);
  out.Put(result.settings.tableTolerance);
  PackGeometry(result.geometry, out);
  out.Put(static_cast<double>(result.rows.size()));
  for (const DoseRow& row : result.rows) {
    out.PutOptional(row.x);
    out.Put(row.distance);
    out.Put(row.massDistance);
    out.Put(row.dosePerPhoton);
    out.Put(row.exposureR);
  }
  return out.Take();
}

// Each read is a statement of its own, which fixes the order; as arguments of one call, the reads
// could run in another order. A field added here needs its Put at the same place in
// PackMonteCarloCase.
CaseResult UnpackMonteCarloCase(const std::vector<double>& packed) {
  Unpacker in(packed);
  CaseResult result;
  result.caseNumber = in.GetCount();
  CaseData& input = result.input;
  input.geometry = in.GetCode<GeometryKind>();
  input.airDensity = in.Get();
  input.intermediateDistances = in.GetCount();
  input.shieldMaterial = in.GetCode<ShieldMaterial>();
  input.shieldThickness = in.Get();
  input.gaussOrder = in.GetCount();
  input.spectrum.groupCount = in.GetCount();
  for (std::int32_t g = 0; g < input.spectrum.groupCount; ++g) {
    input.spectrum.emid[g] = in.Get();
    input.spectrum.frequency[g] = in.Get();
  }
  result.settings.quantity = in.GetCode<DoseQuantity>();
  result.settings.response = in.GetCode<ResponseModelKind>();
  result.settings.tableTolerance = in.Get();
  result.geometry = UnpackGeometry(in);
  result.rows.resize(static_cast<std::size_t>(in.GetCount()));
  for (DoseRow& row : result.rows) {
    row.x = in.GetOptional();
    row.distance = in.Get();
    row.massDistance = in.Get();
    row.dosePerPhoton = in.Get();
    row.exposureR = in.Get();
  }
  return result;
}

}  // namespace talmero
