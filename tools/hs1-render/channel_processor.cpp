// SPDX-License-Identifier: MIT
#include "channel_processor.h"

namespace {

class Vst3ChannelProcessor : public ChannelProcessor {
  public:
    bool start(const PluginModule& module, double rate, int32_t blockSize,
               const std::vector<ParameterValue>& initial, std::string& error) {
        return instance_.create(module, error) && instance_.start(rate, blockSize, initial, error);
    }

    // Each change as one point at offset 0: the processor takes a queue's
    // offset-0 point before the block's audio and glides to it.
    void process(float* input, float* output, int32_t count,
                 const std::vector<ParameterValue>& changes) override {
        changes_.clear();
        for (const auto& [id, value] : changes) {
            changes_.add(id, 0, value);
        }
        instance_.process(input, output, count, &changes_);
    }

  private:
    PluginInstance instance_;
    ParamChanges changes_; // the instance's own: the plug-in reads them through its calls
};

} // namespace

std::unique_ptr<ChannelProcessor> makeChannelProcessor(const PluginModule& module, double rate,
                                                       int32_t blockSize,
                                                       const std::vector<ParameterValue>& initial,
                                                       std::string& error) {
    auto processor = std::make_unique<Vst3ChannelProcessor>();
    if (!processor->start(module, rate, blockSize, initial, error)) {
        return nullptr;
    }
    return processor;
}
