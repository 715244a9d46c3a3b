// A report block goes first to the report file and then to the console, from
// the same layout and items.
#include "text/report_pair.h"

#include "text/channel.h"
#include "text/console.h"
#include "text/text_state.h"

namespace talmero {

void WriteReport(const Layout &layout, std::span<const Item> items) {
  const FormattedRecords formatted = FormatRecords(layout, items);
  const std::size_t count = formatted.records.size();
  for (std::size_t i = 0; i < count; ++i) {
    WriteReportRecord(formatted.records[i], formatted.noAdvance && i + 1 == count);
  }
  if (!TextState().quietConsole) {
    WriteConsoleRecords(formatted);
  }
}

void WriteReport(const Layout &layout, std::initializer_list<Item> items) {
  WriteReport(layout, std::span<const Item>(items.begin(), items.size()));
}

} // namespace talmero
