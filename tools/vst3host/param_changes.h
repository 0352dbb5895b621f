// Host-side parameter changes for one process call: one queue per parameter,
// each a list of (sample offset, normalized value) points in offset order.
#pragma once

#include <memory>
#include <vector>

#include "vst3_abi.h"

class ParamChanges {
  public:
    ParamChanges();
    ParamChanges(const ParamChanges&) = delete;
    ParamChanges& operator=(const ParamChanges&) = delete;
    ~ParamChanges();

    // Appends a point to the parameter's queue, opening the queue if needed.
    void add(ParamID id, int32 offset, ParamValue value);
    // Empties every queue; their storage is kept for the next block.
    void clear();
    bool empty() const { return used_ == 0; }
    IParameterChanges* iface() { return &iface_; }

  private:
    struct Queue;
    struct Iface : IParameterChanges {
        ParamChanges* owner;
    };
    static ParamChanges* self(IParameterChanges* changes) {
        return static_cast<Iface*>(changes)->owner;
    }
    static tresult queryInterface(IParameterChanges* changes, const TUID iid, void** obj);
    static uint32 addRef(IParameterChanges*) { return 1; }
    static uint32 release(IParameterChanges*) { return 1; }
    static int32 getParameterCount(IParameterChanges* changes);
    static IParamValueQueue* getParameterData(IParameterChanges* changes, int32 index);
    static IParamValueQueue* addParameterData(IParameterChanges* changes, const ParamID* id,
                                              int32* index);
    static const IParameterChangesVtbl vtbl;

    Queue* openQueue(ParamID id, int32* index);

    Iface iface_;
    std::vector<std::unique_ptr<Queue>> queues_; // the first used_ are in use
    size_t used_ = 0;
};
