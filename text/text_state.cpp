// The text layer's single state record and the lookup of its channel records.
#include "text/text_state.h"

#include <iostream>

#include "text/internal_fault.h"

namespace talmero {

TextLayerState& TextState() {
  static TextLayerState state = [] {
    TextLayerState initial;
    initial.keyboard = &std::cin;
    initial.screen = &std::cout;
    initial.errors = &std::cerr;
    initial.channels[0].number = ChannelNumber::kReport;
    initial.channels[1].number = ChannelNumber::kData;
    return initial;
  }();
  return state;
}

ChannelRecord& Channel(ChannelNumber channel) {
  for (ChannelRecord& record : TextState().channels) {
    if (record.number == channel) {
      return record;
    }
  }
  throw InternalFault("a channel number outside 12 and 18 was used");
}

}  // namespace talmero
