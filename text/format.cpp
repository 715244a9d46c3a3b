// Formatted output: walks a layout, matching its data descriptors to the items
// in order, and collects the records between record breaks. Format reversion
// and the stop when the items run out are each one rule of the walk below.
#include "text/format.h"

#include <string>

#include "text/internal_fault.h"

namespace talmero {
namespace {

// State of one output statement: records so far, the record being built, the
// items and the scale factor, which persists to the end of the statement.
struct StatementWriter {
  std::span<const Item> items;
  std::size_t nextItem = 0;
  std::int32_t scale = 0;
  std::string record;
  std::vector<std::string> records;
  bool stopped = false;  // the items ran out at a data descriptor
};

[[noreturn]] void FailItem(char letter, std::size_t index) {
  std::string what = "item ";
  what += std::to_string(index + 1);
  what += " does not suit its ";
  what += letter;
  what += " descriptor";
  throw InternalFault(what);
}

double NumericItem(const Item& item, char letter, std::size_t index) {
  if (const double* value = std::get_if<double>(&item)) {
    return *value;
  }
  FailItem(letter, index);
}

std::string EditItem(const EditDescriptor& node, const Item& item, std::int32_t scale,
                     std::size_t index) {
  switch (node.letter) {
  case 'I':
    if (const std::int32_t* value = std::get_if<std::int32_t>(&item)) {
      return EditInteger(*value, node.w);
    }
    FailItem('I', index);
  case 'F':
    return EditFixed(NumericItem(item, 'F', index), node.w, node.d);
  case 'E':
    return EditExponent(NumericItem(item, 'E', index), node.w, node.d, scale);
  case 'G':
    return EditGeneral(NumericItem(item, 'G', index), node.w, node.d);
  default:  // 'A'
    if (const std::string_view* text = std::get_if<std::string_view>(&item)) {
      return EditText(*text, node.w);
    }
    FailItem('A', index);
  }
}

bool IsDataDescriptor(char letter) {
  return letter == 'I' || letter == 'F' || letter == 'E' || letter == 'G' || letter == 'A';
}

void EndRecord(StatementWriter& writer) {
  writer.records.push_back(std::move(writer.record));
  writer.record.clear();
}

void WriteNodes(StatementWriter& writer, const std::vector<EditDescriptor>& nodes);

void WriteNode(StatementWriter& writer, const EditDescriptor& node) {
  for (std::int32_t r = 0; r < node.repeat && !writer.stopped; ++r) {
    if (IsDataDescriptor(node.letter)) {
      // When the items are exhausted, writing stops at the next data descriptor.
      if (writer.nextItem >= writer.items.size()) {
        writer.stopped = true;
        return;
      }
      writer.record += EditItem(node, writer.items[writer.nextItem], writer.scale, writer.nextItem);
      ++writer.nextItem;
      continue;
    }
    switch (node.letter) {
    case '(':
      WriteNodes(writer, node.group);
      break;
    case '\'':
      writer.record += node.literal;
      break;
    case 'X':
      writer.record += ' ';  // blanks are written even where nothing follows
      break;
    case '/':
      EndRecord(writer);
      break;
    case 'P':
      writer.scale = node.scale;
      break;
    default:  // a "\" inside the layout has no effect
      break;
    }
  }
}

void WriteNodes(StatementWriter& writer, const std::vector<EditDescriptor>& nodes) {
  for (const EditDescriptor& node : nodes) {
    WriteNode(writer, node);
    if (writer.stopped) {
      return;
    }
  }
}

// Where format reversion resumes: the last parenthesised group of the top
// level, with its repeat count, or the start of the layout if it has none.
std::size_t ReversionPoint(const Layout& layout) {
  for (std::size_t i = layout.nodes.size(); i > 0; --i) {
    if (layout.nodes[i - 1].letter == '(') {
      return i - 1;
    }
  }
  return 0;
}

}  // namespace

FormattedRecords FormatRecords(const Layout& layout, std::span<const Item> items) {
  StatementWriter writer;
  writer.items = items;
  std::size_t start = 0;
  while (true) {
    const std::size_t itemsBefore = writer.nextItem;
    for (std::size_t i = start; i < layout.nodes.size() && !writer.stopped; ++i) {
      WriteNode(writer, layout.nodes[i]);
    }
    if (writer.stopped || writer.nextItem >= items.size()) {
      break;
    }
    // Items remain at the final parenthesis: the record ends and the layout
    // resumes at its reversion point.
    if (writer.nextItem == itemsBefore) {
      throw InternalFault("a layout without data descriptors was given items");
    }
    EndRecord(writer);
    start = ReversionPoint(layout);
  }
  FormattedRecords result;
  EndRecord(writer);
  result.records = std::move(writer.records);
  result.noAdvance = layout.noAdvance && !writer.stopped;
  return result;
}

}  // namespace talmero
