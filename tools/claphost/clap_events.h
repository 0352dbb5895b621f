// SPDX-License-Identifier: MIT
// The event lists a host hands a CLAP process call: parameter value events
// the host adds in time order, and an output list that takes whatever the
// plug-in pushes and keeps none of it (a render has no one to tell).
#pragma once

#include <stdint.h>

#include <vector>

#include "clap_abi.h"

class ClapInputEvents {
  public:
    ClapInputEvents();
    ClapInputEvents(const ClapInputEvents&) = delete;
    ClapInputEvents& operator=(const ClapInputEvents&) = delete;

    // Room for `count` events, so that adding them allocates nothing.
    void reserve(size_t count) { events_.reserve(count); }
    void clear() { events_.clear(); }
    // A global value event (no note, port, channel or key) at frame `time`
    // of the block; events go in in time order.
    void addValue(uint32_t time, clap_id param, double value);
    size_t size() const { return events_.size(); }

    const clap_input_events_t* list() const { return &list_; }

  private:
    static uint32_t sizeOf(const clap_input_events_t* list);
    static const clap_event_header_t* get(const clap_input_events_t* list, uint32_t index);

    clap_input_events_t list_;
    std::vector<clap_event_param_value_t> events_;
};

class ClapOutputEvents {
  public:
    ClapOutputEvents();
    ClapOutputEvents(const ClapOutputEvents&) = delete;
    ClapOutputEvents& operator=(const ClapOutputEvents&) = delete;

    const clap_output_events_t* list() const { return &list_; }

  private:
    clap_output_events_t list_;
};
