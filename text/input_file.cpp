// Opening an input file by name with the checks that name the file, and the
// list-directed and line reads over its lines.
#include "text/input_file.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "text/internal_fault.h"
#include "text/interrupt.h"
#include "text/text_line.h"

namespace talmero {

// Status errors go into the error code instead of being thrown, so a name that does not exist
// passes here and is left to CheckExists.
void CheckNotDirectory(const std::string& name) {
  std::error_code error;
  if (std::filesystem::is_directory(std::filesystem::status(name, error))) {
    throw IoFailure("Not a file", "open", name, "the name is that of a directory");
  }
}

void CheckExists(const std::string& name) {
  std::error_code error;
  if (!std::filesystem::exists(std::filesystem::status(name, error))) {
    throw IoFailure("File not found", "open", name, "no file of this name exists");
  }
}

// With width 5, "ABCDEFG" gives "ABCDE" and "AB" gives "AB" and three blanks.
std::string FixedField(const std::string& line, std::size_t width) {
  std::string field = line.substr(0, width);
  field.resize(width, ' ');
  return field;
}

InputFile InputFile::Open(const std::string& name) {
  // The directory check comes first because a directory also exists and would pass CheckExists.
  CheckNotDirectory(name);
  CheckExists(name);
  InputFile file;
  file.name_ = name;
  // Binary mode leaves CR and LF as they stand, so that ReadTextLine and pendingLineFeed_ decide
  // where a line ends.
  auto stream = std::make_unique<std::ifstream>(name, std::ios::in | std::ios::binary);
  if (!stream->is_open()) {
    throw IoFailure("Open failure", "open", name, "the file exists but cannot be read");
  }
  file.stream_ = std::move(stream);
  return file;
}

InputFile InputFile::OfText(const std::string& name, std::string contents) {
  InputFile file;
  file.name_ = name;
  file.stream_ = std::make_unique<std::istringstream>(std::move(contents));
  return file;
}

// The name and the last failure reason stay, so ReadFailure can still name the file after the
// close.
void InputFile::Close() {
  stream_.reset();
  pendingLineFeed_ = false;
  linesRead_ = 0;
}

bool InputFile::NextLine(std::string& line) {
  ThrowIfInterrupted();
  // Without a stream, before an open or after Close, a read behaves as at the end of the file.
  if (stream_ == nullptr || !ReadTextLine(*stream_, pendingLineFeed_, line, name_)) {
    return false;
  }
  // Only delivered lines count, so linesRead_ is the number, from 1, of the line just handed out.
  ++linesRead_;
  return true;
}

ReadStatus InputFile::ReadList(std::span<const ListTarget> targets) {
  auto nextLine = [this](std::string& line) { return NextLine(line); };
  return ReadListValues(nextLine, targets, lastFailure_);
}

ReadStatus InputFile::ReadList(std::span<const ListTarget> targets,
                               std::span<std::size_t> valueLines) {
  auto nextLine = [this](std::string& line) { return NextLine(line); };
  auto noteItem = [this, valueLines](std::size_t item) {
    if (item < valueLines.size()) {
      valueLines[item] = linesRead_;
    }
  };
  return ReadListValues(nextLine, targets, lastFailure_, noteItem);
}

ReadStatus InputFile::ReadList(std::initializer_list<ListTarget> targets) {
  return ReadList(std::span<const ListTarget>(targets.begin(), targets.size()));
}

ReadStatus InputFile::ReadLine(std::size_t width, std::string& field) {
  std::string line;
  if (!NextLine(line)) {
    lastFailure_ = "the file ends before the line that was expected";
    return ReadStatus::kEnd;
  }
  // An empty line is still a successful read and gives a field of width blanks.
  field = FixedField(line, width);
  return ReadStatus::kOk;
}

ReadStatus InputFile::ReadWholeLine(std::string& line) {
  // Reading into a local string leaves the caller's line unchanged when the file has ended.
  std::string read;
  if (!NextLine(read)) {
    lastFailure_ = "the file ends before the line that was expected";
    return ReadStatus::kEnd;
  }
  line = std::move(read);
  return ReadStatus::kOk;
}

// Returns the exception for the caller to throw. Call it before another read on this file, which
// may replace lastFailure_.
IoFailure InputFile::ReadFailure(ReadStatus status) const {
  switch (status) {
  case ReadStatus::kEnd:
    return IoFailure("End of file", "read", name_,
                     lastFailure_.empty() ? "the file holds fewer values than expected"
                                          : lastFailure_);
  case ReadStatus::kMalformed:
    return IoFailure("Malformed value", "read", name_, lastFailure_);
  case ReadStatus::kOk:
    break;
  }
  throw InternalFault("a read that succeeded was treated as a failure");
}

}  // namespace talmero
