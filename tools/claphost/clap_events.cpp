// SPDX-License-Identifier: MIT
#include "clap_events.h"

// The list carries `this` as its ctx, which is how the two static callbacks find their way back to
// events_. The object must therefore stay where it is while a plug-in holds the list.
ClapInputEvents::ClapInputEvents() : list_{this, &ClapInputEvents::sizeOf, &ClapInputEvents::get} {}

void ClapInputEvents::addValue(uint32_t time, clap_id param, double value) {
    clap_event_param_value_t event{};
    event.header.size = sizeof(clap_event_param_value_t);
    event.header.time = time;
    event.header.space_id = CLAP_CORE_EVENT_SPACE_ID;
    event.header.type = CLAP_EVENT_PARAM_VALUE;
    event.header.flags = 0;
    event.param_id = param;
    event.cookie = nullptr; // the plug-in looks the id up
    event.note_id = -1;
    event.port_index = -1;
    event.channel = -1;
    event.key = -1;
    event.value = value;
    // Growth beyond the reserved room moves the events and leaves header pointers from get()
    // dangling.
    events_.push_back(event);
}

uint32_t ClapInputEvents::sizeOf(const clap_input_events_t* list) {
    return static_cast<uint32_t>(static_cast<const ClapInputEvents*>(list->ctx)->events_.size());
}

const clap_event_header_t* ClapInputEvents::get(const clap_input_events_t* list, uint32_t index) {
    const auto& events = static_cast<const ClapInputEvents*>(list->ctx)->events_;
    // The header is the event's first member, so the plug-in can cast the pointer back to the
    // whole event. With two events, index 2 gives null.
    return index < events.size() ? &events[index].header : nullptr;
}

namespace {

// True tells the plug-in that its event was taken.
bool dropEvent(const clap_output_events_t*, const clap_event_header_t*) {
    return true;
}

} // namespace

ClapOutputEvents::ClapOutputEvents() : list_{this, &dropEvent} {}
