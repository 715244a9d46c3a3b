#include "output/output_file.h"

#include <fstream>

namespace talmero {

void WriteTextFile(const std::string& fileName, const std::string& text) {
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) {
    throw OutputFileError(fileName);
  }
}

}  // namespace talmero
