// Host-side parameter changes of our own: a list of queues, each a list of
// (sample offset, normalized value) points, as a host hands them to process.
#pragma once

#include <vector>

#include "vst3_abi.h"

class HostParamQueue {
  public:
    explicit HostParamQueue(ParamID id) : id_(id) { iface_.vtbl = &vtbl; }

    void add(int32 offset, ParamValue value) { points_.push_back({offset, value}); }
    void clear() { points_.clear(); }
    void failGetPoint(bool fail) { failGetPoint_ = fail; }
    int getPointCalls() const { return getPointCalls_; }
    IParamValueQueue* iface() { return &iface_; }

  private:
    struct Point {
        int32 offset;
        ParamValue value;
    };
    struct Iface : IParamValueQueue {
        HostParamQueue* owner;
    };
    static HostParamQueue* self(IParamValueQueue* q) { return static_cast<Iface*>(q)->owner; }

    static tresult queryInterface(IParamValueQueue*, const TUID, void** obj) {
        *obj = nullptr;
        return kNoInterface;
    }
    static uint32 addRef(IParamValueQueue*) { return 1; }
    static uint32 release(IParamValueQueue*) { return 1; }
    static ParamID getParameterId(IParamValueQueue* q) { return self(q)->id_; }
    static int32 getPointCount(IParamValueQueue* q) {
        return static_cast<int32>(self(q)->points_.size());
    }
    static tresult getPoint(IParamValueQueue* q, int32 index, int32* offset, ParamValue* value) {
        HostParamQueue* me = self(q);
        ++me->getPointCalls_;
        if (me->failGetPoint_ || index < 0 || index >= static_cast<int32>(me->points_.size())) {
            return kResultFalse;
        }
        *offset = me->points_[static_cast<size_t>(index)].offset;
        *value = me->points_[static_cast<size_t>(index)].value;
        return kResultOk;
    }
    static tresult addPoint(IParamValueQueue* q, int32 offset, ParamValue value, int32* index) {
        HostParamQueue* me = self(q);
        *index = static_cast<int32>(me->points_.size());
        me->add(offset, value);
        return kResultOk;
    }
    static constexpr IParamValueQueueVtbl vtbl = {
        .queryInterface = queryInterface,
        .addRef = addRef,
        .release = release,
        .getParameterId = getParameterId,
        .getPointCount = getPointCount,
        .getPoint = getPoint,
        .addPoint = addPoint,
    };

    Iface iface_{{}, this};
    ParamID id_;
    std::vector<Point> points_;
    bool failGetPoint_ = false;
    int getPointCalls_ = 0;
};

class HostParamChanges {
  public:
    HostParamChanges() { iface_.vtbl = &vtbl; }

    // Appends a queue (a null one too, which hosts may hand over) and returns it.
    void addQueue(HostParamQueue* queue) { queues_.push_back(queue); }
    void clear() { queues_.clear(); }
    IParameterChanges* iface() { return &iface_; }

  private:
    struct Iface : IParameterChanges {
        HostParamChanges* owner;
    };
    static HostParamChanges* self(IParameterChanges* c) { return static_cast<Iface*>(c)->owner; }

    static tresult queryInterface(IParameterChanges*, const TUID, void** obj) {
        *obj = nullptr;
        return kNoInterface;
    }
    static uint32 addRef(IParameterChanges*) { return 1; }
    static uint32 release(IParameterChanges*) { return 1; }
    static int32 getParameterCount(IParameterChanges* c) {
        return static_cast<int32>(self(c)->queues_.size());
    }
    static IParamValueQueue* getParameterData(IParameterChanges* c, int32 index) {
        HostParamChanges* me = self(c);
        if (index < 0 || index >= static_cast<int32>(me->queues_.size())) {
            return nullptr;
        }
        HostParamQueue* queue = me->queues_[static_cast<size_t>(index)];
        return queue ? queue->iface() : nullptr;
    }
    static IParamValueQueue* addParameterData(IParameterChanges*, const ParamID*, int32*) {
        return nullptr;
    }
    static constexpr IParameterChangesVtbl vtbl = {
        .queryInterface = queryInterface,
        .addRef = addRef,
        .release = release,
        .getParameterCount = getParameterCount,
        .getParameterData = getParameterData,
        .addParameterData = addParameterData,
    };

    Iface iface_{{}, this};
    std::vector<HostParamQueue*> queues_;
};
