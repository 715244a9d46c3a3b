// The cases of a case file as the engine's case records: each classic case
// (a receptor table, or one receptor) made by the engine's own mapping from
// the classic records, so that both give the same rows.
#include "app/case_file.h"

namespace talmero {
namespace {

// The geometry with its last distance Xd.
CaseGeometry WithLastDistance(CaseGeometry geometry, double Xd) {
  std::visit([Xd](auto& g) { g.Xd = Xd; }, geometry);
  return geometry;
}

}  // namespace

std::vector<SkyshineCase> SkyshineCasesOf(const CaseFile& caseFile,
                                          const std::shared_ptr<const LineBeamResponse>& response) {
  std::vector<SkyshineCase> cases;
  for (const CaseFileCase& c : caseFile.cases) {
    if (c.rows == ReceptorLayout::kOneTable) {
      cases.push_back(
          MakeSkyshineCase(c.data, WithLastDistance(c.geometry, c.receptors.back()), response));
      continue;
    }
    CaseData single = c.data;
    single.intermediateDistances = 0;
    for (const double Xd : c.receptors) {
      cases.push_back(MakeSkyshineCase(single, WithLastDistance(c.geometry, Xd), response));
    }
  }
  return cases;
}

}  // namespace talmero
