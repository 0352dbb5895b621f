// SPDX-License-Identifier: MIT
// One instance of a module's CLAP plug-in, driven through the host sequence:
// created with a host object of ours, initialised, its parameters and port
// configurations read; a configuration selected and values flushed while
// inactive; activated and processing, blocks processed with their events;
// and all of it undone. An instance's calls come one at a time, from the
// thread that drives it then (a batch hands files between threads): that
// thread is both its main and its audio thread. The host offers no thread
// check, so a plug-in cannot tell.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "clap_abi.h"
#include "clap_events.h"
#include "clap_module.h"

struct ClapParameter {
    clap_id id = 0;
    uint32_t flags = 0;
    std::string name;
    std::string module;
    double min = 0, max = 0, def = 0;
};

// A configuration's main ports.
struct ClapPortsConfig {
    clap_id id = CLAP_INVALID_ID;
    std::string name;
    uint32_t inputChannels = 0;
    uint32_t outputChannels = 0;
};

// A port of the current layout.
struct ClapPort {
    clap_id id = CLAP_INVALID_ID;
    std::string name;
    uint32_t flags = 0;
    uint32_t channels = 0;
    std::string type;
    clap_id inPlacePair = CLAP_INVALID_ID;
};

class ClapInstance {
  public:
    ClapInstance();
    ClapInstance(const ClapInstance&) = delete;
    ClapInstance& operator=(const ClapInstance&) = delete;
    ~ClapInstance() { destroy(); }

    // Creates and initialises the module's plug-in `id` (its first for an
    // empty one). False, with `error` set, when there is none or it refuses;
    // what was made is undone then.
    bool create(const ClapModule& module, const std::string& id, std::string& error);

    const clap_plugin_t* plugin() const { return plugin_; }
    // An extension of the plug-in; null for none.
    const void* extension(const char* id) const;

    const std::vector<ClapParameter>& parameters() const { return parameters_; }
    // By id; null for none.
    const ClapParameter* findParameter(clap_id id) const;
    bool value(clap_id id, double& value) const;
    // The plug-in's text of `value`; false when it gives none.
    bool textOf(clap_id id, double value, std::string& text) const;
    // The value the plug-in reads in `text`; false when it reads none.
    bool valueOfText(clap_id id, const std::string& text, double& value) const;

    // What clap.audio-ports-config offers; empty without it.
    std::vector<ClapPortsConfig> configurations() const;
    // Selects a configuration (only while inactive); false when the plug-in
    // refuses or has no configurations.
    bool select(clap_id config);
    // The ports of the current layout, of one direction.
    std::vector<ClapPort> ports(bool input) const;

    // params.flush with these values while inactive: they hold from the
    // first sample on once active.
    void flush(ClapInputEvents& values);
    // activate and start_processing. False, with `error` set, when the
    // plug-in refuses either.
    bool start(double rate, uint32_t minFrames, uint32_t maxFrames, std::string& error);
    // One block through the main ports: `inputs` and `outputs` hold as many
    // channels as they have; the events' times lie within the block.
    clap_process_status process(float** inputs, float** outputs, uint32_t channels, uint32_t frames,
                                const ClapInputEvents& events);
    // stop_processing and deactivate.
    void stop();

  private:
    void readParameters();
    void destroy();

    clap_host_t host_;
    const clap_plugin_t* plugin_ = nullptr;
    const clap_plugin_params_t* params_ = nullptr;
    const clap_plugin_audio_ports_t* audioPorts_ = nullptr;
    const clap_plugin_audio_ports_config_t* portsConfig_ = nullptr;
    bool active_ = false;
    bool processing_ = false;
    int64_t steadyTime_ = 0;
    ClapOutputEvents output_;
    std::vector<ClapParameter> parameters_;
};
