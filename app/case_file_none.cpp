// A build without toml++: case files are refused with the reason.
#include "app/case_file.h"

namespace talmero {

bool CaseFilesBuiltIn() {
  return false;
}

CaseFile ReadCaseFile(const std::string& fileName, const std::function<const NuclideLibrary&()>&) {
  throw CaseFileError(fileName, 0, "",
                      "this build reads no case files (it was built without toml++)");
}

}  // namespace talmero
