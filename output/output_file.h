// Writing a machine-readable table to its file: replaced as a whole, or
// grown case by case so that a long run costs time in proportion to its
// cases. Either way the file holds the cases completed so far, written out
// (flushed) after each, as a valid document.
#pragma once

#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace talmero {

// A table or plot file that cannot be written: what() says so, naming it.
class OutputFileError : public std::runtime_error {
public:
  explicit OutputFileError(const std::string& fileName)
      : std::runtime_error("cannot write the file " + fileName), fileName_(fileName) {}
  [[nodiscard]] const std::string& fileName() const {
    return fileName_;
  }

private:
  std::string fileName_;
};

// Replaces the file's contents with text; throws OutputFileError.
void WriteTextFile(const std::string& fileName, const std::string& text);

// A file that only grows (the CSV table): emptied at its first write, then
// each piece appended and flushed. Throws OutputFileError.
class AppendedFile {
public:
  explicit AppendedFile(std::string fileName) : fileName_(std::move(fileName)) {}
  void Append(std::string_view text);

private:
  std::string fileName_;
  std::ofstream out_;
};

// A file that holds a list closed by a fixed tail (the JSON document): each
// item is written over the tail of the one before, and the tail after it, so
// that the file is complete after every item and is never rewritten. Throws
// OutputFileError.
class ClosedListFile {
public:
  ClosedListFile(std::string fileName, std::string_view head, std::string_view separator,
                 std::string_view tail)
      : fileName_(std::move(fileName)), head_(head), separator_(separator), tail_(tail) {}
  void Add(std::string_view item);

private:
  std::string fileName_;
  std::string head_, separator_, tail_;
  std::fstream file_;
  bool empty_ = true;
};

}  // namespace talmero
