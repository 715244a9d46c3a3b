// A report block goes first to the report file and then to the console, from
// the same layout and items.
#include "text/report_pair.h"

#include "text/channel.h"
#include "text/console.h"

namespace talmero {

void WriteReport(TextState& text, const Layout& layout, std::span<const Item> items) {
  const FormattedRecords formatted = FormatRecords(layout, items);
  const std::size_t count = formatted.records.size();
  for (std::size_t i = 0; i < count; ++i) {
    WriteReportRecord(text, formatted.records[i], LineEndOfRecord(formatted.noAdvance, i, count));
  }
  if (text.consoleReportCopy == ConsoleReportCopy::kShown) {
    WriteConsoleRecords(text, formatted);
  }
}

void WriteReport(TextState& text, const Layout& layout, std::initializer_list<Item> items) {
  WriteReport(text, layout, std::span<const Item>(items.begin(), items.size()));
}

}  // namespace talmero
