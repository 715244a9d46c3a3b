// The text layer's state of one run and the lookup of its channel records.
#include "text/text_state.h"

#include "text/internal_fault.h"

namespace talmero {

TextState::TextState(std::istream& keyboardStream, std::ostream& screenStream,
                     std::ostream& errorStream)
    : keyboard(&keyboardStream), screen(&screenStream), errors(&errorStream) {
  channels[0].number = ChannelNumber::kReport;
  channels[1].number = ChannelNumber::kData;
}

ChannelRecord& Channel(TextState& text, ChannelNumber channel) {
  for (ChannelRecord& record : text.channels) {
    if (record.number == channel) {
      return record;
    }
  }
  throw InternalFault("a channel number outside 12 and 18 was used");
}

}  // namespace talmero
