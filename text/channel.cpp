// The program's file channels: opening by name (with the blank-name rule),
// the report file that is emptied only when this run first writes to it, and
// the closing of every channel at the end of the run.
#include "text/channel.h"

#include <filesystem>
#include <ostream>

#include "text/console.h"
#include "text/stop.h"
#include "text/text_state.h"

namespace talmero {
namespace {

constexpr std::string_view kKeyboardName = "(keyboard)";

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

// subtle: the channel is marked closed first, so that the failure exit's
// closing of every channel does not try the failed report file again.
[[noreturn]] void FailOnReportWrite(ChannelRecord &channel) {
  channel.open = false;
  channel.output.close();
  FailureExit("Write failure", "write", channel.name,
              "the report file could not be written in full (is the disk full?)");
}

[[noreturn]] void FailOnControlCharacter(std::string_view name) {
  FailureExit("Invalid file name", "open", ShownName(name),
              "the file name holds a control character");
}

// A blank name with no command-line name left: ask at the console until a
// name is given. A name holding a control character is refused and the
// UNIT prompt shown again.
std::string AskForFileName(ChannelNumber channel) {
  TextLayerState &state = TextState();
  bool refused = false;
  while (true) {
    EndConsoleLine();
    if (!refused) {
      *state.screen << "File name missing or blank - please enter file name\r\n";
    }
    *state.screen << "UNIT " << static_cast<std::int32_t>(channel) << "? ";
    state.lineOpen = true;
    state.continued = true;
    std::string line;
    if (!ReadConsoleLine(line)) {
      FailureExit("End of file", "read", kKeyboardName,
                  "the keyboard input ended before a file name was given");
    }
    std::string name = TrimBlanks(line);
    refused = HoldsControlCharacter(name);
    if (refused) {
      WriteConsoleList(kControlCharacterRefusal);
      continue;
    }
    if (!name.empty()) {
      return name;
    }
  }
}

// Refuses names that cannot be opened as files, naming the file.
void CheckIsFile(const std::string &name, bool mustExist) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(name, error);
  if (std::filesystem::is_directory(status)) {
    FailureExit("Not a file", "open", name, "the name is that of a directory");
  }
  if (mustExist && !std::filesystem::exists(status)) {
    FailureExit("File not found", "open", name, "no file of this name exists");
  }
}

} // namespace

std::string ResolveFileName(ChannelNumber channel, std::string_view answer) {
  std::string name = TrimBlanks(answer);
  TextLayerState &state = TextState();
  while (name.empty() && state.nextCommandLineName < state.commandLineNames.size()) {
    name = TrimBlanks(state.commandLineNames[state.nextCommandLineName++]);
    if (HoldsControlCharacter(name)) {
      FailOnControlCharacter(name);
    }
  }
  if (name.empty()) {
    name = AskForFileName(channel);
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
  auto normalised = [](const std::filesystem::path &path) {
    std::error_code ignored;
    std::filesystem::path result = std::filesystem::weakly_canonical(path, ignored);
    if (ignored) {
      result = std::filesystem::absolute(path, ignored).lexically_normal();
    }
    return result;
  };
  return normalised(first) == normalised(second);
}

void OpenInputChannel(ChannelNumber channel, const std::string &name) {
  ChannelRecord &record = Channel(channel);
  CloseChannel(channel);
  record.name = ResolveFileName(channel, name);
  if (HoldsControlCharacter(record.name)) {
    FailOnControlCharacter(record.name);
  }
  CheckIsFile(record.name, true);
  record.input.clear();
  record.input.open(record.name, std::ios::in | std::ios::binary);
  if (!record.input.is_open()) {
    FailureExit("Open failure", "open", record.name, "the file exists but cannot be read");
  }
  record.open = true;
  record.isReport = false;
  record.written = false;
  record.pendingLineFeed = false;
  record.linesRead = 0;
}

void OpenReportChannel(const std::string &name) {
  ChannelRecord &record = Channel(kReportChannel);
  CloseChannel(kReportChannel);
  record.name = ResolveFileName(kReportChannel, name);
  if (HoldsControlCharacter(record.name)) {
    FailOnControlCharacter(record.name);
  }
  CheckIsFile(record.name, false);
  // Appending creates a missing file and leaves an existing one as it is
  // until the first record of this run is written.
  record.output.clear();
  record.output.open(record.name, std::ios::out | std::ios::app | std::ios::binary);
  if (!record.output.is_open()) {
    FailureExit("Open failure", "open", record.name, "the file cannot be created or written");
  }
  record.open = true;
  record.isReport = true;
  record.written = false;
}

void WriteReportRecord(std::string_view record, bool noAdvance) {
  ChannelRecord &channel = Channel(kReportChannel);
  if (!channel.open) {
    InternalFault("a report record was written before the report file was opened");
  }
  if (!channel.written) {
    // The report file holds only the current run: empty it at its first record.
    channel.output.close();
    channel.output.clear();
    channel.output.open(channel.name, std::ios::out | std::ios::trunc | std::ios::binary);
    channel.written = true;
    if (!channel.output.is_open()) {
      FailOnReportWrite(channel);
    }
  }
  channel.output << record;
  if (!noAdvance) {
    channel.output << "\r\n";
  }
  if (!channel.output.good()) {
    FailOnReportWrite(channel);
  }
}

void CloseReportChannel() {
  ChannelRecord &channel = Channel(kReportChannel);
  if (!channel.open) {
    return;
  }
  channel.output.flush();
  const bool flushed = channel.output.good();
  channel.output.close();
  channel.open = false;
  if (!flushed || channel.output.fail()) {
    FailOnReportWrite(channel);
  }
}

void CloseChannel(ChannelNumber channel) {
  ChannelRecord &record = Channel(channel);
  if (!record.open) {
    return;
  }
  if (record.isReport) {
    record.output.flush();
    record.output.close();
  } else {
    record.input.close();
  }
  record.open = false;
}

const std::string &ChannelFileName(ChannelNumber channel) {
  return Channel(channel).name;
}

void CloseAllChannels() {
  for (ChannelRecord &record : TextState().channels) {
    CloseChannel(record.number);
  }
}

} // namespace talmero
