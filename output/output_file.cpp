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

void AppendedFile::Append(std::string_view text) {
  if (!out_.is_open()) {
    out_.open(fileName_, std::ios::binary | std::ios::trunc);
  }
  out_ << text;
  out_.flush();
  if (!out_) {
    throw OutputFileError(fileName_);
  }
}

void ClosedListFile::Add(std::string_view item) {
  if (empty_) {
    file_.open(fileName_, std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc);
    file_ << head_ << item << tail_;
    empty_ = false;
  } else {
    // subtle: the next item is longer than the tail it replaces, so nothing
    // of the old tail is left behind.
    file_.seekp(-static_cast<std::streamoff>(tail_.size()), std::ios::end);
    file_ << separator_ << item << tail_;
  }
  file_.flush();
  if (!file_) {
    throw OutputFileError(fileName_);
  }
}

}  // namespace talmero
