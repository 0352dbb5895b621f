// SPDX-License-Identifier: MIT
// An LV2 plug-in as hs1-render hosts it, through Debian's liblilv: found by
// its bundle folder or its URI, its control ports listed, and instances
// with one audio input and one audio output, whose control values are
// plain numbers in the ports' own units.
#pragma once

#include <stdint.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <lilv/lilv.h>

struct Lv2ControlPort {
    uint32_t index = 0;
    std::string symbol;
    std::string name;
    std::string units; // "Hz" or "dB" by the port's LV2 unit; empty for others
    float min = 0, max = 0, def = 0;
};

class Lv2Plugin {
  public:
    Lv2Plugin();
    Lv2Plugin(const Lv2Plugin&) = delete;
    Lv2Plugin& operator=(const Lv2Plugin&) = delete;
    ~Lv2Plugin();

    // `plugin` is a bundle folder (its one plug-in) or a plug-in URI, looked
    // up on LV2_PATH. False, with `error` set, when there is no such
    // plug-in or it has not exactly one audio input and one audio output.
    bool open(const std::string& plugin, std::string& error);

    const std::string& uri() const { return uri_; }
    std::string name() const;
    const std::vector<Lv2ControlPort>& controls() const { return controls_; }
    // The symbols of the audio input and output ports, in that order.
    std::vector<std::string> audioPortSymbols() const;
    // The labels of the presets that name this plug-in, sorted.
    std::vector<std::string> presetLabels() const;

    class Instance {
      public:
        Instance(const Instance&) = delete;
        Instance& operator=(const Instance&) = delete;
        ~Instance();
        // The control values (in controls() order) to read at the next run.
        std::vector<float> values;
        // `input` and `output` may be the same buffer.
        void run(float* input, float* output, uint32_t frames);

      private:
        friend class Lv2Plugin;
        Instance() = default;
        LilvInstance* instance_ = nullptr;
        std::mutex* worldTurn_ = nullptr; // freeing one closes its library in the world
        uint32_t input_ = 0;
        uint32_t output_ = 0;
    };
    // An activated instance at `rate` whose controls start at their
    // defaults; null, with `error` set, when the plug-in refuses. Safe to
    // call from several threads at once.
    std::unique_ptr<Instance> instantiate(double rate, std::string& error) const;

  private:
    LilvWorld* world_;
    mutable std::mutex worldTurn_; // lilv's world is not for threads at once
    const LilvPlugin* plugin_ = nullptr;
    std::string uri_;
    std::vector<Lv2ControlPort> controls_;
    uint32_t input_ = 0;
    uint32_t output_ = 0;
};

// Whether --plugin names an LV2 plug-in: a folder ending in ".lv2" or a URI.
bool namesLv2Plugin(const std::string& plugin);
