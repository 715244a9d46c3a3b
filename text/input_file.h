// An input text file opened by name and read line by line: list-directed
// reads and fixed-width line reads, with the reason of the last failed read
// kept for the diagnostic. The problem data file and the coefficient files
// are read through it.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <istream>
#include <memory>
#include <span>
#include <string>

#include "text/io_failure.h"
#include "text/list_values.h"

namespace talmero {

class InputFile {
public:
  InputFile() = default;

  // Opens an existing file. A directory, a missing file or one that cannot be
  // read throws IoFailure naming the file ("Not a file", "File not found",
  // "Open failure").
  [[nodiscard]] static InputFile Open(const std::string& name);

  // Reads the given text as a file of that name: a problem data file made
  // from a case file is read as if it stood on disk, its diagnostics naming
  // the case file.
  [[nodiscard]] static InputFile OfText(const std::string& name, std::string contents);

  [[nodiscard]] bool isOpen() const {
    return stream_ != nullptr;
  }
  // The name the file was opened with (for diagnostics).
  [[nodiscard]] const std::string& name() const {
    return name_;
  }
  void Close();

  [[nodiscard]] ReadStatus ReadList(std::span<const ListTarget> targets);
  [[nodiscard]] ReadStatus ReadList(std::initializer_list<ListTarget> targets);
  // The same, noting for each target the number of the line (from 1) where
  // its value or null stood; targets the read did not reach keep theirs.
  [[nodiscard]] ReadStatus ReadList(std::span<const ListTarget> targets,
                                    std::span<std::size_t> valueLines);

  // The number of lines read since the open.
  [[nodiscard]] std::size_t linesRead() const {
    return linesRead_;
  }

  // The first `width` characters of the next line, padded with blanks; end
  // at the end of the file.
  [[nodiscard]] ReadStatus ReadLine(std::size_t width, std::string& field);
  // The next line whole (at most kMaxLineLength characters).
  [[nodiscard]] ReadStatus ReadWholeLine(std::string& line);

  // The failure of a read without the branch that its status calls for:
  // "End of file" or "Malformed value" with the reason of the read.
  [[nodiscard]] IoFailure ReadFailure(ReadStatus status) const;

private:
  std::string name_;
  std::unique_ptr<std::istream> stream_;
  bool pendingLineFeed_ = false;  // the last line ended with CR; a following LF belongs to it
  std::string lastFailure_;       // the reason of the last failed read
  std::size_t linesRead_ = 0;     // for the diagnostics that name a line

  [[nodiscard]] bool NextLine(std::string& line);
};

// Refuse names that cannot be opened as files, throwing IoFailure naming
// the file: the name of a directory ("Not a file"), of no file ("File not found").
void CheckNotDirectory(const std::string& name);
void CheckExists(const std::string& name);

// The first `width` characters of a line, padded with blanks.
[[nodiscard]] std::string FixedField(const std::string& line, std::size_t width);

}  // namespace talmero
