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
#include "text/text_state.h"

namespace talmero {
namespace {

// A blank name with no command-line name left: ask at the console until a
// name is given.
std::string AskForFileName(ChannelNumber channel) {
  TextLayerState &state = TextState();
  while (true) {
    EndConsoleLine();
    *state.screen << "File name missing or blank - please enter file name\r\nUNIT "
                  << static_cast<std::int32_t>(channel) << "? ";
    state.lineOpen = true;
    state.continued = true;
    std::string line;
    if (!ReadConsoleLine(line)) {
      throw IoFailure("End of file", "read", kKeyboardName,
                      "the keyboard input ended before a file name was given");
    }
    std::string name = TrimBlanks(line);
    if (!name.empty()) {
      return name;
    }
  }
}

} // namespace

std::string ResolveFileName(ChannelNumber channel, std::string_view answer) {
  std::string name = TrimBlanks(answer);
  TextLayerState &state = TextState();
  while (name.empty() && state.nextCommandLineName < state.commandLineNames.size()) {
    name = TrimBlanks(state.commandLineNames[state.nextCommandLineName++]);
  }
  if (name.empty()) {
    name = AskForFileName(channel);
  }
  return name;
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
  record.input = InputFile::Open(record.name);
  record.open = true;
  record.written = false;
}

void OpenReportChannel(const std::string &name) {
  ChannelRecord &record = Channel(ChannelNumber::kReport);
  CloseChannel(ChannelNumber::kReport);
  record.name = ResolveFileName(ChannelNumber::kReport, name);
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

void WriteReportRecord(std::string_view record, LineEnd lineEnd) {
  ChannelRecord &channel = Channel(ChannelNumber::kReport);
  if (!channel.open) {
    throw InternalFault("a report record was written before the report file was opened");
  }
  if (!channel.written) {
    // The report file holds only the current run: empty it at its first record.
    channel.output.close();
    channel.output.clear();
    channel.output.open(channel.name, std::ios::out | std::ios::trunc | std::ios::binary);
    channel.written = true;
  }
  channel.output << record;
  if (lineEnd == LineEnd::kAdvance) {
    channel.output << "\r\n";
  }
  if (!channel.output.good()) {
    throw IoFailure("Write failure", "write", channel.name,
                    "the report file could not be written");
  }
}

void CloseChannel(ChannelNumber channel) {
  ChannelRecord &record = Channel(channel);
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

const std::string &ChannelFileName(ChannelNumber channel) {
  return Channel(channel).name;
}

void CloseAllChannels() {
  for (ChannelRecord &record : TextState().channels) {
    CloseChannel(record.number);
  }
}

} // namespace talmero
