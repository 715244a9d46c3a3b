// The program's file channels: opening by name (with the blank-name rule),
// the report file that is emptied only when this run first writes to it, and
// the closing of every channel at the end of the run.
#include "text/channel.h"

#include <filesystem>
#include <ostream>

#include "text/console.h"
#include "text/input_file.h"
#include "text/internal_fault.h"
#include "text/io_failure.h"
#include "text/text_line.h"

namespace talmero {
namespace {

// A name as the diagnostics show it: control characters as \xNN.
std::string ShownName(std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0xF];
    } else {
      shown += c;
    }
  }
  return shown;
}

// A name too long to be a file name is shown by its start only.
std::string ShownLongName(std::string_view name) {
  return ShownName(name.substr(0, 64)) + "... (" + std::to_string(name.size()) + " characters)";
}

void CheckNoControlCharacter(const std::string& name) {
  if (TooLongForFileName(name)) {
    throw IoFailure("Invalid file name", "open", ShownLongName(name),
                    "the file name is longer than 4095 characters");
  }
  if (HoldsControlCharacter(name)) {
    throw IoFailure("Invalid file name", "open", ShownName(name),
                    "the file name holds a control character");
  }
}

// subtle: the channel is marked closed first, so that the closing of every
// channel at the end of the run does not try the failed report file again.
IoFailure ReportWriteFailure(ChannelRecord& channel) {
  channel.open = false;
  channel.output.close();
  return IoFailure("Write failure", "write", channel.name,
                   "the report file could not be written in full (is the disk full?)");
}

// A blank name with no command-line name left: ask at the console until a
// name is given. A name holding a control character is refused and the
// UNIT prompt shown again.
std::string AskForFileName(TextState& text, ChannelNumber channel) {
  bool refused = false;
  while (true) {
    EndConsoleLine(text);
    if (!refused) {
      *text.screen << "File name missing or blank - please enter file name\r\n";
    }
    *text.screen << "UNIT " << static_cast<std::int32_t>(channel) << "? ";
    text.lineOpen = true;
    text.continued = true;
    std::string line;
    if (!ReadConsoleLine(text, line)) {
      throw IoFailure("End of file", "read", kKeyboardName,
                      "the keyboard input ended before a file name was given");
    }
    std::string name = TrimBlanks(line);
    const std::string_view refusal = FileNameRefusal(name);
    refused = !refusal.empty();
    if (refused) {
      WriteConsoleList(text, refusal);
      continue;
    }
    if (!name.empty()) {
      return name;
    }
  }
}

}  // namespace

void SetCommandLineNames(TextState& text, std::span<const std::string> names) {
  text.commandLineNames.assign(names.begin(), names.end());
  text.nextCommandLineName = 0;
}

std::string ResolveFileName(TextState& text, ChannelNumber channel, std::string_view answer) {
  std::string name = TrimBlanks(answer);
  while (name.empty() && text.nextCommandLineName < text.commandLineNames.size()) {
    name = TrimBlanks(text.commandLineNames[text.nextCommandLineName++]);
    CheckNoControlCharacter(name);
  }
  if (name.empty()) {
    name = AskForFileName(text, channel);
  }
  return name;
}

bool HoldsControlCharacter(std::string_view name) {
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      return true;
    }
  }
  return false;
}

bool TooLongForFileName(std::string_view name) {
  return name.size() > kFileNameLengthLimit;
}

std::string_view FileNameRefusal(std::string_view name) {
  if (TooLongForFileName(name)) {
    return kLongNameRefusal;
  }
  if (HoldsControlCharacter(name)) {
    return kControlCharacterRefusal;
  }
  return {};
}

std::filesystem::path ResolvedPath(std::string_view name) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path path = fs::absolute(fs::path(TrimBlanks(name)), error).lexically_normal();
  // The system's own bound on a chain of links (ELOOP beyond it).
  constexpr int kMaxLinks = 40;
  for (int hop = 0; hop < kMaxLinks; ++hop) {
    // The folders on the way are resolved first, so that a relative link
    // target is read from the folder the link really stands in.
    fs::path folder = fs::weakly_canonical(path.parent_path(), error);
    if (error) {
      folder = path.parent_path();
    }
    path = folder / path.filename();
    if (!fs::is_symlink(fs::symlink_status(path, error))) {
      break;
    }
    const fs::path target = fs::read_symlink(path, error);
    if (error) {
      break;
    }
    path = (target.is_absolute() ? target : folder / target).lexically_normal();
  }
  return path;
}

bool SameFile(std::string_view a, std::string_view b) {
  const std::filesystem::path first(TrimBlanks(a));
  const std::filesystem::path second(TrimBlanks(b));
  if (first.empty() || second.empty()) {
    return false;
  }
  std::error_code error;
  if (std::filesystem::equivalent(first, second, error)) {
    return true;
  }
  return ResolvedPath(a) == ResolvedPath(b);
}

void OpenInputChannel(TextState& text, ChannelNumber channel, const std::string& name) {
  ChannelRecord& record = Channel(text, channel);
  CloseChannel(text, channel);
  record.name = ResolveFileName(text, channel, name);
  CheckNoControlCharacter(record.name);
  record.input = InputFile::Open(record.name);
  record.open = true;
  record.written = false;
}

void OpenInputChannelOnText(TextState& text, ChannelNumber channel, const std::string& name,
                            std::string contents) {
  ChannelRecord& record = Channel(text, channel);
  CloseChannel(text, channel);
  record.name = name;
  record.input = InputFile::OfText(name, std::move(contents));
  record.open = true;
  record.written = false;
}

void OpenReportChannel(TextState& text, const std::string& name) {
  ChannelRecord& record = Channel(text, ChannelNumber::kReport);
  CloseChannel(text, ChannelNumber::kReport);
  record.name = ResolveFileName(text, ChannelNumber::kReport, name);
  CheckNoControlCharacter(record.name);
  CheckNotDirectory(record.name);
  // Appending creates a missing file and leaves an existing one as it is
  // until the first record of this run is written.
  record.output.clear();
  record.output.open(record.name, std::ios::out | std::ios::app | std::ios::binary);
  if (!record.output.is_open()) {
    throw IoFailure("Open failure", "open", record.name, "the file cannot be created or written");
  }
  record.open = true;
  record.written = false;
}

void WriteReportRecord(TextState& text, std::string_view record, LineEnd lineEnd) {
  ChannelRecord& channel = Channel(text, ChannelNumber::kReport);
  if (!channel.open) {
    throw InternalFault("a report record was written before the report file was opened");
  }
  if (!channel.written) {
    // The report file holds only the current run: empty it at its first record.
    channel.output.close();
    channel.output.clear();
    channel.output.open(channel.name, std::ios::out | std::ios::trunc | std::ios::binary);
    channel.written = true;
    if (!channel.output.is_open()) {
      throw ReportWriteFailure(channel);
    }
  }
  channel.output << record;
  if (lineEnd == LineEnd::kAdvance) {
    channel.output << "\r\n";
  }
  if (!channel.output.good()) {
    throw ReportWriteFailure(channel);
  }
}

void CloseReportChannel(TextState& text) {
  ChannelRecord& channel = Channel(text, ChannelNumber::kReport);
  if (!channel.open) {
    return;
  }
  channel.output.flush();
  const bool flushed = channel.output.good();
  channel.output.close();
  channel.open = false;
  if (!flushed || channel.output.fail()) {
    throw ReportWriteFailure(channel);
  }
}

void FlushReportChannel(TextState& text) {
  ChannelRecord& channel = Channel(text, ChannelNumber::kReport);
  if (!channel.open) {
    return;
  }
  channel.output.flush();
  if (!channel.output.good()) {
    throw ReportWriteFailure(channel);
  }
}

void CloseChannel(TextState& text, ChannelNumber channel) {
  ChannelRecord& record = Channel(text, channel);
  if (!record.open) {
    return;
  }
  if (channel == ChannelNumber::kReport) {
    record.output.flush();
    record.output.close();
  } else {
    record.input.Close();
  }
  record.open = false;
}

const std::string& ChannelFileName(TextState& text, ChannelNumber channel) {
  return Channel(text, channel).name;
}

void CloseAllChannels(TextState& text) {
  for (ChannelRecord& record : text.channels) {
    CloseChannel(text, record.number);
  }
}

}  // namespace talmero
